/*
 * Implements Animator with Qt property animations parented to the animated object. Each kind of
 * animation is found by its object name among the target's direct children, and starting one stops
 * the running animation of the same kind. A completion runs queued once its animation is
 * destroyed, whether it finished or was stopped.
 */
#pragma once

#include "core/Animator.h"

#include <QObject>

namespace corvane {

// Fades, moves and property motions on Qt's animation clock.
class QtAnimator final : public QObject, public Animator {
    Q_OBJECT
public:
    explicit QtAnimator(QObject* parent = nullptr) : QObject(parent) {}

    // Durations are capped at one hour for fades and at 60 s for moves and motions.
    void fade(FloatingPanel& panel, double alpha, Seconds duration, const QEasingCurve& curve,
              std::function<void()> completion = {}) override;
    void move(FloatingPanel& panel, const QRect& frame, Seconds duration, const QEasingCurve& curve,
              std::function<void()> completion = {}) override;
    void stopMove(FloatingPanel& panel) override;
    void animate(QObject& target, const QByteArray& property, const QVariant& value, const Motion& motion,
                 std::function<void()> completion = {}) override;
    void stop(QObject& target, const QByteArray& property) override;

private:
    // Runs `completion` once `animation` is gone.
    void whenGone(QObject& animation, std::function<void()> completion);
};

} // namespace corvane
