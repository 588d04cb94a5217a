/*
 * Brings up a throwaway X session for tests: an Xvfb server on a display it picks itself, a
 * connection to that server, and an openbox window manager, plus an optional tray host and
 * launched programs. Each of these runs as a child process logging to its own file in a temporary
 * folder. The constructor starts them in order and returns only once the manager has been seen
 * managing a new window. Any failure shuts down what was started and rethrows. Children sit in
 * m_children in start order and are stopped in reverse. The other methods answer questions over
 * the one connection (atoms, format-32 properties, client windows with their pids and titles), and
 * the wait helpers poll them through waitUntil.
 */
#include "VirtualDesktop.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <xcb/res.h>

#include <sys/prctl.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <utility>

#ifndef CORVANE_OPENBOX_CONFIG
#error "CORVANE_OPENBOX_CONFIG must name the window manager's configuration file"
#endif

namespace corvane::testing {
namespace {

using namespace std::chrono_literals;

// Pause between polls when no event loop is running.
constexpr auto pollInterval = 20ms;
// Bound for the server and the window manager to come up, and for the readiness checks.
constexpr auto startBound = 30s;
// Time a child gets to end after SIGTERM, and again after SIGKILL.
constexpr int stopBoundMs = 2000;

// Polls until `done` or the bound passes. With an application running, its event loop keeps
// turning meanwhile, so that its own windows stay served while a test waits on X.
bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds bound) {
    // With an application present, qWaitFor both polls and processes events.
    if (QCoreApplication::instance())
        return QTest::qWaitFor(done, static_cast<int>(bound.count()));
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        if (done())
            return true;
        if (clock.elapsed() >= bound.count())
            return false;
        // Nothing else to serve: the pace of the looks.
        QThread::msleep(pollInterval.count());
    }
}

// Deleter for malloc'd xcb replies. It is stateless, so a ReplyPtr is no larger than a plain
// pointer.
template <typename Reply> struct FreeReply {
    void operator()(Reply* reply) const { std::free(reply); }
};
template <typename Reply> using ReplyPtr = std::unique_ptr<Reply, FreeReply<Reply>>;

// The first window of `windows` (asked again every turn) that matches, within the bound.
std::optional<ClientWindow> waitForMatch(const std::function<std::vector<ClientWindow>()>& windows,
                                         const std::function<bool(const ClientWindow&)>& matches,
                                         std::chrono::milliseconds timeout) {
    // Stays empty on timeout. Otherwise it holds the first match, in list order, from the turn on
    // which one appeared.
    std::optional<ClientWindow> found;
    waitUntil(
        [&] {
            for (const ClientWindow& window : windows()) {
                if (matches(window)) {
                    found = window;
                    return true;
                }
            }
            return false;
        },
        timeout);
    return found;
}

// The local process behind a client, as the server knows it; 0 when it does not.
qint64 localClientPid(xcb_res_query_client_ids_reply_t* reply) {
    if (!reply)
        return 0;
    // Walks the returned id values. The first one that carries the local-client-pid mask and holds
    // at least one item gives the pid.
    for (auto it = xcb_res_query_client_ids_ids_iterator(reply); it.rem > 0;
         xcb_res_client_id_value_next(&it)) {
        if ((it.data->spec.mask & XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID) != 0 &&
            xcb_res_client_id_value_value_length(it.data) > 0)
            return *xcb_res_client_id_value_value(it.data);
    }
    return 0;
}

} // namespace

// m_logs is made first, so the log folder exists before any child starts.
VirtualDesktop::VirtualDesktop() : m_logs(std::make_unique<QTemporaryDir>()) {
    try {
        // -displayfd picks a free display and writes its number to stdout once the server is
        // ready, so binaries started in parallel never race for one.
        QProcess* server = startChild(QStringLiteral("xvfb"), QStringLiteral("Xvfb"),
                                      {"-displayfd", "1", "-screen", "0", "1920x1080x24", "-nolisten", "tcp",
                                       "+extension", "Composite", "+extension", "RANDR"});
        // Xvfb is started while no display is known, so its stdout stays a pipe to be read below
        // and it gets no DISPLAY.
        m_serverPid = server->processId();
        QByteArray announced;
        waitUntil(
            [&] {
                // Reads in 20 ms slices until a whole line has arrived or Xvfb has exited.
                server->waitForReadyRead(static_cast<int>(pollInterval.count()));
                announced += server->readAllStandardOutput();
                return announced.contains('\n') || server->state() == QProcess::NotRunning;
            },
            startBound);
        bool ok = false;
        // A missing or garbled number, as when Xvfb exited, fails toInt and throws with the end of
        // Xvfb's log.
        m_display = announced.trimmed().toInt(&ok);
        if (!ok)
            throw std::runtime_error("Xvfb did not announce a display (" +
                                     server->errorString().toStdString() + "):\n" +
                                     logTail("xvfb").toStdString());

        // The window manager checks use this connection, so it must exist before openbox starts.
        connectToServer();
        startWindowManager();
    } catch (...) {
        shutdown(); // the destructor does not run for a constructor that throws
        throw;
    }
}

VirtualDesktop::~VirtualDesktop() {
    shutdown();
}

// Disconnects first, then stops children last-started first, so programs and the window manager
// end before the Xvfb they run on. A second call does nothing more, since the connection is nulled
// and the list emptied.
void VirtualDesktop::shutdown() {
    if (m_connection) {
        xcb_disconnect(m_connection);
        m_connection = nullptr;
    }
    while (!m_children.empty()) {
        stopChild(*m_children.back());
        m_children.pop_back();
    }
    // The tray host's QProcess was destroyed with its entry, so the pointer is cleared and a later
    // startTrayHost starts a new one.
    m_trayHost = nullptr;
}

void VirtualDesktop::keepLogs() {
    // setAutoRemove(false) keeps the folder when m_logs is destroyed.
    m_logs->setAutoRemove(false);
    std::fprintf(stderr, "The virtual desktop's logs are kept in %s\n", qPrintable(m_logs->path()));
}

QString VirtualDesktop::displayName() const {
    // Display 3 gives ":3".
    return QStringLiteral(":%1").arg(m_display);
}

QProcess* VirtualDesktop::startChild(const QString& logName, const QString& program,
                                     const QStringList& arguments) {
    auto process = std::make_unique<QProcess>();
    process->setProgram(program);
    process->setArguments(arguments);
    // Every program keeps its chatter in its own log; only the server's stdout (the display
    // number) is read.
    const QString log = m_logs->filePath(logName + QStringLiteral(".log"));
    // Append mode lets repeated starts of a program under the same log name, such as openbox after
    // a restart, share one log.
    process->setStandardErrorFile(log, QIODevice::Append);
    // Before the display number is known (m_display negative), stdout is left as a pipe, which is
    // how Xvfb's announced number is read.
    if (m_display >= 0)
        process->setStandardOutputFile(log, QIODevice::Append);

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (m_display >= 0)
        environment.insert(QStringLiteral("DISPLAY"), displayName());
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.remove(QStringLiteral("SESSION_MANAGER"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("NO_AT_BRIDGE"), QStringLiteral("1"));
    process->setProcessEnvironment(environment);

    // Children die with the test process, even when it crashes or is killed by a timeout.
    const pid_t parent = ::getpid();
    // The modifier runs in the child between fork and exec. If the test process died before prctl
    // took effect, the child's parent is already some other process, so the child exits with 127
    // instead of running on.
    process->setChildProcessModifier([parent] {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent)
            ::_exit(127);
    });

    process->start();
    // A program that fails to start is still kept in m_children; launch checks its state.
    process->waitForStarted(5000);
    m_children.push_back(std::move(process));
    // The process is owned by m_children; the pointer stays valid until its entry is erased or
    // shutdown runs.
    return m_children.back().get();
}

void VirtualDesktop::stopChild(QProcess& process) {
    // A child that has already ended needs no signal.
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(stopBoundMs)) {
        process.kill();
        process.waitForFinished(stopBoundMs);
    }
}

void VirtualDesktop::connectToServer() {
    int screen = 0;
    const QByteArray name = displayName().toLocal8Bit();
    m_connection = xcb_connect(name.constData(), &screen);
    // xcb_connect returns a connection object even when it fails, so the error is read from it;
    // shutdown disconnects it either way.
    if (xcb_connection_has_error(m_connection))
        throw std::runtime_error("cannot connect to the virtual display " + name.toStdString());
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(m_connection));
    // The screen number comes from the display name. If fewer screens exist, the loop stops at the
    // last one.
    for (int i = 0; i < screen && it.rem > 0; ++i)
        xcb_screen_next(&it);
    m_root = it.data->root;
}

void VirtualDesktop::startWindowManager() {
    startChild(QStringLiteral("openbox"), QStringLiteral("openbox"),
               {"--sm-disable", "--config-file", QStringLiteral(CORVANE_OPENBOX_CONFIG)});
    // waitForWindowManager takes the last started child to be the manager, so nothing may be
    // started between these two calls.
    waitForWindowManager();
}

void VirtualDesktop::stopWindowManager() {
    // Stops only the first openbox child. The loop breaks right after erase because erase
    // invalidates the iterator.
    for (auto it = m_children.begin(); it != m_children.end(); ++it) {
        if ((*it)->program() != QStringLiteral("openbox"))
            continue;
        stopChild(**it);
        m_children.erase(it);
        break;
    }
}

void VirtualDesktop::pauseWindowManager(bool paused) {
    for (const auto& child : m_children)
        if (child->program() == QStringLiteral("openbox"))
            ::kill(static_cast<pid_t>(child->processId()), paused ? SIGSTOP : SIGCONT);
}

bool VirtualDesktop::windowManagerCaughtUp() const {
    // The probe is created but never mapped, so the manager gets no window to manage, only the
    // request below.
    const xcb_window_t probe = xcb_generate_id(m_connection);
    xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, probe, m_root, 0, 0, 16, 16, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
    xcb_client_message_event_t request{};
    request.response_type = XCB_CLIENT_MESSAGE;
    request.format = 32;
    request.window = probe;
    // Asks the manager to set _NET_FRAME_EXTENTS on the probe. Once that property appears, the
    // manager has got as far as this request.
    request.type = atom("_NET_REQUEST_FRAME_EXTENTS");
    xcb_send_event(m_connection, 0, m_root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&request));
    xcb_flush(m_connection);
    const xcb_atom_t extents = atom("_NET_FRAME_EXTENTS");
    const bool answered =
        waitUntil([&] { return !cardinals(probe, extents, XCB_ATOM_CARDINAL).empty(); }, startBound);
    // The probe is destroyed whether or not the manager answered within startBound.
    xcb_destroy_window(m_connection, probe);
    xcb_flush(m_connection);
    return answered;
}

void VirtualDesktop::restartWindowManager(std::chrono::milliseconds away) {
    stopWindowManager();
    // A predicate that is never true just waits the full `away`, keeping an event loop running if
    // there is one.
    waitUntil([] { return false; }, away);
    startWindowManager();
}

void VirtualDesktop::waitForWindowManager() {
    // The manager must be the last child started, which startWindowManager ensures.
    QProcess& windowManager = *m_children.back();
    const bool up = waitUntil(
        [&] { return hasWindowManager() || windowManager.state() == QProcess::NotRunning; }, startBound);
    if (!up || !hasWindowManager() || !managesNewWindows())
        throw std::runtime_error("the window manager did not come up:\n" + logTail("openbox").toStdString());
}

bool VirtualDesktop::managesNewWindows() const {
    // Openbox names itself before it serves requests, and a window mapped in that moment is never
    // managed: it stays unmapped for good. A throwaway window, mapped again until one is managed,
    // shows that the manager has started serving.
    const xcb_atom_t clientList = atom("_NET_CLIENT_LIST");
    const xcb_atom_t activeWindow = atom("_NET_ACTIVE_WINDOW");
    const auto listed = [&](xcb_window_t window) {
        const auto clients = cardinals(m_root, clientList, XCB_ATOM_WINDOW);
        return std::find(clients.begin(), clients.end(), window) != clients.end();
    };
    const auto active = [&](xcb_window_t window) {
        const auto values = cardinals(m_root, activeWindow, XCB_ATOM_WINDOW);
        return !values.empty() && values[0] == window;
    };
    // A busy machine may take many seconds to start the window manager.
    for (int attempt = 0; attempt < 30; ++attempt) {
        const xcb_window_t probe = xcb_generate_id(m_connection);
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, probe, m_root, 0, 0, 16, 16, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
        // It takes no input, so that the manager leaves the focus where it was.
        const uint32_t hints[9] = {1 /* InputHint */, 0};
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, probe, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS,
                            32, 9, hints);
        xcb_map_window(m_connection, probe);
        xcb_flush(m_connection);
        const bool managed = waitUntil([&] { return listed(probe); }, 1s);
        xcb_destroy_window(m_connection, probe);
        xcb_flush(m_connection);
        // Gone, it must leave no trace: not listed, and not the active window either.
        if (managed)
            return waitUntil([&] { return !listed(probe) && !active(probe); }, startBound);
    }
    return false;
}

xcb_atom_t VirtualDesktop::atom(const char* name) const {
    // only_if_exists is 0, so a name the server does not yet know is created. A failed request
    // gives None.
    const auto cookie = xcb_intern_atom(m_connection, 0, static_cast<uint16_t>(std::strlen(name)), name);
    ReplyPtr<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(m_connection, cookie, nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

std::vector<quint32> VirtualDesktop::cardinals(xcb_window_t window, xcb_atom_t property,
                                               xcb_atom_t type) const {
    // Asks for up to 4096 32-bit items. A property whose type differs from `type` comes back with
    // no value and reads as empty.
    const auto cookie = xcb_get_property(m_connection, 0, window, property, type, 0, 4096);
    xcb_generic_error_t* error = nullptr; // a window that vanished meanwhile reads as empty
    ReplyPtr<xcb_get_property_reply_t> reply(xcb_get_property_reply(m_connection, cookie, &error));
    // std::free does nothing for a null error.
    std::free(error);
    if (!reply || reply->format != 32)
        return {};
    const auto* values = static_cast<const quint32*>(xcb_get_property_value(reply.get()));
    return std::vector<quint32>(values, values + xcb_get_property_value_length(reply.get()) / 4);
}

bool VirtualDesktop::hasWindowManager() const {
    // The check window must point at itself too: a stale root property outlives a dead manager.
    const xcb_atom_t check = atom("_NET_SUPPORTING_WM_CHECK");
    const auto fromRoot = cardinals(m_root, check, XCB_ATOM_WINDOW);
    // An unset property or None means no manager.
    if (fromRoot.empty() || fromRoot[0] == XCB_WINDOW_NONE)
        return false;
    // The check window's own property must name itself.
    const auto fromChild = cardinals(fromRoot[0], check, XCB_ATOM_WINDOW);
    return !fromChild.empty() && fromChild[0] == fromRoot[0];
}

bool VirtualDesktop::startTrayHost(std::chrono::milliseconds timeout) {
    // The tray host is started once; later calls only wait for its selection again.
    if (!m_trayHost)
        m_trayHost = startChild(QStringLiteral("trayer"), QStringLiteral("trayer"),
                                {"--edge", "top", "--align", "right", "--SetDockType", "true", "--widthtype",
                                 "request", "--height", "24"});
    // Returns false when no owner appears within the timeout; the process keeps running.
    return waitUntil([this] { return hasTrayHost(); }, timeout);
}

bool VirtualDesktop::hasTrayHost() const {
    // A running tray host owns the tray selection for screen 0.
    const auto cookie = xcb_get_selection_owner(m_connection, atom("_NET_SYSTEM_TRAY_S0"));
    ReplyPtr<xcb_get_selection_owner_reply_t> reply(
        xcb_get_selection_owner_reply(m_connection, cookie, nullptr));
    return reply && reply->owner != XCB_WINDOW_NONE;
}

QProcess* VirtualDesktop::launch(const QString& program, const QStringList& arguments) {
    // Each launch gets its own log: the second launch of /usr/bin/xterm logs to xterm-2.log.
    const QString logName = QStringLiteral("%1-%2").arg(QFileInfo(program).fileName()).arg(++m_launched);
    QProcess* process = startChild(logName, program, arguments);
    // Returns null on failure, and the process stays in m_children until shutdown.
    if (process->state() != QProcess::Running) {
        qWarning("VirtualDesktop: %s did not start: %s", qPrintable(program),
                 qPrintable(process->errorString()));
        return nullptr;
    }
    return process;
}

qint64 VirtualDesktop::pidOf(xcb_window_t window) const {
    const auto declared = cardinals(window, atom("_NET_WM_PID"), XCB_ATOM_CARDINAL);
    if (!declared.empty())
        return declared[0];
    // Many older toolkits never set the property; the server knows the owner of a local client.
    xcb_res_client_id_spec_t spec{window, XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID};
    // XRes asks the server for the local pid of the client that owns the window. The result is 0
    // when the server cannot tell.
    const auto cookie = xcb_res_query_client_ids(m_connection, 1, &spec);
    ReplyPtr<xcb_res_query_client_ids_reply_t> reply(
        xcb_res_query_client_ids_reply(m_connection, cookie, nullptr));
    return localClientPid(reply.get());
}

std::vector<qint64> VirtualDesktop::clientPids() const {
    const std::vector<quint32> clients = cardinals(m_root, atom("_NET_CLIENT_LIST"), XCB_ATOM_WINDOW);
    const xcb_atom_t netWmPid = atom("_NET_WM_PID");
    // Every request goes out before the first answer is read: one round trip for all the windows,
    // however many there are, and one more for those that declare no process.
    std::vector<xcb_get_property_cookie_t> declared;
    declared.reserve(clients.size());
    for (const quint32 window : clients)
        declared.push_back(xcb_get_property(m_connection, 0, window, netWmPid, XCB_ATOM_CARDINAL, 0, 1));
    // Indexed like clients. An entry stays 0 when neither source gives a pid.
    std::vector<qint64> pids(clients.size(), 0);
    std::vector<std::pair<size_t, xcb_res_query_client_ids_cookie_t>> undeclared;
    for (size_t i = 0; i < clients.size(); ++i) {
        xcb_generic_error_t* error = nullptr; // a window that vanished meanwhile has no owner
        ReplyPtr<xcb_get_property_reply_t> reply(xcb_get_property_reply(m_connection, declared[i], &error));
        std::free(error);
        // A property that is not format 32, or shorter than four bytes, counts as absent and falls
        // back to XRes.
        if (reply && reply->format == 32 && xcb_get_property_value_length(reply.get()) >= 4) {
            pids[i] = *static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
            continue;
        }
        xcb_res_client_id_spec_t spec{clients[i], XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID};
        // Sent now and read after this loop, so all fallbacks share one round trip. With 5
        // clients, 2 of them without _NET_WM_PID, that is 5 property requests, then 2 XRes
        // requests: two round trips.
        undeclared.emplace_back(i, xcb_res_query_client_ids(m_connection, 1, &spec));
    }
    for (const auto& [i, cookie] : undeclared) {
        ReplyPtr<xcb_res_query_client_ids_reply_t> reply(
            xcb_res_query_client_ids_reply(m_connection, cookie, nullptr));
        pids[i] = localClientPid(reply.get());
    }
    return pids;
}

QString VirtualDesktop::titleOf(xcb_window_t window) const {
    // _NET_WM_NAME is UTF-8 and is tried first. WM_NAME is read as Latin-1 when the first is
    // missing or empty.
    const std::pair<const char*, bool> sources[] = {{"_NET_WM_NAME", true}, {"WM_NAME", false}};
    for (const auto& [property, utf8] : sources) {
        const auto cookie =
            xcb_get_property(m_connection, 0, window, atom(property), XCB_GET_PROPERTY_TYPE_ANY, 0, 1024);
        xcb_generic_error_t* error = nullptr;
        ReplyPtr<xcb_get_property_reply_t> reply(xcb_get_property_reply(m_connection, cookie, &error));
        std::free(error);
        // Only 8-bit values are text; other formats are skipped.
        if (!reply || reply->format != 8 || xcb_get_property_value_length(reply.get()) == 0)
            continue;
        const auto* text = static_cast<const char*>(xcb_get_property_value(reply.get()));
        const int length = xcb_get_property_value_length(reply.get());
        return utf8 ? QString::fromUtf8(text, length) : QString::fromLatin1(text, length);
    }
    return {};
}

std::vector<ClientWindow> VirtualDesktop::clientWindows() const {
    std::vector<ClientWindow> result;
    for (const quint32 window : cardinals(m_root, atom("_NET_CLIENT_LIST"), XCB_ATOM_WINDOW))
        result.push_back({window, pidOf(window), titleOf(window)});
    return result;
}

std::optional<ClientWindow>
VirtualDesktop::waitForClientWindow(const std::function<bool(const ClientWindow&)>& matches,
                                    std::chrono::milliseconds timeout) const {
    return waitForMatch([this] { return clientWindows(); }, matches, timeout);
}

std::vector<ClientWindow> VirtualDesktop::unmanagedWindows() const {
    std::vector<ClientWindow> result;
    const std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)> tree(
        xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, m_root), nullptr), &std::free);
    if (!tree)
        return result;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    // Looks only at the root's direct children. Override-redirect windows such as menus and
    // tooltips are not reparented and are not in _NET_CLIENT_LIST.
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
        const std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&std::free)> attributes(
            xcb_get_window_attributes_reply(m_connection,
                                            xcb_get_window_attributes(m_connection, children[i]), nullptr),
            &std::free);
        // Keeps only viewable override-redirect windows; a failed attribute read skips the window.
        if (attributes && attributes->override_redirect && attributes->map_state == XCB_MAP_STATE_VIEWABLE)
            result.push_back({children[i], pidOf(children[i]), titleOf(children[i])});
    }
    return result;
}

std::optional<ClientWindow>
VirtualDesktop::waitForShownWindow(const std::function<bool(const ClientWindow&)>& matches,
                                   std::chrono::milliseconds timeout) const {
    const auto shown = [this] {
        std::vector<ClientWindow> windows = clientWindows();
        const std::vector<ClientWindow> unmanaged = unmanagedWindows();
        // Managed windows come first, so a match among them wins over an unmanaged one.
        windows.insert(windows.end(), unmanaged.begin(), unmanaged.end());
        return windows;
    };
    return waitForMatch(shown, matches, timeout);
}

std::optional<ClientWindow> VirtualDesktop::waitForClientWindow(qint64 pid,
                                                                std::chrono::milliseconds timeout) const {
    // Windows whose pid could not be found carry 0 and match only a pid of 0.
    return waitForClientWindow([pid](const ClientWindow& client) { return client.pid == pid; }, timeout);
}

QString VirtualDesktop::logTail(const QString& logName) const {
    QFile file(m_logs->filePath(logName + QStringLiteral(".log")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray text = file.readAll();
    // Returns the last 2000 bytes, which may begin mid-line or mid-character, or an empty string
    // when the log cannot be opened.
    return QString::fromLocal8Bit(text.right(2000));
}

} // namespace corvane::testing
