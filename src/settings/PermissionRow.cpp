/*
 * Builds one permission row: a tinted badge, a bold name over a wrapped grey purpose, and a
 * trailing cell where a green check and an "Allow…" button share one grid place. The spring
 * m_presence drives the check's scale and opacity. setGranted retargets it and starts a 60 Hz
 * repeating timer on the shared Scheduler only when no timer is running and the spring still has
 * to move. Each tick, step advances the spring by the real time since the last tick and repaints
 * the check. On settling it stops the timer and hides the check if the row is no longer granted.
 */
#include "settings/PermissionRow.h"

#include "core/Colors.h"
#include "core/ContinuousCorners.h"
#include "core/SymbolImage.h"
#include "settings/SettingsSymbol.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace corvane {
namespace {

// The colour is taken by value, so the caller's colour keeps its alpha.
QColor withAlpha(QColor colour, double alpha) {
    colour.setAlphaF(static_cast<float>(alpha));
    return colour;
}

// The row's picture: the symbol in the brand colour on a faint square of the same colour.
QPixmap badge(const QString& symbol, const QString& title, qreal ratio) {
    constexpr int side = 40;
    // The pixmap is sized in device pixels (80×80 at ratio 2), while the painter works in the
    // 40-point logical square that the device pixel ratio sets up.
    QPixmap pixmap(QSize(side, side) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // A faint square: the brand colour at 12% alpha, with 10-point corners.
    painter.fillPath(continuousRoundedRect(QRectF(0, 0, side, side), 10), withAlpha(brandColor(), 0.12));
    // The symbol fills the centred 20×20 square, leaving 10 points of tint on every side.
    drawSymbol(painter, QRectF(10, 10, 20, 20), symbol, brandColor(), title);
    return pixmap;
}

// The smallest scale the check is drawn at: it grows from (and shrinks to) nearly nothing.
constexpr double hiddenScale = 0.00001;

// The green check, drawn at the row's scale and opacity about its own centre. A little larger than
// the check, so that the spring's overshoot is not cut off.
class GrantedMark : public QWidget {
public:
    GrantedMark(const PermissionRow& row, QPixmap picture) : m_row(row), m_picture(std::move(picture)) {
        setFixedSize(24, 24);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        // Opacity is clamped from the spring, so nothing is painted while the spring sits at or
        // below 0.
        const double opacity = m_row.markOpacity();
        if (opacity <= 0)
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setOpacity(opacity);
        // The origin moves to the widget's centre before scaling, so the check grows and shrinks
        // about its middle rather than its top-left corner.
        painter.translate(QRectF(rect()).center());
        painter.scale(m_row.markScale(), m_row.markScale());
        // Logical size, so a 22-point check drawn at ratio 2 is offset by 11 points, not by its 44
        // device pixels.
        const QSizeF size = m_picture.deviceIndependentSize();
        painter.drawPixmap(QPointF(-size.width() / 2, -size.height() / 2), m_picture);
    }

private:
    // Read on every paint, so this widget relies on the row that built it still existing.
    const PermissionRow& m_row;
    QPixmap m_picture;
};

} // namespace

PermissionRow::PermissionRow(Scheduler& scheduler, const QString& symbol, const QString& title,
                             const QString& detail, bool granted, std::function<void()> action,
                             QWidget* parent)
    : QWidget(parent), m_scheduler(scheduler), m_title(title), m_granted(granted),
      m_action(std::move(action)), m_presence(0.3, 0.7, 0.001, granted ? 1 : 0) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(14, 14, 14, 14);
    layout->setSpacing(14);

    auto* icon = new QLabel;
    // The badge is drawn once, at the device pixel ratio known when the row is built.
    icon->setPixmap(badge(symbol, title, devicePixelRatioF()));
    icon->setFixedSize(40, 40);
    layout->addWidget(icon, 0, Qt::AlignVCenter);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* name = new QLabel(title);
    name->setTextFormat(Qt::PlainText);
    QFont nameFont = name->font();
    nameFont.setPixelSize(14);
    nameFont.setWeight(QFont::DemiBold);
    name->setFont(nameFont);
    auto* purpose = new QLabel(detail);
    purpose->setTextFormat(Qt::PlainText);
    purpose->setWordWrap(true);
    QFont purposeFont = purpose->font();
    purposeFont.setPixelSize(12);
    purpose->setFont(purposeFont);
    QPalette secondary = purpose->palette();
    // The purpose text uses a secondary colour derived from the label's own text colour.
    secondary.setColor(QPalette::WindowText, secondaryColor(secondary.color(QPalette::WindowText)));
    purpose->setPalette(secondary);
    texts->addWidget(name);
    texts->addWidget(purpose);
    layout->addLayout(texts, 1);

    // The 22-point check sits in a 24×24 widget, leaving a small margin for the spring's
    // overshoot.
    m_mark = new GrantedMark(*this, symbolImage(QStringLiteral("checkmark.circle.fill"), QColor(52, 199, 89),
                                                22, devicePixelRatioF()));
    m_mark->setObjectName(QStringLiteral("granted"));
    m_mark->setToolTip(QStringLiteral("Granted"));
    m_mark->setAccessibleName(QStringLiteral("Granted"));
    m_allow = new QPushButton(QStringLiteral("Allow…"));
    // Keeps the button from becoming a dialog's default button when it has focus.
    m_allow->setAutoDefault(false);
    connect(m_allow, &QPushButton::clicked, this, [this] {
        // An empty action makes the button do nothing instead of calling an empty std::function.
        if (m_action)
            m_action();
    });
    // One place for both: a check shrinking away stays where it was, under the "Allow…" that
    // replaced it.
    auto* trailing = new QWidget;
    auto* stack = new QGridLayout(trailing);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->addWidget(m_mark, 0, 0, Qt::AlignCenter);
    // Both widgets share cell (0,0), so the trailing column is as wide as the larger one and the
    // two overlap in place.
    stack->addWidget(m_allow, 0, 0, Qt::AlignCenter);
    layout->addWidget(trailing, 0, Qt::AlignVCenter);

    // Initial visibility is set directly, without animation.
    m_mark->setVisible(m_granted);
    m_allow->setVisible(!m_granted);
}

double PermissionRow::markScale() const {
    // Only values below 0 are clamped, so an overshoot enlarges the check: presence 1.1 gives a
    // scale of about 1.1, and presence 0 gives hiddenScale.
    return hiddenScale + (1 - hiddenScale) * std::max(m_presence.value(), 0.0);
}

double PermissionRow::markOpacity() const {
    // Clamped at both ends, so an overshoot past 1 never draws more than fully opaque.
    return std::clamp(m_presence.value(), 0.0, 1.0);
}

void PermissionRow::setGranted(bool granted) {
    // Setting the same state again changes nothing and leaves a running animation alone.
    if (granted == m_granted)
        return;
    m_granted = granted;
    m_allow->setVisible(!granted);
    // The check is shown even when access is taken back, so that it can visibly shrink away under
    // the button.
    m_mark->show();
    m_presence.setTarget(granted ? 1 : 0);
    // At most one timer runs: one already running simply heads for the new target. m_lastFrame is
    // reset, so the first step measures time only from now.
    if (!m_frames.isValid() && !m_presence.isSettled()) {
        m_lastFrame = m_scheduler.now();
        m_frames = m_scheduler.scheduleRepeating(Seconds(1.0 / 60), Seconds(0), [this] { step(); });
    }
    m_mark->update();
}

void PermissionRow::step() {
    const Instant now = m_scheduler.now();
    // The spring advances by the real seconds elapsed, so a late tick moves it further instead of
    // slowing the animation.
    m_presence.advance(std::chrono::duration<double>(now - m_lastFrame).count());
    m_lastFrame = now;
    if (m_presence.isSettled()) {
        m_frames.invalidate();
        // Gone once it has shrunk away, unless granted again on the way.
        m_mark->setVisible(m_granted);
    }
    m_mark->update();
}

void PermissionRow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The rounded background is the text colour at 5% alpha, with 14-point corners.
    painter.fillPath(continuousRoundedRect(QRectF(rect()), 14),
                     withAlpha(palette().color(QPalette::WindowText), 0.05));
}

} // namespace corvane
