/*
 * Computes a motion's progress either from a cubic Bezier over a fixed duration or from the
 * closed-form step response of a damped spring. It also interpolates values and frames by that
 * progress. `spring` derives its duration from where the decay envelope falls below
 * `settledWithin`.
 */
#include "core/Motion.h"

#include <QPointF>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace corvane {

namespace {
// The fraction of the distance still left that counts as settled.
constexpr double settledWithin = 0.001;
} // namespace

Motion Motion::spring(double response, double damping) {
    Motion motion;
    motion.m_isSpring = true;
    // The lower bounds keep omega finite and the settling time finite, and a damping of at most 1
    // keeps the square root in `progressAt` real.
    motion.m_response = std::max(response, 0.01);
    motion.m_damping = std::clamp(damping, 0.05, 1.0);
    const double omega = 2 * std::numbers::pi / motion.m_response;
    // The envelope e^(-damping·omega·t) bounds the distance left; a critical spring carries an
    // extra factor (1 + omega·t), covered by settling a little later.
    const double decay = motion.m_damping * omega;
    // With response 0.5 and damping 1: omega ≈ 12.57, ln 1000 ≈ 6.91, 6.91 / 12.57 ≈ 0.55, and ×
    // 1.5 gives about 0.82 s.
    const double settle = std::log(1 / settledWithin) / decay * (motion.m_damping >= 1 ? 1.5 : 1.0);
    motion.m_duration = Seconds(settle);
    return motion;
}

Motion Motion::easeOut(Seconds duration) {
    Motion motion;
    motion.m_duration = std::max(duration, Seconds(0));
    motion.m_curve = QEasingCurve(QEasingCurve::BezierSpline);
    motion.m_curve.addCubicBezierSegment(QPointF(0, 0), QPointF(0.58, 1), QPointF(1, 1));
    return motion;
}

double Motion::progressAt(Seconds elapsed) const {
    const double t = elapsed.count();
    // The end is tested first, so a zero-length motion gives 1 even at an elapsed time of 0.
    if (t >= m_duration.count())
        return 1;
    if (t <= 0)
        return 0;
    if (!m_isSpring)
        return m_curve.valueForProgress(t / m_duration.count());
    const double omega = 2 * std::numbers::pi / m_response;
    // Critical damping: the step response with no oscillation.
    if (m_damping >= 1)
        return 1 - std::exp(-omega * t) * (1 + omega * t);
    const double decay = m_damping * omega;
    // The damped frequency; damping is below 1 here, so it is positive.
    const double ringing = omega * std::sqrt(1 - m_damping * m_damping);
    return 1 - std::exp(-decay * t) * (std::cos(ringing * t) + decay / ringing * std::sin(ringing * t));
}

QVariant valueBetween(const QVariant& from, const QVariant& to, double progress) {
    // `to` alone picks the case. The points are interpolated as QPointF and rounded only at the
    // end.
    if (to.typeId() == QMetaType::QPoint) {
        const QPointF a = from.toPoint();
        const QPointF b = to.toPoint();
        return (a + (b - a) * progress).toPoint();
    }
    const double a = from.toDouble();
    return a + (to.toDouble() - a) * progress;
}

QRect frameBetween(const QRect& from, const QRect& to, double progress) {
    const auto between = [progress](int a, int b) {
        // From x 10 to 13 at 0.5: 11.5 rounds to 12. Equal widths give that same width at any
        // progress.
        return static_cast<int>(std::lround(a + (b - a) * progress));
    };
    return QRect(QPoint(between(from.x(), to.x()), between(from.y(), to.y())),
                 QSize(between(from.width(), to.width()), between(from.height(), to.height())));
}

} // namespace corvane
