#include "core/ContinuousCorners.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace corvane {

namespace {

// A corner is two cubic curves, mirror images about the corner's diagonal, in units of its radius
// and measured from the corner point. Eased fully, each begins `reach` along its edge with both
// its handles on the edge too (no curvature there) and ends on the diagonal square to it, where
// the curvature is greatest; the mirror image makes the curvature meet itself there.
// With no edge to spare the same curves are a circle's quarter, split at the diagonal.
constexpr double easedReach = 1.28;
constexpr double easedHandle = 1.05;
constexpr double easedMiddle = 0.29;
// A circle's eighth as a cubic curve: handles of 4/3 · tan(π/16) of the radius.
constexpr double arcHandle = 0.26521648984;
const double arcMiddle = 1 - std::sqrt(0.5);
const double arcSlant = arcHandle * std::sqrt(0.5);

struct Corner {
    QPointF point;    // the rectangle's own corner
    QPointF incoming; // unit step from the corner back along the edge the outline comes in on
    QPointF outgoing; // unit step from the corner along the edge the outline leaves by
    double radius = 0;
    double reach = 1; // how far along each edge the corner begins, in radii
};

double sanitised(double radius) {
    return std::isfinite(radius) && radius > 0 ? radius : 0.0;
}

// The least of each edge's length over the radii of the two corners on it, 1 when all fit.
double fitScale(const QRectF& rect, const CornerRadii& r) {
    double scale = 1;
    const auto fit = [&scale](double length, double a, double b) {
        if (a + b > 0)
            scale = std::min(scale, length / (a + b));
    };
    fit(rect.width(), r.topLeft, r.topRight);
    fit(rect.width(), r.bottomLeft, r.bottomRight);
    fit(rect.height(), r.topLeft, r.bottomLeft);
    fit(rect.height(), r.topRight, r.bottomRight);
    return scale;
}

// The reach a corner can take without overlapping its neighbours' on either of its edges.
double reachFor(double radius, double alongWidth, double alongHeight, double width, double height) {
    if (radius <= 0)
        return easedReach;
    const double room = std::min(width / (radius + alongWidth), height / (radius + alongHeight));
    return std::clamp(room, 1.0, easedReach);
}

void addCorner(QPainterPath& path, const Corner& c) {
    if (c.radius <= 0) {
        path.lineTo(c.point);
        return;
    }
    // 0 for a circle's quarter, 1 for a fully eased corner.
    const double ease = (c.reach - 1) / (easedReach - 1);
    const auto mix = [ease](double arc, double eased) { return arc + (eased - arc) * ease; };
    const double handle = mix(1 - arcHandle, easedHandle);
    const double middle = mix(arcMiddle, easedMiddle);
    const double slant = mix(arcSlant, easedMiddle);
    const auto at = [&c](double in, double out) {
        return c.point + (c.incoming * in + c.outgoing * out) * c.radius;
    };
    path.lineTo(at(c.reach, 0));
    path.cubicTo(at(handle, 0), at(middle + slant, middle - slant), at(middle, middle));
    path.cubicTo(at(middle - slant, middle + slant), at(0, handle), at(0, c.reach));
}

} // namespace

QPainterPath continuousRoundedRect(const QRectF& rect, const CornerRadii& radii) {
    const QRectF box = rect.normalized();
    CornerRadii r{sanitised(radii.topLeft), sanitised(radii.topRight), sanitised(radii.bottomRight),
                  sanitised(radii.bottomLeft)};
    const double scale = fitScale(box, r);
    r = {r.topLeft * scale, r.topRight * scale, r.bottomRight * scale, r.bottomLeft * scale};
    const double w = box.width();
    const double h = box.height();
    const QPointF left(-1, 0), right(1, 0), up(0, -1), down(0, 1);
    // Clockwise on screen, from the top edge's start.
    const std::array<Corner, 4> corners{{
        {box.topRight(), left, down, r.topRight, reachFor(r.topRight, r.topLeft, r.bottomRight, w, h)},
        {box.bottomRight(), up, left, r.bottomRight, reachFor(r.bottomRight, r.bottomLeft, r.topRight, w, h)},
        {box.bottomLeft(), right, up, r.bottomLeft, reachFor(r.bottomLeft, r.bottomRight, r.topLeft, w, h)},
        {box.topLeft(), down, right, r.topLeft, reachFor(r.topLeft, r.topRight, r.bottomLeft, w, h)},
    }};
    const Corner& first = corners.back();
    QPainterPath path;
    path.moveTo(first.radius > 0 ? first.point + first.outgoing * (first.radius * first.reach) : first.point);
    for (const Corner& corner : corners)
        addCorner(path, corner);
    path.closeSubpath();
    return path;
}

QPainterPath continuousRoundedRect(const QRectF& rect, double radius) {
    return continuousRoundedRect(rect, CornerRadii{radius, radius, radius, radius});
}

QPainterPath continuousCapsule(const QRectF& rect) {
    const QRectF box = rect.normalized();
    return continuousRoundedRect(box, std::min(box.width(), box.height()) / 2);
}

} // namespace corvane
