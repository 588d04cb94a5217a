#pragma once

#include "runtime/Time.h"

#include <QObject>
#include <QPointer>
#include <QRect>

class QWindow;

namespace corvane {

class Animator;

// Carries one of this program's own top-level windows to a new outer frame (decorations
// included) through the animator. One motion belongs to each window it moved and goes with it; a
// new move while one runs starts from where the window stands.
class OwnWindowMotion final : public QObject {
    Q_OBJECT
    Q_PROPERTY(double progress READ progress WRITE setProgress)

public:
    // Qt's usual length for an animation.
    static constexpr Seconds duration{0.25};

    // Moves `window` to `frame`: over `duration` through `animator`, or at once without one.
    static void start(QWindow& window, const QRect& frame, Animator* animator);

    double progress() const { return m_progress; }
    void setProgress(double progress);

private:
    explicit OwnWindowMotion(QWindow& window);

    QWindow& m_window;
    QRect m_from;
    QRect m_to;
    double m_progress = 1;
};

} // namespace corvane
