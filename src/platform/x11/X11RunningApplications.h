#pragma once

#include "platform/RunningApplications.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/X11ProgramIdentity.h"
#include "platform/x11/X11WindowFacts.h"
#include "runtime/Scheduler.h"

#include <QByteArray>
#include <QHash>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QSocketNotifier;

namespace corvane {

class X11LaterReplies;

// The programs behind the client windows the window manager lists. Watches the root window on a
// connection of its own: the client list (launches and exits), the active window (activations)
// and the current desktop. What a notice asks to be read again is asked of the server and taken
// in as the replies come, never waited for: a client that holds the server (a screen grabber, a
// busy window manager) never holds up the main thread. Main thread only.
class X11RunningApplications final : public RunningApplications {
    Q_OBJECT
public:
    explicit X11RunningApplications(Scheduler& scheduler, QByteArray displayName = {});
    ~X11RunningApplications() override;

    // What follows answers a user's action, and asks the server and waits for the answer where
    // what is kept does not tell.
    std::optional<RunningApplication> application(int32_t pid) override;
    std::vector<RunningApplication> runningApplications() override;
    std::optional<int32_t> frontmostApplicationPID() override;
    // Never waits: answers from what the notices taken in so far told.
    std::optional<int32_t> reportedFrontmostApplicationPID() override;
    bool activate(int32_t pid) override;
    // X11 has no program-level hiding: hiding minimises the program's shown windows, and showing
    // it again restores exactly those. The program counts as hidden while such windows remain.
    void hide(int32_t pid) override;
    void unhide(int32_t pid) override;

private:
    // One reading of what notices asked for: the requests go out together, the answers are taken
    // as they come, and what changed is announced once all are in.
    struct Round {
        bool clients = false;                          // the client list is read again
        bool desktop = false;                          // the current desktop changed
        std::optional<std::vector<xcb_window_t>> list; // as read; none where unreadable
        xcb_window_t activeWindow = XCB_WINDOW_NONE;
        unsigned int activeSequence = 0;
    };

    void readEvents();
    // Notes what a root property change means for us.
    void note(const xcb_generic_event_t& event);
    void noteQueuedEvents();
    // Replies read by our own requests can pull events off the socket into xcb's queue, where
    // the socket notifier never sees them: take them out and handle them on the next turn.
    void takeQueuedEvents();
    // While notices of the client list are still being read: reads it now, and gives the programs
    // of the windows the notices have not brought in yet.
    std::vector<int32_t> learnListedPrograms();
    // Starts a round for what was noted, unless one is under way.
    void handleNoted();
    void askOwners();
    void settle(const std::vector<xcb_window_t>& asked, const std::vector<int32_t>& pids);
    void finishRound();
    // The process behind each window (0 where unknown), handed to `done` once all are answered.
    void askPidsLater(const std::vector<xcb_window_t>& windows,
                      std::function<void(std::vector<int32_t>)> done);

    // Takes a client list read, with the pids of its windows not known before (in `fresh`); with
    // `announce`, reports the programs that came and went.
    void takeClients(const std::vector<xcb_window_t>& list, const QHash<xcb_window_t, int32_t>& fresh,
                     bool announce);
    // The program behind a window, asked of the server at once where not known.
    std::optional<int32_t> readOwnerNow(xcb_window_t window);
    // Keeps the front program as read by the request of `sequence` (none: before any other),
    // unless a later request has already told it.
    void keepFront(std::optional<unsigned int> sequence, std::optional<int32_t> pid);
    // The program's windows whose traits are not kept yet.
    std::vector<xcb_window_t> unreadWindowsOf(int32_t pid) const;
    void keepTraits(std::vector<X11WindowFacts> facts);
    // The programs with these pids, described from their windows in one round trip.
    std::vector<RunningApplication> describe(const std::vector<int32_t>& pids);
    // Maps a window unhide() found still mapped, now that the window manager has unmapped it.
    void mapOnceUnmapped(xcb_window_t window);
    void stopWatching(xcb_window_t window);

    std::unique_ptr<X11Connection> m_connection;
    std::unique_ptr<X11LaterReplies> m_replies; // gone before the connection it reads
    QSocketNotifier* m_notifier = nullptr;
    X11ProgramIdentities m_identities;
    std::vector<xcb_window_t> m_clients;       // in client-list order
    QHash<xcb_window_t, int32_t> m_windowPids; // a window's process never changes
    // What names a window's program and tells its kind, read once per window: set before the
    // window is mapped and kept while it is managed. Forgotten when it leaves the client list.
    QHash<xcb_window_t, X11WindowFacts> m_windowTraits;
    std::vector<int32_t> m_pids; // in order of their first window
    // The front program as last announced, and as last read by any request (a user's fresh read
    // may be ahead of the notices).
    std::optional<int32_t> m_activePid;
    std::optional<int32_t> m_front;
    std::optional<unsigned int> m_frontSequence;
    // What hide() minimised, per program, and when it last asked.
    struct Hidden {
        std::vector<xcb_window_t> windows;
        std::chrono::steady_clock::time_point at;
    };
    QHash<int32_t, Hidden> m_hidden;
    // Windows to show again once the window manager unmaps them, with when that was asked.
    QHash<xcb_window_t, std::chrono::steady_clock::time_point> m_showOnUnmap;
    // What describing a program reads of its windows.
    static constexpr X11Facts describingFacts = X11Facts(X11Fact::state) | X11Fact::identity;
    // How long a window manager may take to minimise a window it was asked to.
    static constexpr std::chrono::seconds minimisingPatience{2};
    bool m_clientsChanged = false, m_activeChanged = false, m_desktopChanged = false;
    bool m_handlingScheduled = false;
    std::optional<Round> m_round;
};

} // namespace corvane
