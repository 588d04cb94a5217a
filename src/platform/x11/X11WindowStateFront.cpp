// What the window state tells the main thread: that something changed, and the window in front. A change of
// the active window or of a window's state is read on the state's own thread, which alone waits while another
// client holds the server; the watchers hear of it once it is read, and the main thread answers from that
// reading (`front`) without a question to the server.
#include "platform/x11/X11WindowState.h"

#include "runtime/WorkerQueue.h"

#include <QObject>

namespace corvane {

void X11WindowState::keepFront() {
    X11FrontWindow front{m_held.active, std::nullopt};
    if (const X11WindowFacts* facts = m_held.facts(m_held.active))
        front.facts = *facts;
    std::lock_guard lock(m_frontMutex);
    m_front = std::move(front);
}

X11FrontWindow X11WindowState::front() const {
    std::lock_guard lock(m_frontMutex);
    return m_front;
}

void X11WindowState::watchActive(std::function<void()> changed, const void* watcher) {
    std::lock_guard lock(m_catchUpMutex);
    const bool watching = static_cast<bool>(changed);
    if (changed)
        m_activeWatchers[watcher] = std::move(changed);
    else
        m_activeWatchers.erase(watcher);
    if (!m_noticeContext)
        m_noticeContext = std::make_unique<QObject>();
    // What is in front now is read for the new watcher, and told.
    if (watching)
        askCatchUp();
}

void X11WindowState::watchChanges(std::function<void()> changed) {
    std::lock_guard lock(m_catchUpMutex);
    m_changeWatcher = std::move(changed);
    if (!m_noticeContext)
        m_noticeContext = std::make_unique<QObject>();
}

void X11WindowState::tellChange() {
    std::lock_guard lock(m_catchUpMutex);
    if (!m_changeWatcher || !m_noticeContext || m_changeNoticePending || m_stopping)
        return;
    m_changeNoticePending = true;
    QMetaObject::invokeMethod(
        m_noticeContext.get(),
        [this] {
            std::function<void()> watcher;
            {
                std::lock_guard lock(m_catchUpMutex);
                m_changeNoticePending = false;
                watcher = m_changeWatcher;
            }
            if (watcher)
                watcher();
        },
        Qt::QueuedConnection);
}

void X11WindowState::activeChanged() {
    // Under the state's lock, on any thread.
    std::lock_guard lock(m_catchUpMutex);
    askCatchUp();
}

void X11WindowState::askCatchUp() {
    // Read on the state's own thread, which may wait as long as another client holds the server;
    // only what it has read goes to the main thread. One pass at a time is queued.
    if (!m_noticeContext || m_stopping || m_catchUpQueued)
        return;
    m_catchUpQueued = true;
    if (!m_catchUpQueue)
        m_catchUpQueue = std::make_unique<SerialWorkerQueue>(QStringLiteral("X11 windows"));
    m_catchUpQueue->post([this] { catchUp(); });
}

void X11WindowState::catchUp() {
    {
        std::lock_guard lock(m_catchUpMutex);
        if (m_stopping)
            return;
        // A change told from now on is read by the next pass.
        m_catchUpQueued = false;
    }
    {
        std::lock_guard lock(m_mutex);
        if (m_connection && m_connection->isValid())
            update(Catch::arrived);
    }
    tellWatchers();
}

void X11WindowState::tellWatchers() {
    // The notice is queued to the main thread, where the watchers read `front`, or the state
    // through `use` like any caller.
    std::lock_guard lock(m_catchUpMutex);
    if (m_activeWatchers.empty() || !m_noticeContext || m_noticePending)
        return;
    m_noticePending = true;
    QMetaObject::invokeMethod(
        m_noticeContext.get(),
        [this] {
            std::vector<std::function<void()>> watchers;
            {
                std::lock_guard lock(m_catchUpMutex);
                m_noticePending = false;
                for (const auto& [key, watcher] : m_activeWatchers)
                    watchers.push_back(watcher);
            }
            for (const std::function<void()>& watcher : watchers)
                watcher();
        },
        Qt::QueuedConnection);
}

} // namespace corvane
