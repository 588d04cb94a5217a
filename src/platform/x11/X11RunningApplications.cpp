#include "platform/x11/X11RunningApplications.h"

#include "platform/x11/X11LaterReplies.h"
#include "platform/x11/X11PropertyReply.h"
#include "platform/x11/X11WindowFacts.h"

#include <QSocketNotifier>

#include <algorithm>
#include <span>

namespace corvane {

X11RunningApplications::X11RunningApplications(Scheduler& scheduler, QByteArray displayName)
    : m_connection(std::make_unique<X11Connection>(displayName)) {
    if (!m_connection->isValid())
        return;
    X11Connection& c = *m_connection;
    m_replies = std::make_unique<X11LaterReplies>(c.raw(), scheduler);
    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(c.raw(), c.root(), XCB_CW_EVENT_MASK, &mask);
    c.flush();
    m_notifier = new QSocketNotifier(xcb_get_file_descriptor(c.raw()), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &X11RunningApplications::readEvents);
    // Read at once, once: whoever builds us asks what runs straight after. Everything later is
    // read as notices ask, without waiting.
    if (const std::optional<X11Property> list =
            c.property(c.root(), c.atom(X11Atom::netClientList), XCB_ATOM_WINDOW)) {
        const std::vector<xcb_window_t> windows = list->values32();
        const std::vector<int32_t> pids = readWindowPids(c, windows);
        QHash<xcb_window_t, int32_t> fresh;
        for (size_t i = 0; i < windows.size(); ++i)
            fresh.insert(windows[i], pids[i]);
        takeClients(windows, fresh, false);
    }
    m_activePid = readOwnerNow(c.rootValue(X11Atom::netActiveWindow).value_or(XCB_WINDOW_NONE));
    keepFront(std::nullopt, m_activePid);
    takeQueuedEvents();
}

X11RunningApplications::~X11RunningApplications() = default;

std::optional<int32_t> X11RunningApplications::readOwnerNow(xcb_window_t window) {
    if (window == XCB_WINDOW_NONE)
        return std::nullopt;
    const int32_t owner = m_windowPids.contains(window) ? m_windowPids.value(window)
                                                        : readWindowPids(*m_connection, {window}).front();
    if (owner <= 0)
        return std::nullopt;
    return owner;
}

void X11RunningApplications::keepFront(std::optional<unsigned int> sequence, std::optional<int32_t> pid) {
    // The server answers in the order it was asked: an answer to an earlier request is older.
    if (sequence && m_frontSequence && static_cast<int>(*sequence - *m_frontSequence) < 0)
        return;
    m_frontSequence = sequence;
    m_front = pid;
}

std::vector<RunningApplication> X11RunningApplications::describe(const std::vector<int32_t>& pids) {
    QHash<int32_t, size_t> slots;
    for (size_t i = 0; i < pids.size(); ++i)
        slots.insert(pids[i], i);
    std::vector<xcb_window_t> windows;
    for (xcb_window_t window : m_clients)
        if (slots.contains(m_windowPids.value(window)))
            windows.push_back(window);

    // The windows met for the first time, in one round trip.
    std::vector<xcb_window_t> unread;
    for (xcb_window_t window : windows)
        if (!m_windowTraits.contains(window))
            unread.push_back(window);
    keepTraits(readWindowFacts(*m_connection, unread, describingFacts));

    std::vector<RunningApplication> apps(pids.size());
    std::vector<std::optional<X11ProgramIdentity>> identities(pids.size());
    for (xcb_window_t window : windows) {
        const auto traits = m_windowTraits.constFind(window);
        if (traits == m_windowTraits.constEnd())
            continue; // gone meanwhile
        const X11WindowFacts& f = *traits;
        const size_t i = slots.value(m_windowPids.value(f.window));
        // The first window in client-list order names the program.
        if (!identities[i])
            identities[i] = m_identities.identify(f);
        apps[i].regular |= f.kind == X11WindowKind::normal || f.kind == X11WindowKind::dialog;
    }
    for (size_t i = 0; i < pids.size(); ++i) {
        RunningApplication& app = apps[i];
        app.pid = pids[i];
        if (identities[i]) {
            app.bundleID = identities[i]->bundleID;
            app.localizedName = identities[i]->entryName.value_or(identities[i]->className);
        }
        if (app.localizedName.isEmpty())
            app.localizedName = X11ProgramIdentities::processName(app.pid);
        app.isHidden = m_hidden.contains(app.pid);
    }
    takeQueuedEvents();
    return apps;
}

std::optional<RunningApplication> X11RunningApplications::application(int32_t pid) {
    if (pid <= 0)
        return std::nullopt;
    if (std::find(m_pids.begin(), m_pids.end(), pid) == m_pids.end()) {
        const std::vector<int32_t> learnt = learnListedPrograms();
        if (std::find(learnt.begin(), learnt.end(), pid) == learnt.end())
            return std::nullopt;
    }
    return describe({pid}).front();
}

std::vector<int32_t> X11RunningApplications::learnListedPrograms() {
    // A window is listed as soon as its program maps it, while the notices of the client list
    // that bring its program may still be being read: asked for it then, the list is read now.
    // The notices still announce the program when they come.
    if (!m_connection || !m_connection->isValid())
        return {};
    // The notices already on the socket are noted, and handled later, never inside this call.
    while (m_connection->isValid()) {
        X11Reply<xcb_generic_event_t> event(xcb_poll_for_event(m_connection->raw()));
        if (!event)
            break;
        note(*event);
    }
    std::vector<int32_t> learnt;
    if (m_round || m_clientsChanged) {
        X11Connection& c = *m_connection;
        const std::optional<X11Property> list =
            c.property(c.root(), c.atom(X11Atom::netClientList), XCB_ATOM_WINDOW);
        std::vector<xcb_window_t> unknown;
        if (list)
            for (xcb_window_t window : list->values32())
                if (!m_windowPids.contains(window))
                    unknown.push_back(window);
        const std::vector<int32_t> pids = readWindowPids(c, unknown);
        for (size_t i = 0; i < unknown.size(); ++i) {
            m_windowPids.insert(unknown[i], pids[i]);
            if (std::find(m_clients.begin(), m_clients.end(), unknown[i]) == m_clients.end())
                m_clients.push_back(unknown[i]);
            if (pids[i] > 0 && std::find(learnt.begin(), learnt.end(), pids[i]) == learnt.end())
                learnt.push_back(pids[i]);
        }
    }
    takeQueuedEvents();
    return learnt;
}

std::vector<RunningApplication> X11RunningApplications::runningApplications() {
    return describe(std::vector<int32_t>(m_pids));
}

std::optional<int32_t> X11RunningApplications::frontmostApplicationPID() {
    // Asked afresh: the notification of the change may still be on its way to us, and a caller
    // acting on the front window right after activating one must see it.
    if (!m_connection || !m_connection->isValid())
        return m_front;
    X11Connection& c = *m_connection;
    const xcb_get_property_cookie_t cookie = askX11Property(c, c.root(), c.atom(X11Atom::netActiveWindow));
    const X11PropertyReply reply = takeX11Property(c, cookie);
    const std::span<const uint32_t> value = values32(reply);
    const xcb_window_t active = value.empty() ? xcb_window_t(XCB_WINDOW_NONE) : value.front();
    takeQueuedEvents();
    const std::optional<int32_t> pid = readOwnerNow(active);
    takeQueuedEvents();
    keepFront(cookie.sequence, pid);
    return pid;
}

std::optional<int32_t> X11RunningApplications::reportedFrontmostApplicationPID() {
    // Take in what is on the socket already, so an activation whose answers are in before the
    // caller's own event is counted; nothing is waited for.
    if (m_connection && m_connection->isValid())
        readEvents();
    return m_front;
}

bool X11RunningApplications::activate(int32_t pid) {
    if (!m_connection || !m_connection->isValid())
        return false;
    // The stacking list runs bottom to top: the last window of the program is its topmost.
    const std::vector<uint32_t> stacking = m_connection->rootValues(X11Atom::netClientListStacking);
    for (auto it = stacking.rbegin(); it != stacking.rend(); ++it) {
        const auto owner = m_windowPids.constFind(*it);
        if (owner == m_windowPids.constEnd() || owner.value() != pid)
            continue;
        constexpr uint32_t sourcePager = 2;
        const uint32_t active = m_connection->rootValue(X11Atom::netActiveWindow).value_or(XCB_WINDOW_NONE);
        m_connection->sendToRoot(*it, X11Atom::netActiveWindow,
                                 {sourcePager, m_connection->serverTime(), active, 0, 0});
        m_connection->flush();
        return true;
    }
    return false;
}

void X11RunningApplications::hide(int32_t pid) {
    if (!m_connection || !m_connection->isValid() || pid <= 0)
        return;
    std::vector<xcb_window_t> owned;
    for (xcb_window_t window : m_clients)
        if (m_windowPids.value(window) == pid)
            owned.push_back(window);
    Hidden& hidden = m_hidden[pid];
    std::vector<xcb_window_t>& minimised = hidden.windows;
    constexpr uint32_t iconicState = 3;
    for (const X11WindowFacts& f : readWindowFacts(*m_connection, owned, X11Facts(X11Fact::state))) {
        // A window still waiting to be shown again is ours to keep hidden: it stays minimised.
        if (m_showOnUnmap.remove(f.window) > 0) {
            stopWatching(f.window);
            if (f.alive && std::find(minimised.begin(), minimised.end(), f.window) == minimised.end())
                minimised.push_back(f.window);
            continue;
        }
        // Windows the user minimised already stay minimised when the program is shown again.
        if (!f.alive || f.hidden)
            continue;
        if (f.kind != X11WindowKind::normal && f.kind != X11WindowKind::dialog)
            continue;
        if (std::find(minimised.begin(), minimised.end(), f.window) != minimised.end())
            continue;
        m_connection->sendToRoot(f.window, X11Atom::wmChangeState, {iconicState, 0, 0, 0, 0});
        minimised.push_back(f.window);
    }
    m_connection->flush();
    takeQueuedEvents();
    if (minimised.empty()) {
        m_hidden.remove(pid);
        return;
    }
    hidden.at = std::chrono::steady_clock::now();
    Q_EMIT applicationHidden(pid);
}

void X11RunningApplications::unhide(int32_t pid) {
    const auto it = m_hidden.find(pid);
    if (it == m_hidden.end())
        return;
    const Hidden hidden = std::move(it.value());
    m_hidden.erase(it);
    const std::vector<xcb_window_t>& windows = hidden.windows;
    const auto now = std::chrono::steady_clock::now();
    // Hidden a moment ago: the window manager may not have minimised the windows yet.
    const bool hiddenJustNow = now - hidden.at <= minimisingPatience;
    if (!m_connection || !m_connection->isValid())
        return;
    // Mapping an iconic client asks the window manager to restore it, but only once the window
    // is unmapped: a manager marks a window hidden before it unmaps it (openbox a moment before),
    // and may not have come to the request to minimise it at all yet; a map sent before the unmap
    // does nothing. Such a window is mapped when its unmap arrives. The unmap is listened for
    // before the window is looked at, so none falls between the two.
    xcb_connection_t* raw = m_connection->raw();
    const uint32_t watch = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    std::vector<xcb_get_window_attributes_cookie_t> attributes;
    for (xcb_window_t window : windows) {
        xcb_change_window_attributes(raw, window, XCB_CW_EVENT_MASK, &watch);
        attributes.push_back(xcb_get_window_attributes(raw, window));
    }
    const std::vector<X11WindowFacts> facts =
        readWindowFacts(*m_connection, windows, X11Facts(X11Fact::state));
    for (size_t i = 0; i < windows.size(); ++i) {
        X11Reply<xcb_get_window_attributes_reply_t> reply(
            xcb_get_window_attributes_reply(raw, attributes[i], nullptr));
        if (!reply || !facts[i].alive)
            continue; // gone meanwhile
        if (reply->map_state == XCB_MAP_STATE_UNMAPPED) {
            stopWatching(windows[i]);
            xcb_map_window(raw, windows[i]);
        } else if (facts[i].hidden || hiddenJustNow) {
            m_showOnUnmap.insert(windows[i], now);
        } else {
            stopWatching(windows[i]); // shown again meanwhile
        }
    }
    m_connection->flush();
    takeQueuedEvents();
    Q_EMIT applicationUnhidden(pid);
}

void X11RunningApplications::mapOnceUnmapped(xcb_window_t window) {
    const auto waiting = m_showOnUnmap.constFind(window);
    if (waiting == m_showOnUnmap.constEnd())
        return;
    // A manager that keeps minimised windows mapped never unmaps them: an unmap long after the
    // request is not the one waited for, but the program's or the user's own.
    const bool inTime = std::chrono::steady_clock::now() - waiting.value() <= minimisingPatience;
    m_showOnUnmap.erase(waiting);
    stopWatching(window);
    if (inTime)
        xcb_map_window(m_connection->raw(), window);
    m_connection->flush();
}

void X11RunningApplications::stopWatching(xcb_window_t window) {
    const uint32_t none = XCB_EVENT_MASK_NO_EVENT;
    xcb_change_window_attributes(m_connection->raw(), window, XCB_CW_EVENT_MASK, &none);
}

} // namespace corvane
