/*
 * Runs the ApplicationHost over QApplication: the activation policy is stored and passed to the
 * panel windowing as whether the program is listed, activate raises visible focusable top-level
 * windows, and terminate marks the host and quits the event loop.
 */
#include "platform/linux/QtApplicationHost.h"

#include "platform/PanelWindowing.h"

#include <QApplication>
#include <QWidget>

namespace corvane {

void QtApplicationHost::setActivationPolicy(ActivationPolicy policy) {
    m_policy = policy;
    m_windowing.setProgramListed(policy == ActivationPolicy::regular);
}

void QtApplicationHost::activate() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && !(window->windowFlags() & Qt::WindowDoesNotAcceptFocus)) {
            window->raise();
            window->activateWindow();
        }
    }
}

void QtApplicationHost::beep() {
    QApplication::beep();
}

void QtApplicationHost::terminate() {
    m_terminating = true;
    QCoreApplication::quit();
}

bool QtApplicationHost::isTerminating() const {
    // Also true when Qt is closing down for a quit begun elsewhere.
    return m_terminating || QCoreApplication::closingDown();
}

} // namespace corvane
