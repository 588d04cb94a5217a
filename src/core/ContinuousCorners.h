#pragma once

#include <QPainterPath>
#include <QRectF>

namespace corvane {

// The radius of each corner of a rounded rectangle; 0 leaves a corner square.
struct CornerRadii {
    double topLeft = 0;
    double topRight = 0;
    double bottomRight = 0;
    double bottomLeft = 0;
};

// A rounded rectangle whose corners grow out of its straight edges: the curvature rises from
// nothing where a corner leaves its edge (further along the edge than the radius) to its most at
// the corner's middle, instead of jumping to a quarter circle. Radii are bounded so that two
// corners never meet on an edge; where that leaves a corner too little edge to ease into, it
// comes nearer a circle's quarter, so a radius of half the shorter side or more gives a capsule.
// A radius that is not positive (or not finite) gives a square corner, and an empty rectangle
// a plain one.
QPainterPath continuousRoundedRect(const QRectF& rect, double radius);
QPainterPath continuousRoundedRect(const QRectF& rect, const CornerRadii& radii);

// The rectangle with half its shorter side as every corner's radius: round ends on a straight body.
QPainterPath continuousCapsule(const QRectF& rect);

} // namespace corvane
