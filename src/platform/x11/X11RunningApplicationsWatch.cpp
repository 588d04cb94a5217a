// What the root window's notices tell the running applications, read without waiting: a notice
// sends the requests its reading needs, and their replies are taken on later socket activations or
// ticks. One round of reading at a time, so that the announcements keep the order of the notices;
// what is noted meanwhile is read by the next round, which reads the server anew.
#include "platform/x11/X11FactsRequest.h"
#include "platform/x11/X11LaterReplies.h"
#include "platform/x11/X11PidQuery.h"
#include "platform/x11/X11PropertyReply.h"
#include "platform/x11/X11RunningApplications.h"

#include <QSocketNotifier>

#include <algorithm>

namespace corvane {

namespace {

// The list can run long on a crowded desktop.
constexpr uint32_t mostClients = 65536;

xcb_window_t firstWindowIn(const xcb_get_property_reply_t* reply) {
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply) < 4)
        return XCB_WINDOW_NONE;
    return *static_cast<const uint32_t*>(xcb_get_property_value(reply));
}

} // namespace

void X11RunningApplications::note(const xcb_generic_event_t& event) {
    if (x11EventType(event) == XCB_UNMAP_NOTIFY) {
        mapOnceUnmapped(reinterpret_cast<const xcb_unmap_notify_event_t&>(event).window);
        return;
    }
    if (x11EventType(event) != XCB_PROPERTY_NOTIFY)
        return;
    const auto& notify = reinterpret_cast<const xcb_property_notify_event_t&>(event);
    const X11Connection& c = *m_connection;
    if (notify.window != c.root())
        return;
    m_clientsChanged |= notify.atom == c.atom(X11Atom::netClientList);
    m_activeChanged |= notify.atom == c.atom(X11Atom::netActiveWindow);
    m_desktopChanged |= notify.atom == c.atom(X11Atom::netCurrentDesktop);
}

void X11RunningApplications::noteQueuedEvents() {
    while (m_connection->isValid()) {
        X11Reply<xcb_generic_event_t> event(xcb_poll_for_queued_event(m_connection->raw()));
        if (!event)
            break;
        note(*event);
    }
}

void X11RunningApplications::readEvents() {
    X11Connection& c = *m_connection;
    while (c.isValid()) {
        X11Reply<xcb_generic_event_t> event(xcb_poll_for_event(c.raw()));
        if (!event)
            break;
        note(*event);
    }
    if (!c.isValid()) {
        // The server went away: nothing more will come, and no reply a round waits for.
        if (m_notifier)
            m_notifier->setEnabled(false);
        return;
    }
    m_replies->poll();
    noteQueuedEvents();
    handleNoted();
}

void X11RunningApplications::takeQueuedEvents() {
    noteQueuedEvents();
    if ((m_clientsChanged || m_activeChanged || m_desktopChanged) && !m_handlingScheduled) {
        m_handlingScheduled = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_handlingScheduled = false;
                handleNoted();
            },
            Qt::QueuedConnection);
    }
}

void X11RunningApplications::handleNoted() {
    while (!m_round && m_connection->isValid() && (m_clientsChanged || m_activeChanged || m_desktopChanged)) {
        Round round;
        round.clients = std::exchange(m_clientsChanged, false);
        const bool active = std::exchange(m_activeChanged, false) || round.clients;
        round.desktop = std::exchange(m_desktopChanged, false);
        if (!active) {
            Q_EMIT activeSpaceChanged();
            continue;
        }
        X11Connection& c = *m_connection;
        m_round = round;
        // Both questions share the round trip; the active window is read with the list because
        // the program in front may be one the list has just brought.
        if (round.clients) {
            m_replies->expect<xcb_get_property_reply_t>(
                xcb_get_property(c.raw(), 0, c.root(), c.atom(X11Atom::netClientList), XCB_ATOM_WINDOW, 0,
                                 mostClients)
                    .sequence,
                [this](const xcb_get_property_reply_t* list) {
                    if (!list)
                        return;
                    const auto* windows = static_cast<const xcb_window_t*>(xcb_get_property_value(list));
                    const int bytes = list->format == 32 ? xcb_get_property_value_length(list) : 0;
                    m_round->list.emplace(windows, windows + bytes / 4);
                });
        }
        const unsigned int sequence = askX11Property(c, c.root(), c.atom(X11Atom::netActiveWindow)).sequence;
        m_round->activeSequence = sequence;
        m_replies->expect<xcb_get_property_reply_t>(sequence, [this](const xcb_get_property_reply_t* active) {
            m_round->activeWindow = firstWindowIn(active);
            askOwners();
        });
    }
}

void X11RunningApplications::askOwners() {
    // The windows met for the first time: the list's new ones, and the active window when the
    // notice of its coming has not been read yet.
    std::vector<xcb_window_t> unknown;
    if (m_round->list)
        for (xcb_window_t window : *m_round->list)
            if (!m_windowPids.contains(window))
                unknown.push_back(window);
    const xcb_window_t active = m_round->activeWindow;
    if (active != XCB_WINDOW_NONE && !m_windowPids.contains(active) &&
        std::find(unknown.begin(), unknown.end(), active) == unknown.end())
        unknown.push_back(active);
    if (unknown.empty()) {
        settle({}, {});
        return;
    }
    askPidsLater(unknown, [this, unknown](std::vector<int32_t> pids) { settle(unknown, pids); });
}

void X11RunningApplications::settle(const std::vector<xcb_window_t>& asked,
                                    const std::vector<int32_t>& pids) {
    QHash<xcb_window_t, int32_t> fresh;
    for (size_t i = 0; i < asked.size(); ++i)
        fresh.insert(asked[i], pids[i]);
    // Told before the list is taken: a window that has just left it is still known by its process.
    const xcb_window_t active = m_round->activeWindow;
    const int32_t owner = active == XCB_WINDOW_NONE
                              ? 0
                              : (fresh.contains(active) ? fresh.value(active) : m_windowPids.value(active));
    const std::optional<int32_t> pid = owner > 0 ? std::optional<int32_t>(owner) : std::nullopt;
    if (m_round->list)
        takeClients(*m_round->list, fresh, true);
    keepFront(m_round->activeSequence, pid);
    const bool activated = pid != m_activePid;
    m_activePid = pid;
    if (!pid) {
        finishRound();
        return;
    }
    // The program in front is described before it is announced, so that naming it then (as the
    // source of a copy) is answered from what is kept; so are windows it has opened since.
    const std::vector<xcb_window_t> unread = unreadWindowsOf(*pid);
    const auto announce = [this, activated, pid = *pid] {
        if (activated)
            Q_EMIT applicationActivated(pid);
        finishRound();
    };
    if (unread.empty()) {
        announce();
        return;
    }
    auto reading = std::make_shared<X11FactsRequest>(*m_connection, unread,
                                                     std::vector<X11Facts>(unread.size(), describingFacts));
    // Taken once every answer is in, so the reading waits for nothing.
    m_replies->whenAllIn([this, reading, announce] {
        keepTraits(reading->take());
        announce();
    });
}

void X11RunningApplications::finishRound() {
    const bool desktop = m_round->desktop;
    m_round.reset();
    if (desktop)
        Q_EMIT activeSpaceChanged();
    // What the replies brought along, and what was noted meanwhile, is read by the next round.
    takeQueuedEvents();
}

void X11RunningApplications::askPidsLater(const std::vector<xcb_window_t>& windows,
                                          std::function<void(std::vector<int32_t>)> done) {
    struct Asking {
        std::vector<int32_t> pids;
        size_t unanswered = 0;
        std::function<void(std::vector<int32_t>)> done;
    };
    if (windows.empty()) {
        done({});
        return;
    }
    auto asking = std::make_shared<Asking>(
        Asking{std::vector<int32_t>(windows.size(), 0), windows.size(), std::move(done)});
    X11Connection& c = *m_connection;
    const auto answered = [asking](size_t i, int32_t pid) {
        asking->pids[i] = pid;
        if (--asking->unanswered == 0)
            asking->done(std::move(asking->pids));
    };
    // The window's own claim, where the server cannot name its process (no resource extension,
    // a remote client, a window gone meanwhile).
    const auto askClaim = [this, &c, answered](size_t i, xcb_window_t window) {
        m_replies->expect<xcb_get_property_reply_t>(
            askX11Property(c, window, c.atom(X11Atom::netWmPid)).sequence,
            [answered, i](const xcb_get_property_reply_t* claim) { answered(i, x11ClaimedPid(claim)); });
    };
    for (size_t i = 0; i < windows.size(); ++i) {
        if (!c.hasResourceExtension()) {
            askClaim(i, windows[i]);
            continue;
        }
        const xcb_res_client_id_spec_t spec{windows[i], XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID};
        m_replies->expect<xcb_res_query_client_ids_reply_t>(
            xcb_res_query_client_ids(c.raw(), 1, &spec).sequence,
            [answered, askClaim, i, window = windows[i]](const xcb_res_query_client_ids_reply_t* ids) {
                if (const int32_t pid = x11NamedPid(ids); pid > 0)
                    answered(i, pid);
                else
                    askClaim(i, window);
            });
    }
}

void X11RunningApplications::takeClients(const std::vector<xcb_window_t>& list,
                                         const QHash<xcb_window_t, int32_t>& fresh, bool announce) {
    m_clients = list;
    QHash<xcb_window_t, int32_t> kept;
    std::vector<int32_t> current;
    for (xcb_window_t window : m_clients) {
        const int32_t pid = m_windowPids.contains(window) ? m_windowPids.value(window) : fresh.value(window);
        kept.insert(window, pid);
        if (pid > 0 && std::find(current.begin(), current.end(), pid) == current.end())
            current.push_back(pid);
    }
    m_windowPids = std::move(kept);
    m_windowTraits.removeIf([this](QHash<xcb_window_t, X11WindowFacts>::iterator known) {
        return !m_windowPids.contains(known.key());
    });
    m_showOnUnmap.removeIf(
        [this](QHash<xcb_window_t, std::chrono::steady_clock::time_point>::iterator waiting) {
            return !m_windowPids.contains(waiting.key());
        });

    const std::vector<int32_t> previous = std::exchange(m_pids, current);
    if (!announce)
        return;
    for (int32_t pid : previous)
        if (std::find(current.begin(), current.end(), pid) == current.end())
            Q_EMIT applicationTerminated(pid);
    for (int32_t pid : current)
        if (std::find(previous.begin(), previous.end(), pid) == previous.end())
            Q_EMIT applicationLaunched(pid);
}

std::vector<xcb_window_t> X11RunningApplications::unreadWindowsOf(int32_t pid) const {
    std::vector<xcb_window_t> unread;
    for (xcb_window_t window : m_clients)
        if (m_windowPids.value(window) == pid && !m_windowTraits.contains(window))
            unread.push_back(window);
    return unread;
}

void X11RunningApplications::keepTraits(std::vector<X11WindowFacts> facts) {
    // A window that left the list while it was read is not kept.
    for (X11WindowFacts& f : facts)
        if (f.alive && m_windowPids.contains(f.window))
            m_windowTraits.insert(f.window, std::move(f));
}

} // namespace corvane
