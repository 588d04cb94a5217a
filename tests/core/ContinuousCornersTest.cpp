#include "core/ContinuousCorners.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace corvane;

namespace {

// How far below the top edge the outline runs at `x`, found from what the shape holds.
double depthBelowTop(const QPainterPath& shape, double x) {
    double outside = shape.boundingRect().top() - 1;
    double inside = shape.boundingRect().center().y();
    for (int i = 0; i < 60; ++i) {
        const double middle = (outside + inside) / 2;
        (shape.contains(QPointF(x, middle)) ? inside : outside) = middle;
    }
    return inside - shape.boundingRect().top();
}

} // namespace

TEST(ContinuousCornersTest, StaysInItsRectangleTouchingEachEdgeMidwayAndIsSymmetric) {
    const QRectF rect(10, 20, 300, 200);
    const QPainterPath shape = continuousRoundedRect(rect, 40);
    const QRectF bounds = shape.boundingRect();
    EXPECT_NEAR(bounds.left(), rect.left(), 1e-9);
    EXPECT_NEAR(bounds.top(), rect.top(), 1e-9);
    EXPECT_NEAR(bounds.right(), rect.right(), 1e-9);
    EXPECT_NEAR(bounds.bottom(), rect.bottom(), 1e-9);
    const QPointF c = rect.center();
    for (const QPointF& p : {QPointF(c.x(), rect.top() + 0.01), QPointF(c.x(), rect.bottom() - 0.01),
                             QPointF(rect.left() + 0.01, c.y()), QPointF(rect.right() - 0.01, c.y())})
        EXPECT_TRUE(shape.contains(p)) << p.x() << "," << p.y();
    EXPECT_FALSE(shape.contains(rect.topLeft() + QPointF(2, 2)));

    for (double x = rect.left() + 0.3; x < rect.left() + 60; x += 0.7)
        for (double y = rect.top() + 0.3; y < rect.top() + 60; y += 0.7) {
            const QPointF p(x, y);
            const QPointF acrossX(rect.left() + rect.right() - x, y);
            const QPointF acrossY(x, rect.top() + rect.bottom() - y);
            const QPointF diagonal(rect.left() + (y - rect.top()), rect.top() + (x - rect.left()));
            ASSERT_EQ(shape.contains(p), shape.contains(acrossX)) << x << "," << y;
            ASSERT_EQ(shape.contains(p), shape.contains(acrossY)) << x << "," << y;
            ASSERT_EQ(shape.contains(p), shape.contains(diagonal)) << x << "," << y;
        }
}

TEST(ContinuousCornersTest, CornerLeavesTheEdgeBeforeACircleWouldAndBendsInGently) {
    const double r = 1000;
    const QPainterPath shape = continuousRoundedRect(QRectF(0, 0, 4000, 3000), r);
    EXPECT_LT(depthBelowTop(shape, 1.3 * r), 1e-6); // still on the edge
    EXPECT_GT(depthBelowTop(shape, r), 5.0);        // where a circle would only leave the edge

    // A tenth of a radius into the bend it has dropped well under what a circle, whose curvature
    // starts whole, drops in the same distance.
    const double circleDrop = r - std::sqrt(r * r - 0.01 * r * r);
    EXPECT_LT(depthBelowTop(shape, 1.18 * r), circleDrop / 4);
    // At the corner's diagonal it is about where a circle is.
    const double diagonal = r * (1 - std::sqrt(0.5));
    EXPECT_NEAR(depthBelowTop(shape, diagonal), diagonal, 0.02 * r);
}

TEST(ContinuousCornersTest, ARadiusOfHalfTheShorterSideOrMoreGivesHalfCircleEnds) {
    const QRectF rect(0, 0, 1000, 200);
    const QPainterPath capsule = continuousCapsule(rect);
    EXPECT_EQ(capsule, continuousRoundedRect(rect, 100));
    EXPECT_EQ(capsule, continuousRoundedRect(rect, 5000));
    for (double degrees = 90; degrees <= 270; degrees += 7.5) {
        const double a = degrees * std::numbers::pi / 180;
        const QPointF direction(std::cos(a), std::sin(a));
        EXPECT_TRUE(capsule.contains(QPointF(100, 100) + direction * 99.7)) << degrees;
        EXPECT_FALSE(capsule.contains(QPointF(100, 100) + direction * 100.3)) << degrees;
        const QPointF mirrored(-direction.x(), direction.y());
        EXPECT_TRUE(capsule.contains(QPointF(900, 100) + mirrored * 99.7)) << degrees;
        EXPECT_FALSE(capsule.contains(QPointF(900, 100) + mirrored * 100.3)) << degrees;
    }
}

TEST(ContinuousCornersTest, SquareCornersAndDegenerateRectanglesGiveAPlainRectangle) {
    const QRectF rect(5, 5, 40, 30);
    QPainterPath plain;
    plain.addRect(rect);
    EXPECT_EQ(continuousRoundedRect(rect, 0), plain);
    EXPECT_EQ(continuousRoundedRect(rect, -3), plain);
    EXPECT_EQ(continuousRoundedRect(rect, std::nan("")), plain);

    for (const QRectF& tiny : {QRectF(1, 1, 0.001, 0.002), QRectF(1, 1, 0, 10)})
        EXPECT_EQ(continuousRoundedRect(tiny, 6).boundingRect(), tiny);
    // A rectangle given upside down is the same rectangle.
    EXPECT_EQ(continuousRoundedRect(QRectF(1, 1, 10, -4), 6), continuousRoundedRect(QRectF(1, -3, 10, 4), 6));
}

TEST(ContinuousCornersTest, EachCornerTakesItsOwnRadius) {
    // Square above, rounded below, the rounding deeper than half the height.
    const QRectF rect(0, 0, 300, 32);
    const QPainterPath shape = continuousRoundedRect(rect, CornerRadii{0, 0, 22, 22});
    EXPECT_TRUE(shape.contains(QPointF(0.5, 0.5)));
    EXPECT_TRUE(shape.contains(QPointF(299.5, 0.5)));
    EXPECT_FALSE(shape.contains(QPointF(0.5, 31.5)));
    EXPECT_FALSE(shape.contains(QPointF(3, 28)));
    EXPECT_FALSE(shape.contains(QPointF(0.1, 10))); // 22 above the bottom the bend has begun
    EXPECT_TRUE(shape.contains(QPointF(0.1, 4)));
}
