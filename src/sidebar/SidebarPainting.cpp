/*
 * Provides stateless colour and drawing helpers for the strip's widgets. The only thing kept
 * across calls is the pictures drawCachedShadow stores in Qt's global pixmap cache. drawShadow
 * builds a soft shadow out of stacked translucent rounded rectangles, and drawCachedShadow renders
 * that same shadow once in device pixels and then reuses the picture. adjustSaturation rewrites
 * premultiplied pixels in place. strokeInside outlines a continuous-corner shape so that the pen
 * stays entirely inside the given rectangle.
 */
#include "sidebar/SidebarPainting.h"

#include "core/Colors.h"
#include "core/ContinuousCorners.h"

#include <QPainter>
#include <QPixmapCache>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace corvane::SidebarPainting {

QColor mixed(const QColor& from, const QColor& to, double t) {
    // A t outside 0..1 is clamped, so the result never goes past either colour. For example, t =
    // 0.25 from black to white gives 25% grey, and alpha is mixed the same way.
    const double k = std::clamp(t, 0.0, 1.0);
    const auto mix = [k](float a, float b) { return static_cast<float>(a + (b - a) * k); };
    return QColor::fromRgbF(mix(from.redF(), to.redF()), mix(from.greenF(), to.greenF()),
                            mix(from.blueF(), to.blueF()), mix(from.alphaF(), to.alphaF()));
}

QColor withAlpha(QColor color, double alpha) {
    // The existing alpha is multiplied, not replaced. A colour at 0.5 alpha given 0.12 ends at
    // 0.06.
    color.setAlphaF(static_cast<float>(color.alphaF() * alpha));
    return color;
}

QColor primary(const QWidget& widget) {
    return widget.palette().color(QPalette::WindowText);
}

QColor secondary(const QWidget& widget) {
    return secondaryColor(primary(widget));
}

void drawShadow(QPainter& painter, const QRectF& rect, double cornerRadius, double opacity, double radius,
                QPointF offset) {
    // Layered rings approximate a blur: each step outward adds a little less darkness.
    const int steps = std::max(1, static_cast<int>(std::ceil(radius)));
    painter.save();
    painter.setPen(Qt::NoPen);
    const QRectF base = rect.translated(offset);
    // Rings are drawn from the widest inward, so each smaller ring lies over the larger ones and
    // the darkness builds up toward the rectangle.
    for (int i = steps; i >= 1; --i) {
        const double grow = radius * i / steps;
        const double share = opacity * 2.0 / (steps + 1);
        // Ring i gets alpha share * (steps + 1 - i) / steps, so the outermost ring is the
        // faintest. With 4 steps and opacity 0.3, share is 0.12 and the rings come out at 0.03,
        // 0.06, 0.09 and 0.12 from the outside in.
        painter.setBrush(QColor::fromRgbF(0, 0, 0, static_cast<float>(share * (steps + 1 - i) / steps)));
        // Each ring grows by grow / 2 on every side, so the outermost reaches radius / 2 past the
        // rectangle. The corner radius grows by the same amount to keep the rings concentric.
        painter.drawRoundedRect(base.adjusted(-grow / 2, -grow / 2, grow / 2, grow / 2),
                                cornerRadius + grow / 2, cornerRadius + grow / 2);
    }
    painter.restore();
}

void drawCachedShadow(QPainter& painter, const QRectF& rect, double cornerRadius, double opacity,
                      double radius, QPointF offset) {
    const QTransform world = painter.transform();
    // A pixmap drawn with the transform reset cannot reproduce a rotation or shear, so those cases
    // fall back to direct drawing. A painter with no device does the same.
    if (world.type() > QTransform::TxScale || !painter.device()) {
        drawShadow(painter, rect, cornerRadius, opacity, radius, offset);
        return;
    }
    // Drawn in device pixels, from a whole pixel, so that the picture lands where the shadow would.
    const double ratio = painter.device()->devicePixelRatioF();
    const QTransform toDevice = world * QTransform::fromScale(ratio, ratio);
    // The picture covers the shadow's rectangle widened by the full radius on every side, mapped
    // into device pixels.
    const QRectF reach = toDevice.mapRect(rect.translated(offset).adjusted(-radius, -radius, radius, radius));
    // The origin is floored and the far edges are ceiled plus one pixel. This keeps every covered
    // pixel inside the picture and puts the picture on whole device pixels.
    const QPoint origin(static_cast<int>(std::floor(reach.left())),
                        static_cast<int>(std::floor(reach.top())));
    const QSize size(static_cast<int>(std::ceil(reach.right())) - origin.x() + 1,
                     static_cast<int>(std::ceil(reach.bottom())) - origin.y() + 1);
    // local maps item coordinates into the picture, so the shadow drawn there falls on the same
    // device pixels as a direct draw would.
    const QTransform local = toDevice * QTransform::fromTranslate(-origin.x(), -origin.y());
    const QRectF placed = local.mapRect(rect);
    // The key holds the rectangle's place within the picture, so only its sub-pixel offset counts,
    // not its absolute position. It also holds the scale and every parameter. A shadow moved by
    // whole pixels therefore reuses the same cached picture.
    const QString key = QString::asprintf(
        "corvane-shadow %.3f %.3f %.3f %.3f %.5f %.5f %.3f %.4f %.3f %.3f %.3f %d", placed.x(), placed.y(),
        placed.width(), placed.height(), local.m11(), local.m22(), cornerRadius, opacity, radius, offset.x(),
        offset.y(), painter.testRenderHint(QPainter::Antialiasing) ? 1 : 0);
    QPixmap picture;
    // On a miss, including a picture the cache has evicted, the shadow is drawn afresh; find fills
    // picture only on a hit.
    if (!QPixmapCache::find(key, &picture)) {
        QImage drawn(size, QImage::Format_ARGB32_Premultiplied);
        drawn.fill(Qt::transparent);
        {
            QPainter shadow(&drawn);
            shadow.setRenderHint(QPainter::Antialiasing, painter.testRenderHint(QPainter::Antialiasing));
            shadow.setTransform(local);
            drawShadow(shadow, rect, cornerRadius, opacity, radius, offset);
        }
        picture = QPixmap::fromImage(std::move(drawn));
        // With the pixel ratio set, drawing at origin / ratio with the transform reset maps one
        // picture pixel onto one device pixel.
        picture.setDevicePixelRatio(ratio);
        QPixmapCache::insert(key, picture);
    }
    painter.save();
    painter.resetTransform();
    painter.drawPixmap(QPointF(origin) / ratio, picture);
    painter.restore();
}

void adjustSaturation(QImage& image, double factor) {
    // The loop reads four bytes per pixel as a QRgb, which needs this 32-bit format.
    if (image.format() != QImage::Format_ARGB32_Premultiplied)
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = line[x];
            const double r = qRed(pixel), g = qGreen(pixel), b = qBlue(pixel);
            // This is the luminance, using the Rec. 709 weights.
            const double grey = 0.2126 * r + 0.7152 * g + 0.0722 * b;
            // Each channel moves away from or toward grey by factor: 0 gives grey, 1 keeps the
            // colour, and 2 doubles the distance from grey.
            auto mix = [&](double c) {
                return std::clamp(static_cast<int>(std::lround(grey + factor * (c - grey))), 0,
                                  qAlpha(pixel));
            };
            line[x] = qRgba(mix(r), mix(g), mix(b), qAlpha(pixel));
        }
    }
}

void strokeInside(QPainter& painter, const QRectF& rect, double cornerRadius, const QColor& color,
                  double width) {
    painter.save();
    QPen pen(color, width);
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    pen.setMiterLimit(10);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // The pen is centred on the path, so shrinking the rectangle by half the width keeps the whole
    // stroke inside rect. The corner radius shrinks by the same amount, floored at zero, so the
    // curve stays parallel to the outer edge.
    const double inset = width / 2;
    const double radius = std::max(0.0, cornerRadius - inset);
    painter.drawPath(continuousRoundedRect(rect.adjusted(inset, inset, -inset, -inset), radius));
    painter.restore();
}

} // namespace corvane::SidebarPainting
