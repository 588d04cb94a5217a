/*
 * Draws a small fixed-size screen and, over it, the window that a frame given in fractions of the
 * screen would occupy. The window is a separate WindowShape, made a sibling inside the preview's
 * parent so it can reach past the preview's own bounds. placeWindow positions it whenever the
 * preview moves, resizes, shows or changes parent, and hiding the preview hides it.
 */
#include "settings/FramePreview.h"

#include "core/Colors.h"
#include "core/ContinuousCorners.h"

#include <QEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace corvane {

namespace {
// Fractions beyond this are no screen's: a damaged or hand-edited file.
constexpr double largest = 100;

// A coordinate is drawable when it is finite and within ±largest.
bool drawable(double value) {
    return std::isfinite(value) && std::abs(value) <= largest;
}

// The window's rounded rectangle at `rect`, in its own coordinates; clicks go through it.
class WindowShape final : public QWidget {
public:
    explicit WindowShape(QWidget* parent) : QWidget(parent) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
    }
    void setShape(const QRectF& rect) {
        m_rect = rect;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        QColor fill = brandColor();
        fill.setAlphaF(0.8f);
        painter.setBrush(fill);
        painter.drawPath(continuousRoundedRect(m_rect, 2));
    }

private:
    QRectF m_rect;
};
} // namespace

FramePreview::FramePreview(const QRectF& relativeFrame, QWidget* parent)
    : QWidget(parent), m_frame(relativeFrame) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

FramePreview::~FramePreview() {
    delete m_window;
}

// Scales each fraction by the screen's size and keeps width and height at least 3 pixels, so a
// tiny or zero-sized window stays visible. If screenWidth were 100, a width of 0.01 would still
// give 3. Any non-finite or oversized component gives no rect.
std::optional<QRectF> FramePreview::windowRect(const QRectF& relativeFrame) {
    if (!drawable(relativeFrame.x()) || !drawable(relativeFrame.y()) || !drawable(relativeFrame.width()) ||
        !drawable(relativeFrame.height()))
        return std::nullopt;
    return QRectF(screenWidth * relativeFrame.x(), screenHeight * relativeFrame.y(),
                  std::max(screenWidth * relativeFrame.width(), 3.0),
                  std::max(screenHeight * relativeFrame.height(), 3.0));
}

QSize FramePreview::sizeHint() const {
    return {static_cast<int>(screenWidth), static_cast<int>(screenHeight)};
}

bool FramePreview::event(QEvent* event) {
    // The base class handles the event first; placement follows, so it sees the new position and
    // visibility.
    const bool handled = QWidget::event(event);
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::ParentChange:
        placeWindow();
        break;
    case QEvent::Hide:
        if (m_window)
            m_window->hide();
        break;
    default:
        break;
    }
    return handled;
}

// Hides the shape when there is no valid rect, no parent, or the preview is not visible. A shape
// left under an old parent is deleted, and a new one is made in the current parent.
void FramePreview::placeWindow() {
    const std::optional<QRectF> window = windowRect(m_frame);
    QWidget* host = parentWidget();
    if (!window || !host || !isVisible()) {
        if (m_window)
            m_window->hide();
        return;
    }
    if (m_window && m_window->parentWidget() != host)
        delete m_window;
    if (!m_window)
        m_window = new WindowShape(host);
    // The rect moves into the host's coordinates by the preview's position. The widget takes the
    // whole-pixel rect around it, and the shape is given relative to that rect so its fractional
    // edges survive.
    const QRectF inHost = window->translated(pos());
    const QRect bounds = inHost.toAlignedRect();
    m_window->setGeometry(bounds);
    static_cast<WindowShape*>(m_window.data())->setShape(inHost.translated(-bounds.topLeft()));
    // Right above the preview: the widgets after it in the row still cover what reaches them.
    const QObjectList& siblings = host->children();
    QWidget* next = nullptr;
    // Looks for the first child widget after the preview in the host's child order, skipping the
    // shape itself and any top-level window.
    for (qsizetype i = siblings.indexOf(this) + 1; i < siblings.size() && !next; ++i) {
        auto* widget = qobject_cast<QWidget*>(siblings[i]);
        if (widget && widget != m_window && !widget->isWindow())
            next = widget;
    }
    if (next)
        m_window->stackUnder(next);
    else
        m_window->raise();
    m_window->show();
}

void FramePreview::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    QColor screen = palette().color(QPalette::WindowText);
    screen.setAlphaF(0.08f);
    painter.setBrush(screen);
    painter.drawPath(continuousRoundedRect(QRectF(0, 0, screenWidth, screenHeight), 3));
}

} // namespace corvane
