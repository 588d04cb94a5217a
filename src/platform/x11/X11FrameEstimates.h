#pragma once

#include "runtime/Scheduler.h"

#include <QAbstractNativeEventFilter>
#include <QMargins>

#include <xcb/xcb.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace corvane {

class X11WindowState;

// The frame a window manager means to put around a window of Qt's not yet mapped: asked through
// the window state (the one asker of the window manager's frame estimates), answered as the
// window manager writes the window's _NET_FRAME_EXTENTS, which Qt's connection hears of; never
// waited for on the main thread. A window manager that does not answer within a moment (none
// runs, or it does not offer the estimate) answers none, unless its answer came meanwhile and
// only waits to be taken in.
class X11FrameEstimates final : public QAbstractNativeEventFilter {
public:
    using Answer = std::function<void(std::optional<QMargins>)>;

    // `connection` is Qt's, which the windows asked about are made on.
    X11FrameEstimates(xcb_connection_t* connection, std::shared_ptr<X11WindowState> windows,
                      Scheduler& scheduler);
    ~X11FrameEstimates() override;

    void ask(xcb_window_t window, Answer answer);

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

    static constexpr Seconds patience{0.3};

private:
    struct Waiting {
        Answer answer;
        TimerHandle giveUp;
    };
    void answer(xcb_window_t window, std::optional<QMargins> margins);
    std::optional<QMargins> readExtents(xcb_window_t window) const;

    xcb_connection_t* m_connection;
    std::shared_ptr<X11WindowState> m_windows;
    Scheduler& m_scheduler;
    xcb_atom_t m_extents = XCB_ATOM_NONE;
    bool m_filtering = false;
    std::map<xcb_window_t, Waiting> m_waiting;
};

} // namespace corvane
