/*
 * Moves one of this program's own top-level windows so that its outer frame lands on a target
 * rectangle, either at once or by driving the `progress` property from 0 to 1 through the
 * animator. `start` reuses the motion already parented to the window or makes one, records where
 * the window stands and hands the property to the animator. Each `setProgress` then places the
 * window at the frame `frameBetween` gives for that progress.
 */
#include "windows/OwnWindowMotion.h"

#include "core/Animator.h"
#include "core/Motion.h"

#include <QApplication>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace corvane {

namespace {

QWidget* widgetOf(QWindow& window) {
    // Without a QApplication there are no widgets to search, so the window itself is moved.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->windowHandle() == &window)
            return widget;
    }
    return nullptr;
}

QRect frameOf(QWindow& window) {
    if (QWidget* widget = widgetOf(window))
        return widget->frameGeometry();
    return window.frameGeometry();
}

// Puts the window's outer frame on `frame`.
void place(QWindow& window, const QRect& frame) {
    const QMargins margins = window.frameMargins();
    // The decorations come off the outer size, clamped to one pixel: a 200x100 frame with a
    // 28-pixel top margin gives a 200x72 inner size.
    const QSize inner(std::max(1, frame.width() - margins.left() - margins.right()),
                      std::max(1, frame.height() - margins.top() - margins.bottom()));
    if (QWidget* widget = widgetOf(window)) {
        // A top-level widget's position is that of its frame; its size is the inner one.
        widget->move(frame.topLeft());
        widget->resize(inner);
    } else {
        window.setFramePosition(frame.topLeft());
        window.resize(inner);
    }
}

} // namespace

OwnWindowMotion::OwnWindowMotion(QWindow& window) : QObject(&window), m_window(window) {}

void OwnWindowMotion::start(QWindow& window, const QRect& frame, Animator* animator) {
    if (!animator) {
        place(window, frame);
        return;
    }
    // Reusing the window's motion retargets a running move instead of starting a second one that
    // would fight it.
    auto* motion = window.findChild<OwnWindowMotion*>(QString(), Qt::FindDirectChildrenOnly);
    if (!motion)
        motion = new OwnWindowMotion(window);
    motion->m_from = frameOf(window);
    motion->m_to = frame;
    // Reset so the animation to 1.0 runs the whole way from the frame just recorded.
    motion->m_progress = 0;
    animator->animate(*motion, "progress", 1.0, Motion::easeOut(duration));
}

void OwnWindowMotion::setProgress(double progress) {
    m_progress = progress;
    place(m_window, frameBetween(m_from, m_to, progress));
}

} // namespace corvane
