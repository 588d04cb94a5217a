/*
 * Draws a black pill with a progress ring at its right end and a small cup inside the ring,
 * repainting whenever the model signals a change. The arc shows the model's awake progress,
 * clamped to 0–1, in a purple-to-pink gradient over a faint full circle.
 */
#include "system/AwakePillView.h"

#include "core/ContinuousCorners.h"
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace corvane {

AwakePillView::AwakePillView(NotchModel& model, double height, QWidget* parent)
    : QWidget(parent), m_model(&model), m_height(height) {
    // Opaque painting holds because paintEvent fills every pixel with black before drawing
    // anything else.
    setAttribute(Qt::WA_OpaquePaintEvent);
    connect(&model, &NotchModel::changed, this, qOverload<>(&QWidget::update));
}

QRectF AwakePillView::ringRect() const {
    // The ring is a square 72% of the pill's height, 7 pixels in from the right edge and centred
    // vertically; e.g. a height of 30 gives a 21.6-pixel ring whose left edge is at width − 28.6.
    const double side = 0.72 * m_height;
    return QRectF(width() - 7 - side, (height() - side) / 2, side, side);
}

QPainterPath AwakePillView::outline() const {
    const QRectF box = rect();
    // Only one of the four corners is rounded, at 10 pixels.
    return continuousRoundedRect(box, CornerRadii{0, 0, 10, 0});
}

void AwakePillView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), Qt::black);
    const QRectF ring = ringRect();
    const QColor purple(175, 82, 222);
    const QColor pink(255, 45, 85);
    QColor faint = purple;
    faint.setAlphaF(0.25f);
    p.setPen(QPen(faint, 2));
    p.drawEllipse(ring);
    QLinearGradient gradient(ring.topLeft(), ring.bottomLeft());
    gradient.setColorAt(0, purple);
    gradient.setColorAt(1, pink);
    // Without a model the ring is drawn full.
    const double progress = m_model ? std::clamp(m_model->awakeProgress(), 0.0, 1.0) : 1.0;
    // Qt measures arcs in sixteenths of a degree, and a negative span runs clockwise: a progress
    // of 0.25 gives a span of −1440, which is a quarter turn.
    p.setPen(QPen(QBrush(gradient), 2, Qt::SolidLine, Qt::RoundCap));
    // From twelve o'clock, clockwise.
    p.drawArc(ring, 90 * 16, -int(progress * 360 * 16));
    // The cup and its saucer.
    const double u = ring.width() / 10;
    // Each shape is laid out in tenths of the ring's width around its centre, so the cup scales
    // with the ring.
    const QPointF c = ring.center();
    p.setPen(Qt::NoPen);
    p.setBrush(QBrush(gradient));
    p.drawRoundedRect(QRectF(c.x() - 2.2 * u, c.y() - 1.8 * u, 3.6 * u, 3.0 * u), 0.8 * u, 0.8 * u);
    p.drawRoundedRect(QRectF(c.x() - 3.0 * u, c.y() + 1.6 * u, 5.6 * u, 0.9 * u), 0.4 * u, 0.4 * u);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QBrush(gradient), 0.7 * u));
    p.drawEllipse(QRectF(c.x() + 1.0 * u, c.y() - 1.2 * u, 1.8 * u, 1.6 * u));
}

} // namespace corvane
