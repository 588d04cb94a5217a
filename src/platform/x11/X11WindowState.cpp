/*
 * Keeps a copy of the window manager's client windows on one X connection and brings it up to date
 * only when a user asks, from the events the server sent meanwhile. Events never read the server
 * themselves: they mark root properties or groups of a window's facts stale, or a window's parent
 * tree unknown, and update() then reads all of that in batched round trips. Configure notices of
 * followed windows, and of their frames, move the client rectangle in place without a read. On the
 * main thread a socket notifier takes events in between uses, but only when it can take m_mutex
 * without waiting. A never-mapped probe window asks the window manager for its usual frame
 * extents, and its answers are counted against the questions asked.
 */
#include "platform/x11/X11WindowState.h"

#include "platform/x11/X11FactsRequest.h"
#include "platform/x11/X11PropertyReply.h"
#include "runtime/WorkerQueue.h"

#include <QCoreApplication>
#include <QSet>
#include <QSocketNotifier>
#include <QThread>

#include <poll.h>

#include <algorithm>

namespace corvane {

namespace {

// Clients are watched for map, unmap, configure, destroy and reparent notices and for property
// changes; frames are watched only for the structure notices that tell of their moves.
constexpr uint32_t kClientEvents = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE;
constexpr uint32_t kFrameEvents = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
constexpr uint32_t kNoEvents = 0;
// A window just listed has nothing read yet, so every group starts stale.
constexpr X11Facts kEverything = allX11Facts;

void selectEvents(xcb_connection_t* x, xcb_window_t window, uint32_t mask) {
    // Unchecked: a window that is gone answers with an error event, which is dropped.
    xcb_change_window_attributes(x, window, XCB_CW_EVENT_MASK, &mask);
}

// Copies the groups that were read from `fresh` into `held`.
void takeFacts(X11WindowFacts& held, const X11WindowFacts& fresh, X11Facts read) {
    // Only the groups named in `read` overwrite what is held; the other groups keep the values of
    // earlier reads.
    if (read & X11Fact::viewable)
        held.viewable = fresh.viewable;
    if (read & X11Fact::frame) {
        held.client = fresh.client;
        held.inParent = fresh.inParent;
        held.frameExtents = fresh.frameExtents;
        held.clientShadows = fresh.clientShadows;
    }
    if (read & X11Fact::title) {
        held.title = fresh.title;
        held.legacyTitle = fresh.legacyTitle;
    }
    if (read & X11Fact::state) {
        held.hidden = fresh.hidden;
        held.fullscreen = fresh.fullscreen;
        held.maximized = fresh.maximized;
        held.kind = fresh.kind;
        held.transient = fresh.transient;
    }
    if (read & X11Fact::placement) {
        held.desktop = fresh.desktop;
        held.opacity = fresh.opacity;
    }
    if (read & X11Fact::identity) {
        held.wmClass = fresh.wmClass;
        held.applicationID = fresh.applicationID;
    }
    if (read & X11Fact::pid)
        held.pid = fresh.pid;
    // A window that was read at all was alive then, whatever groups were asked.
    held.window = fresh.window;
    held.alive = true;
}

} // namespace

// The connection is opened here, so a state built on the main thread also gets its notifier there.
X11WindowState::X11WindowState(QByteArray displayName)
    : m_displayName(std::move(displayName)), m_pixelRatio(primaryScreenPixelRatio()) {
    open();
}

X11WindowState::~X11WindowState() {
    {
        std::lock_guard lock(m_catchUpMutex);
        m_stopping = true;
    }
    // Waits for a pass under way; the passes still queued do nothing.
    m_catchUpQueue.reset();
}

// A new connection knows none of the old one's windows, frames or probe, so everything held is
// dropped and every root property marked stale. Counting the questions asked so far as answered
// keeps the count of answers level with the count of questions, since the old probe can no longer
// be answered.
void X11WindowState::open() {
    m_connection = std::make_unique<X11Connection>(m_displayName);
    m_held = X11HeldWindows{};
    m_clientOfFrame.clear();
    m_stale.clear();
    m_unknownTrees.clear();
    m_clientsStale = m_stackingStale = m_activeStale = m_desktopStale = true;
    m_probe = XCB_WINDOW_NONE;
    m_answers = m_questions;
    if (!m_connection->isValid())
        return;
    // Root property changes are what tell of new or closed clients, of restacking, of the active
    // window and of the current desktop.
    selectEvents(m_connection->raw(), m_connection->root(), XCB_EVENT_MASK_PROPERTY_CHANGE);
    watchConnection();
}

void X11WindowState::watchConnection() {
    // Between uses, events are taken in as they come so that they never pile up unread. Only
    // where the connection was opened on the thread with the event loop.
    QCoreApplication* app = QCoreApplication::instance();
    // A socket notifier needs the event loop of the thread that built it.
    if (!app || QThread::currentThread() != app->thread())
        return;
    m_notifier = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(m_connection->raw()),
                                                   QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [this] {
        // A user holding the state takes the events in itself.
        std::unique_lock lock(m_mutex, std::try_to_lock);
        if (!lock.owns_lock())
            return;
        // Reading the socket here keeps the connection's buffers from growing while nobody asks
        // for the state.
        if (m_connection->isValid())
            takeEvents(true);
        // A connection the server closed stays readable: nothing more will come on it.
        if (!m_connection->isValid())
            m_notifier->setEnabled(false);
    });
}

// The order matters: events are taken in first, the root is read next because listing clients adds
// new windows to the stale and unknown-tree sets, and those sets are then read in the same pass.
X11HeldWindows& X11WindowState::update(Catch catchUp) {
    // A display that was not there yet is tried again; one that closed our connection is gone.
    if (!m_connection->isValid() && !m_notifier)
        open();
    // A null connection in the held windows tells every user that there is nothing to read.
    if (!m_connection->isValid()) {
        m_held.connection = nullptr;
        return m_held;
    }
    m_held.connection = m_connection.get();
    xcb_connection_t* x = m_connection->raw();
    if (catchUp == Catch::settled) {
        // Every event the server sent before it answers is on the connection by then.
        std::free(xcb_get_input_focus_reply(x, xcb_get_input_focus(x), nullptr));
    }
    // Reads the socket too, so events that came since the last use are taken in before anything is
    // read.
    takeEvents(true);
    if (m_clientsStale || m_stackingStale || m_activeStale || m_desktopStale)
        readRoot();
    readStaleWindows();
    // The set is emptied before the trees are read; a window put in it again later is read in the
    // next pass.
    if (!m_unknownTrees.isEmpty()) {
        const std::vector<xcb_window_t> unknown(m_unknownTrees.cbegin(), m_unknownTrees.cend());
        m_unknownTrees.clear();
        readTrees(unknown);
    }
    // Indexed after the window reads, since a pid that was read marks the index stale.
    if (m_processesStale)
        indexProcesses();
    // What came in during the reads is taken in now; what it changed is read next time.
    takeEvents(false);
    keepFront();
    return m_held;
}

// Events that come while waiting for the time are handed to takeEvent, so none of them is lost.
// Without a connection the answer is XCB_CURRENT_TIME.
xcb_timestamp_t X11WindowState::serverTime(X11HeldWindows& held) {
    if (!held.connection)
        return XCB_CURRENT_TIME;
    return held.connection->serverTime([this](const xcb_generic_event_t& event) { takeEvent(event); });
}

// Returns the number of this question; an answer counts once m_answers reaches it. A question
// asked without a connection still gets a number, but nothing will answer it.
uint64_t X11WindowState::askWindowManager(X11HeldWindows& held) {
    if (!held.connection)
        return ++m_questions;
    X11Connection& c = *held.connection;
    xcb_connection_t* x = c.raw();
    if (m_probe == XCB_WINDOW_NONE) {
        // Never mapped: the window manager answers about it without managing it.
        m_probe = xcb_generate_id(x);
        const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
        // One pixel, just off screen, made once for each connection; open() forgets it together
        // with the old connection.
        xcb_create_window(x, XCB_COPY_FROM_PARENT, m_probe, c.root(), -1, -1, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
    }
    askFrameExtents(held, m_probe);
    return ++m_questions;
}

void X11WindowState::askFrameExtents(X11HeldWindows& held, xcb_window_t window) {
    if (!held.connection || window == XCB_WINDOW_NONE)
        return;
    // The EWMH request asks the window manager to set _NET_FRAME_EXTENTS on the window; the data
    // words are zero.
    held.connection->sendToRoot(window, X11Atom::netRequestFrameExtents, {0, 0, 0, 0, 0});
    // Flushed so the request goes out now rather than with whatever is sent next.
    held.connection->flush();
}

// Nothing is told until at least one answer has come. With the four values {4, 4, 30, 4} the
// margins are left 4, top 30, right 4, bottom 4.
std::optional<QMargins> X11WindowState::usualFrameExtents(X11HeldWindows& held) {
    if (!held.connection || m_probe == XCB_WINDOW_NONE || m_answers == 0)
        return std::nullopt;
    X11Connection& c = *held.connection;
    const std::optional<X11Property> extents =
        c.property(m_probe, c.atom(X11Atom::netFrameExtents), XCB_ATOM_CARDINAL);
    const std::vector<uint32_t> v = extents ? extents->values32() : std::vector<uint32_t>{};
    if (v.size() < 4)
        return std::nullopt;
    // Stored as left, right, top, bottom.
    return QMargins(static_cast<int>(v[0]), static_cast<int>(v[2]), static_cast<int>(v[1]),
                    static_cast<int>(v[3]));
}

// A deleted extents property is not counted as an answer.
void X11WindowState::answerCame(const xcb_property_notify_event_t& event) {
    // Some window managers write more than the extents at each answer.
    if (event.atom == m_connection->atom(X11Atom::netFrameExtents) && event.state == XCB_PROPERTY_NEW_VALUE)
        ++m_answers;
}

// The mutex is held only to read the descriptor, so other threads can use the state while this
// thread polls. With `until` 25 ms away the poll waits 10 ms; with `until` already past it returns
// at once.
void X11WindowState::awaitEvents(std::chrono::steady_clock::time_point until) {
    int fd = -1;
    {
        std::lock_guard lock(m_mutex);
        if (!m_connection->isValid())
            return;
        fd = xcb_get_file_descriptor(m_connection->raw());
    }
    using namespace std::chrono;
    // Short: events another thread took in meanwhile leave the socket quiet.
    constexpr milliseconds longest(10);
    const milliseconds left = duration_cast<milliseconds>(until - steady_clock::now());
    pollfd waiting{fd, POLLIN, 0};
    ::poll(&waiting, 1, static_cast<int>(std::clamp(left, milliseconds(0), longest).count()));
}

// With readSocket false only the events xcb already holds are taken, and the socket is not read.
// Each event is freed as its handler returns.
void X11WindowState::takeEvents(bool readSocket) {
    xcb_connection_t* x = m_connection->raw();
    while (xcb_generic_event_t* event = readSocket ? xcb_poll_for_event(x) : xcb_poll_for_queued_event(x)) {
        X11Reply<xcb_generic_event_t> owned(event);
        takeEvent(*event);
    }
}

std::optional<uint64_t> X11WindowState::changeCount() {
    // Never waits for another user: while one holds the state, the count cannot be told.
    std::unique_lock lock(m_mutex, std::try_to_lock);
    if (!lock.owns_lock() || !m_connection || !m_connection->isValid())
        return std::nullopt;
    takeEvents(true);
    return m_changes;
}

// Every event counts as a change, including errors and events of no interest, so the count only
// grows.
void X11WindowState::takeEvent(const xcb_generic_event_t& event) {
    ++m_changes;
    tellChange();
    switch (x11EventType(event)) {
    case XCB_PROPERTY_NOTIFY: {
        const auto& e = reinterpret_cast<const xcb_property_notify_event_t&>(event);
        // The probe is never a held client, so its property changes are answers and not window
        // changes.
        if (e.window == m_connection->root())
            rootChanged(e.atom);
        else if (e.window == m_probe)
            answerCame(e);
        else
            windowChanged(e.window, e.atom);
        break;
    }
    case XCB_CONFIGURE_NOTIFY:
        configured(reinterpret_cast<const xcb_configure_notify_event_t&>(event));
        break;
    case XCB_MAP_NOTIFY:
    case XCB_UNMAP_NOTIFY: {
        // Both carry the window in the same place.
        const xcb_window_t window = reinterpret_cast<const xcb_map_notify_event_t&>(event).window;
        // A map notice may name a client or, since frames are watched for structure, its frame;
        // either way the client's visibility is read again.
        const xcb_window_t client = m_held.windows.contains(window) ? window : m_clientOfFrame.value(window);
        if (auto held = m_held.windows.find(client); held != m_held.windows.end())
            markStale(held, X11Fact::viewable);
        break;
    }
    case XCB_DESTROY_NOTIFY: {
        const xcb_window_t window = reinterpret_cast<const xcb_destroy_notify_event_t&>(event).window;
        // A destroyed client is forgotten. A destroyed frame leaves its client held but unframed,
        // so its tree, frame and visibility are read again.
        if (m_held.windows.contains(window)) {
            forget(window);
        } else if (const xcb_window_t client = m_clientOfFrame.take(window)) {
            if (auto held = m_held.windows.find(client); held != m_held.windows.end()) {
                held->treeKnown = held->followed = false;
                held->frame = XCB_WINDOW_NONE;
                m_unknownTrees.insert(client);
                markStale(held, X11Facts(X11Fact::frame) | X11Fact::viewable);
            }
        }
        break;
    }
    // A reparent means the window manager framed or unframed the client: the old frame is let go
    // and the new parent is looked up in the next pass.
    case XCB_REPARENT_NOTIFY: {
        const xcb_window_t window = reinterpret_cast<const xcb_reparent_notify_event_t&>(event).window;
        if (auto held = m_held.windows.find(window); held != m_held.windows.end()) {
            unfollowFrame(window);
            held->treeKnown = false;
            m_unknownTrees.insert(window);
            markStale(held, X11Facts(X11Fact::frame) | X11Fact::viewable);
        }
        break;
    }
    default:
        // Errors of requests about windows that have gone meanwhile, and events of no interest.
        break;
    }
}

// Any other root property change is ignored.
void X11WindowState::rootChanged(xcb_atom_t property) {
    const X11Connection& c = *m_connection;
    if (property == c.atom(X11Atom::netClientList))
        m_clientsStale = true;
    else if (property == c.atom(X11Atom::netClientListStacking)) {
        m_stackingStale = true;
        // The window on top counts as the one used last.
        activeChanged();
    } else if (property == c.atom(X11Atom::netActiveWindow)) {
        m_activeStale = true;
        activeChanged();
    } else if (property == c.atom(X11Atom::netCurrentDesktop))
        m_desktopStale = true;
}

// Changes of windows not held are ignored. Each property marks only the group it belongs to, so
// the next pass reads only that group.
void X11WindowState::windowChanged(xcb_window_t window, xcb_atom_t property) {
    const auto held = m_held.windows.find(window);
    if (held == m_held.windows.end())
        return;
    const X11Connection& c = *m_connection;
    const auto is = [&](X11Atom atom) { return property == c.atom(atom); };
    if (is(X11Atom::netWmName) || property == XCB_ATOM_WM_NAME)
        markStale(held, X11Fact::title);
    else if (is(X11Atom::netWmState) || is(X11Atom::netWmWindowType) ||
             property == XCB_ATOM_WM_TRANSIENT_FOR) {
        markStale(held, X11Fact::state);
        activeChanged();
    } else if (is(X11Atom::netWmDesktop) || is(X11Atom::netWmWindowOpacity))
        markStale(held, X11Fact::placement);
    else if (is(X11Atom::netFrameExtents) || is(X11Atom::gtkFrameExtents))
        markStale(held, X11Fact::frame);
    else if (property == XCB_ATOM_WM_CLASS || is(X11Atom::gtkApplicationId) ||
             is(X11Atom::kdeNetWmDesktopFile))
        markStale(held, X11Fact::identity);
    else if (is(X11Atom::netWmPid))
        markStale(held, X11Fact::pid);
}

// The top bit of response_type marks a notice that was sent by a client rather than by the server.
// The origin is taken inside the border: x 10 with border 2 gives 12.
void X11WindowState::configured(const xcb_configure_notify_event_t& e) {
    // Window managers send a made-up notice in root coordinates when they move a frame; the real
    // notices of the client and of its frame tell the same, and more, where both are followed.
    const bool madeUp = (e.response_type & 0x80) != 0;
    const QPoint origin(e.x + e.border_width, e.y + e.border_width);
    if (auto held = m_held.windows.find(e.window); held != m_held.windows.end()) {
        // A client whose frame is not followed cannot be placed from the notice alone, so its
        // frame group is read again.
        if (!held->followed) {
            markStale(held, X11Fact::frame);
            return;
        }
        if (madeUp)
            return;
        // A real notice of the client gives its place within the frame. With the frame at (100,
        // 50) and the client at (4, 30) within it, the client is at (104, 80).
        held->facts.inParent = origin;
        held->facts.client = QRect(held->frameOrigin + origin, QSize(e.width, e.height));
        return;
    }
    // Otherwise the notice may be of a followed frame: the frame moves and the client moves with
    // it.
    const xcb_window_t client = m_clientOfFrame.value(e.window);
    if (madeUp || client == XCB_WINDOW_NONE)
        return;
    if (auto held = m_held.windows.find(client); held != m_held.windows.end() && held->followed) {
        held->frameOrigin = origin;
        held->facts.client.moveTopLeft(origin + held->facts.inParent);
    }
}

// All four requests go out before any reply is taken, so the stale properties cost one round trip.
// The flags are cleared before the replies are taken, so a change that comes during the read marks
// its property stale again.
void X11WindowState::readRoot() {
    X11Connection& c = *m_connection;
    const auto ask = [&](bool stale, X11Atom atom) {
        return stale ? std::optional(askX11Property(c, c.root(), c.atom(atom))) : std::nullopt;
    };
    const auto take = [&](std::optional<xcb_get_property_cookie_t> cookie) {
        const X11PropertyReply reply = takeX11Property(c, *cookie);
        const std::span<const uint32_t> values = values32(reply);
        return std::vector<uint32_t>(values.begin(), values.end());
    };
    const auto clients = ask(m_clientsStale, X11Atom::netClientList);
    const auto stacking = ask(m_stackingStale, X11Atom::netClientListStacking);
    const auto active = ask(m_activeStale, X11Atom::netActiveWindow);
    const auto desktop = ask(m_desktopStale, X11Atom::netCurrentDesktop);
    m_clientsStale = m_stackingStale = m_activeStale = m_desktopStale = false;
    if (clients)
        listClients(take(clients));
    if (stacking)
        m_held.stacking = take(stacking);
    if (active) {
        const std::vector<uint32_t> values = take(active);
        // An empty reply means no window is active.
        m_held.active = values.empty() ? xcb_window_t(XCB_WINDOW_NONE) : values.front();
    }
    if (desktop) {
        const std::vector<uint32_t> values = take(desktop);
        m_held.currentDesktop = values.empty() ? std::nullopt : std::optional(values.front());
    }
}

// A window that left the list is forgotten and no longer watched. A listed window already held is
// skipped, so a duplicate in the list is added only once.
void X11WindowState::listClients(const std::vector<xcb_window_t>& clients) {
    const QSet<xcb_window_t> listed(clients.begin(), clients.end());
    std::vector<xcb_window_t> gone;
    for (auto it = m_held.windows.cbegin(); it != m_held.windows.cend(); ++it)
        if (!listed.contains(it.key()))
            gone.push_back(it.key());
    for (xcb_window_t window : gone) {
        forget(window);
        selectEvents(m_connection->raw(), window, kNoEvents);
    }
    for (xcb_window_t window : clients) {
        if (m_held.windows.contains(window))
            continue;
        // Watched before it is read: whatever changes after the read is told.
        selectEvents(m_connection->raw(), window, kClientEvents);
        X11HeldWindow& held = m_held.windows[window];
        held.facts.window = window;
        held.stale = kEverything;
        m_stale.insert(window);
        m_unknownTrees.insert(window);
    }
    m_held.clients = clients;
    m_processesStale = true;
}

// Windows whose facts are not held are left out; windows that share a pid share one list.
void X11WindowState::indexProcesses() {
    m_processesStale = false;
    m_held.clientsOfProcess.clear();
    for (xcb_window_t window : m_held.clients)
        if (const X11WindowFacts* f = m_held.facts(window))
            m_held.clientsOfProcess[f->pid].push_back(window);
}

// Stale marks are cleared before the read, so a change told during the read marks the window
// again. All stale windows are read in one request, each window with its own groups.
void X11WindowState::readStaleWindows() {
    std::vector<xcb_window_t> windows;
    std::vector<X11Facts> which;
    for (xcb_window_t window : std::as_const(m_stale)) {
        const auto it = m_held.windows.find(window);
        if (it == m_held.windows.end() || !it->stale)
            continue;
        X11Facts asked = it->stale;
        // A window without a UTF-8 title is asked for its legacy name in the same round trip.
        if ((asked & X11Fact::title) && it->facts.legacyTitle)
            asked |= X11Fact::legacyTitle;
        windows.push_back(window);
        which.push_back(asked);
        it->stale = {};
    }
    m_stale.clear();
    if (windows.empty())
        return;
    // The replies come back in the order of `windows`, so read[i] and which[i] belong to
    // windows[i].
    const std::vector<X11WindowFacts> read = X11FactsRequest(*m_connection, windows, which).take();
    for (size_t i = 0; i < windows.size(); ++i) {
        const auto held = m_held.windows.find(windows[i]);
        if (held == m_held.windows.end())
            continue;
        // Left as gone here; if the client list still names it, the next listing adds it again.
        if (!read[i].alive) {
            // Gone: it leaves the client list soon, and is read again should it stay there.
            forget(windows[i]);
            continue;
        }
        takeFacts(held->facts, read[i], which[i]);
        // A new identity or pid read makes X11WindowList look up the owner's name again.
        if (which[i] & (X11Facts(X11Fact::identity) | X11Fact::pid))
            ++held->identityVersion;
        m_processesStale = m_processesStale || (which[i] & X11Fact::pid);
        // For a followed window the frame's origin is the client's place less its place in the
        // frame: (104, 80) less (4, 30) gives (100, 50).
        if ((which[i] & X11Fact::frame) && held->followed)
            held->frameOrigin = held->facts.client.topLeft() - held->facts.inParent;
    }
}

// Two batches of round trips: the parents of all windows first, then the parent and geometry of
// every parent that is not the root. A client whose parent is the root is followed directly; one
// inside a frame is followed only where that frame is itself a child of the root.
void X11WindowState::readTrees(const std::vector<xcb_window_t>& windows) {
    X11Connection& c = *m_connection;
    xcb_connection_t* x = c.raw();
    std::vector<xcb_query_tree_cookie_t> cookies;
    for (xcb_window_t window : windows)
        cookies.push_back(xcb_query_tree(x, window));
    std::vector<std::pair<xcb_window_t, xcb_window_t>> framed; // client, parent
    for (size_t i = 0; i < windows.size(); ++i) {
        X11Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(x, cookies[i], nullptr));
        auto held = m_held.windows.find(windows[i]);
        if (held == m_held.windows.end() || !tree)
            continue;
        held->treeKnown = true;
        held->followed = tree->parent == c.root();
        held->frame = XCB_WINDOW_NONE;
        held->frameOrigin = QPoint();
        if (held->followed) {
            held->facts.client.moveTopLeft(held->facts.inParent);
        } else {
            // The frame is watched before its place is read, so that no move of it goes untold.
            selectEvents(x, tree->parent, kFrameEvents);
            framed.emplace_back(windows[i], tree->parent);
        }
    }
    if (framed.empty())
        return;
    std::vector<std::pair<xcb_query_tree_cookie_t, xcb_get_geometry_cookie_t>> frameCookies;
    for (const auto& [client, parent] : framed)
        frameCookies.emplace_back(xcb_query_tree(x, parent), xcb_get_geometry(x, parent));
    for (size_t i = 0; i < framed.size(); ++i) {
        const auto [client, parent] = framed[i];
        X11Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(x, frameCookies[i].first, nullptr));
        X11Reply<xcb_get_geometry_reply_t> geometry(
            xcb_get_geometry_reply(x, frameCookies[i].second, nullptr));
        auto held = m_held.windows.find(client);
        if (held == m_held.windows.end())
            continue;
        // A frame that is gone, unreadable or nested is no longer watched, and the client stays
        // unfollowed.
        if (!tree || !geometry || tree->parent != c.root()) {
            // A frame inside another window moves without telling: the client is read when it
            // reports a change instead.
            selectEvents(x, parent, kNoEvents);
            continue;
        }
        held->frame = parent;
        held->followed = true;
        held->frameOrigin =
            QPoint(geometry->x + geometry->border_width, geometry->y + geometry->border_width);
        held->facts.client.moveTopLeft(held->frameOrigin + held->facts.inParent);
        // Lets configure and destroy notices of the frame find their client.
        m_clientOfFrame.insert(parent, client);
    }
}

// Stops watching the frame and lets go of its mapping to the client; the client's own watch is
// kept.
void X11WindowState::unfollowFrame(xcb_window_t window) {
    auto held = m_held.windows.find(window);
    if (held == m_held.windows.end())
        return;
    if (held->frame != XCB_WINDOW_NONE) {
        m_clientOfFrame.remove(held->frame);
        selectEvents(m_connection->raw(), held->frame, kNoEvents);
    }
    held->frame = XCB_WINDOW_NONE;
    held->followed = false;
}

void X11WindowState::markStale(QHash<xcb_window_t, X11HeldWindow>::iterator held, X11Facts facts) {
    held->stale |= facts;
    m_stale.insert(held.key());
}

// The index of processes is rebuilt at the next pass, since one of the windows it lists may be
// gone. The client's event mask is left as it is: listClients clears it when the window leaves the
// client list.
void X11WindowState::forget(xcb_window_t window) {
    unfollowFrame(window);
    m_processesStale = true;
    m_held.windows.remove(window);
    m_stale.remove(window);
    m_unknownTrees.remove(window);
}

} // namespace corvane
