/*
 * Draws a small mock sidebar: three workspace dots, then four thumbnails whose width follows the
 * thumbnail size, each optionally followed by a title bar, with the first thumbnail outlined in
 * the accent. Two springs animate the width and the titles' presence. setLook retargets them and
 * starts a 60 Hz repeating timer only when none is running and a spring has to move. step advances
 * both springs by the elapsed time, asks for a new layout and repaints, stopping the timer once
 * both have settled. Because the size hint follows the springs, the fixed-size widget changes size
 * as they move.
 */
#include "settings/SidebarMiniPreview.h"

#include "core/Colors.h"
#include "core/ContinuousCorners.h"
#include "workspaces/Workspace.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace corvane {
namespace {

// Points: outer padding, gap before each thumbnail, dot diameter, thumbnail count, and title bar
// height.
constexpr int padding = 8;
constexpr int spacing = 5;
constexpr int dot = 12;
constexpr int rows = 4;
constexpr int titleHeight = 3;

// Indices wrap modulo the palette's size, so an index equal to that size uses the first entry
// again.
QColor paletteColour(size_t index) {
    return colorFromHex(workspacePalette()[index % workspacePalette().size()]);
}

// A thumbnail is 0.66 as tall as it is wide, plus 5 points scaled by title presence: width 66 with
// titles at 1 gives 43.56 + 5 = 48.56.
double rowHeight(double width, double titles) {
    return 0.66 * width + titles * (2 + titleHeight);
}

} // namespace

SidebarMiniPreview::SidebarMiniPreview(Scheduler& scheduler, QWidget* parent)
    : QWidget(parent), m_scheduler(scheduler), m_width(0.3, 0.8, 0.05, thumbnailWidth(ThumbnailSize::medium)),
      m_titles(0.3, 0.8, 0.002, 0), m_accent(brandColor()) {
    // A fixed size policy makes layouts use sizeHint exactly, so the widget follows the animation.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void SidebarMiniPreview::setLook(ThumbnailSize size, bool showTitles, const QColor& accent) {
    // An unchanged look returns early. A change of accent alone starts no animation, since both
    // springs already rest on their targets, and only repaints.
    if (size == m_size && showTitles == m_showTitles && accent == m_accent)
        return;
    m_size = size;
    m_showTitles = showTitles;
    m_accent = accent;
    m_width.setTarget(thumbnailWidth(size));
    m_titles.setTarget(showTitles ? 1 : 0);
    if (!m_frames.isValid() && !(m_width.isSettled() && m_titles.isSettled())) {
        m_lastFrame = m_scheduler.now();
        m_frames = m_scheduler.scheduleRepeating(Seconds(1.0 / 60), Seconds(0), [this] { step(); });
    }
    updateGeometry();
    update();
}

void SidebarMiniPreview::step() {
    const Instant now = m_scheduler.now();
    const double elapsed = std::chrono::duration<double>(now - m_lastFrame).count();
    m_lastFrame = now;
    m_width.advance(elapsed);
    m_titles.advance(elapsed);
    if (m_width.isSettled() && m_titles.isSettled())
        m_frames.invalidate();
    // The layout is asked again on every tick because sizeHint depends on the springs' current
    // values.
    updateGeometry();
    update();
}

int SidebarMiniPreview::thumbnailWidth(ThumbnailSize size) {
    switch (size) {
    case ThumbnailSize::small:
        return 48;
    case ThumbnailSize::medium:
        return 66;
    case ThumbnailSize::large:
        return 90;
    }
    // Reached only for a value outside the named sizes; it falls back to the medium width.
    return 66;
}

QSize SidebarMiniPreview::sizeHint() const {
    // Room for the larger of the look drawn and the look it is heading for, so that nothing is cut.
    const double width = std::max(m_width.value(), m_width.target());
    const double titles = std::clamp(std::max(m_titles.value(), m_titles.target()), 0.0, 1.0);
    // Medium with titles gives 12 + 2 + 4 × (5 + 48.56) = 228.24, which rounds up to 229 and
    // becomes 245 with padding.
    const double content = dot + 2 + rows * (spacing + rowHeight(width, titles));
    // The width is never less than the 44-point dot strip (3 × 12 + 2 × 4); at the small width of
    // 48 the thumbnail governs, giving 48 + 16 = 64.
    return {static_cast<int>(std::ceil(std::max(width, 3.0 * dot + 2 * 4))) + 2 * padding,
            static_cast<int>(std::ceil(content)) + 2 * padding};
}

void SidebarMiniPreview::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-point inset puts the 1-point border on whole pixels, inside the widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QColor material = palette().color(QPalette::Base);
    QColor border = palette().color(QPalette::WindowText);
    border.setAlphaF(0.08f);
    painter.setPen(QPen(border, 1));
    painter.setBrush(material);
    painter.drawPath(continuousRoundedRect(box, 12));

    const double centre = box.center().x();
    double y = padding;
    // The workspace dots.
    for (int k = 0; k < 3; ++k) {
        // The dots are centred as a strip 44 points wide, each starting 16 points after the one
        // before.
        const QRectF circle(centre - (3 * dot + 2 * 4) / 2.0 + k * (dot + 4), y, dot, dot);
        QLinearGradient fill(circle.topLeft(), circle.bottomLeft());
        const QColor colour = paletteColour(static_cast<size_t>(k));
        fill.setColorAt(0, colour.lighter(115));
        fill.setColorAt(1, colour);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawEllipse(circle);
    }
    y += dot + 2;

    const double width = m_width.value();
    const double titles = std::clamp(m_titles.value(), 0.0, 1.0);
    QColor secondary = palette().color(QPalette::WindowText);
    // Full title bars are drawn at 0.24 alpha and fade out with the titles' presence.
    secondary.setAlphaF(static_cast<float>(0.4 * 0.6 * titles));
    for (int i = 0; i < rows; ++i) {
        y += spacing;
        // Drawn at the spring's current width, which may be narrower than the width reserved in
        // sizeHint.
        const QRectF thumbnail(centre - width / 2.0, y, width, 0.66 * width);
        QLinearGradient fill(thumbnail.topLeft(), thumbnail.bottomRight());
        QColor top = paletteColour(static_cast<size_t>(i + 1));
        top.setAlphaF(0.6f);
        fill.setColorAt(0, top);
        fill.setColorAt(1, QColor(0, 0, 0, 77));
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawPath(continuousRoundedRect(thumbnail, 5));
        // Only the first thumbnail gets the accent ring, inset by 1 point so that the 2-point pen
        // stays inside it.
        if (i == 0) {
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(m_accent, 2));
            painter.drawPath(continuousRoundedRect(thumbnail.adjusted(1, 1, -1, -1), 4));
        }
        y += thumbnail.height();
        if (titles > 0) {
            const QRectF bar(centre - 0.35 * width, y + 2, 0.7 * width, titleHeight);
            painter.setPen(Qt::NoPen);
            painter.setBrush(secondary);
            painter.drawPath(continuousCapsule(bar));
            // Only a fraction of the title's room is added while titles fade, so the rows close up
            // smoothly.
            y += (2 + titleHeight) * titles;
        }
    }
}

} // namespace corvane
