/*
 * Paints the snap preview as a rounded panel filled with a faint wash of the accent colour and
 * outlined by an accent line, and builds a ring-shaped edge outline from the same corner geometry.
 * The view is see-through and lets mouse events pass to whatever lies beneath it.
 */
#include "snapping/SnapPreviewView.h"

#include "core/ContinuousCorners.h"
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace corvane {

SnapPreviewView::SnapPreviewView(const QColor& accent, QWidget* parent) : QWidget(parent), m_accent(accent) {
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

QPainterPath SnapPreviewView::edgeOutline(const QSize& size) {
    const QRectF bounds(QPointF(0, 0), QSizeF(size));
    // The radius is capped at half the shorter side, so a narrow frame becomes a pill rather than
    // having corners that overlap; e.g. a frame 20 pixels tall allows a radius of at most 10.
    const double radius = std::min(cornerRadius, std::min(bounds.width(), bounds.height()) / 2);
    QPainterPath edge = continuousRoundedRect(bounds, radius);
    // The inside is cut out: the edge line and the panel's rim remain.
    const QRectF inside = bounds.adjusted(edgeWidth, edgeWidth, -edgeWidth, -edgeWidth);
    if (inside.isValid()) {
        const double insideRadius = std::max(radius - edgeWidth, 0.0);
        edge.addPath(continuousRoundedRect(inside, insideRadius));
    }
    // Odd-even filling turns the inner path into a hole, so filling the result paints only the
    // band between the two outlines.
    edge.setFillRule(Qt::OddEvenFill);
    return edge;
}

void SnapPreviewView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds(rect());
    const double radius = std::min(cornerRadius, std::min(bounds.width(), bounds.height()) / 2);
    const QPainterPath shape = continuousRoundedRect(bounds, radius);
    QColor tint = m_accent;
    tint.setAlphaF(0.1f);
    painter.fillPath(shape, tint);

    // The edge lies wholly inside the shape: the same rectangle inset by half the line.
    const double half = edgeWidth / 2;
    const QRectF inset = bounds.adjusted(half, half, -half, -half);
    // Clamped at zero so that a corner radius smaller than half the line cannot go negative.
    const double insetRadius = std::max(radius - half, 0.0);
    painter.setPen(QPen(m_accent, edgeWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(continuousRoundedRect(inset, insetRadius));
}

} // namespace corvane
