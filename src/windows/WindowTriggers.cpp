#include "core/Settings.h"
#include "platform/RunningApplications.h"
#include "platform/WindowList.h"
#include "windows/WindowService.h"

#include <QPointer>

namespace corvane {

void WindowService::installAppObservers() {
    if (!m_observers.empty())
        return;
    RunningApplications* running = &m_running;
    const auto forced = [this] { handleAppNotification(std::nullopt); };
    m_observers.push_back(
        connect(running, &RunningApplications::applicationLaunched, this, [this](int32_t pid) {
            // A window may have been listed before its program was known: what was found of the pid
            // then (nothing) is looked up again.
            if (const auto it = m_apps.find(pid); it != m_apps.end() && !it->second.bundleID)
                m_apps.erase(it);
            handleAppNotification(std::nullopt);
        }));
    m_observers.push_back(connect(running, &RunningApplications::applicationTerminated, this,
                                  [this](int32_t pid) { handleAppNotification(pid); }));
    m_observers.push_back(connect(running, &RunningApplications::applicationActivated, this, forced));
    m_observers.push_back(connect(running, &RunningApplications::applicationHidden, this, forced));
    m_observers.push_back(connect(running, &RunningApplications::applicationUnhidden, this, forced));
    m_observers.push_back(connect(running, &RunningApplications::activeSpaceChanged, this, forced));
}

void WindowService::handleAppNotification(std::optional<int32_t> terminatedPID) {
    if (terminatedPID) {
        // A later program may get the same pid; it must be looked up afresh.
        m_apps.erase(*terminatedPID);
        Q_EMIT applicationTerminated(*terminatedPID);
    }
    refresh(true);
}

void WindowService::startWindowTimer(bool on) {
    if (!on) {
        m_timer.invalidate();
        m_ticksPaused = false;
        return;
    }
    if (m_timer.isValid() || m_ticksPaused)
        return;
    if (!m_watchingList) {
        QPointer<WindowService> self(this);
        m_watchingList = m_windowList.watchChanges([self] {
            if (self && self->m_ticksPaused)
                self->resumeTicks();
        });
        if (m_watchingList)
            connect(&m_settings, &Settings::changed, this, [this] {
                if (m_ticksPaused)
                    resumeTicks();
            });
    }
    scheduleTicks();
    refresh(true);
}

void WindowService::timerTick() {
    // At rest nothing wakes: a tick that would only repeat the last pass stops the ticks until
    // the window list tells of a change.
    if (m_watchingList && !m_isRefreshing && !m_backOffTurns && passWouldRepeat()) {
        m_timer.invalidate();
        m_ticksPaused = true;
        return;
    }
    refresh(false);
}

void WindowService::scheduleTicks() {
    QPointer<WindowService> self(this);
    m_timer = m_scheduler.scheduleRepeating(Seconds(1.0), Seconds(0.2), [self] {
        if (self)
            self->timerTick();
    });
}

void WindowService::resumeTicks() {
    m_ticksPaused = false;
    scheduleTicks();
    refresh(false);
}

} // namespace corvane
