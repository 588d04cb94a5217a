#include "platform/x11/X11FrameEstimates.h"

#include "platform/x11/X11WindowState.h"

#include <QGuiApplication>

#include <cstdlib>

namespace corvane {

X11FrameEstimates::X11FrameEstimates(xcb_connection_t* connection, std::shared_ptr<X11WindowState> windows,
                                     Scheduler& scheduler)
    : m_connection(connection), m_windows(std::move(windows)), m_scheduler(scheduler) {}

X11FrameEstimates::~X11FrameEstimates() {
    if (m_filtering && qGuiApp)
        qGuiApp->removeNativeEventFilter(this);
}

void X11FrameEstimates::ask(xcb_window_t window, Answer answer) {
    if (!m_connection || !m_windows || window == XCB_WINDOW_NONE) {
        answer(std::nullopt);
        return;
    }
    // The question goes out on the window state's connection, after everything Qt sent on its own
    // about the window (its making, the hints that decide its decorations) has been done: the
    // server keeps no order between two connections but for a round trip.
    std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    const bool asked = m_windows->use(X11WindowState::Catch::arrived, [&](X11HeldWindows& held) {
        if (!held.connection)
            return false;
        m_extents = held.connection->atom(X11Atom::netFrameExtents);
        m_windows->askFrameExtents(held, window);
        return m_extents != XCB_ATOM_NONE;
    });
    if (!asked) {
        answer(std::nullopt);
        return;
    }
    if (!m_filtering) {
        qGuiApp->installNativeEventFilter(this);
        m_filtering = true;
    }
    Waiting& waiting = m_waiting[window];
    waiting.answer = std::move(answer);
    // An answer that came while the main thread was busy still waits in Qt's queue: it is read
    // from the window, which holds it from the moment the window manager wrote it.
    waiting.giveUp =
        m_scheduler.schedule(patience, [this, window] { this->answer(window, readExtents(window)); });
}

bool X11FrameEstimates::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (m_waiting.empty() || eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & ~0x80) != XCB_PROPERTY_NOTIFY)
        return false;
    const auto* notify = static_cast<const xcb_property_notify_event_t*>(message);
    if (notify->atom != m_extents || m_waiting.count(notify->window) == 0)
        return false;
    answer(notify->window, readExtents(notify->window));
    // Qt reads the frame's margins from the same change.
    return false;
}

void X11FrameEstimates::answer(xcb_window_t window, std::optional<QMargins> margins) {
    const auto waiting = m_waiting.find(window);
    if (waiting == m_waiting.end())
        return;
    const Answer answer = std::move(waiting->second.answer);
    m_waiting.erase(waiting);
    answer(margins);
}

std::optional<QMargins> X11FrameEstimates::readExtents(xcb_window_t window) const {
    X11Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        m_connection, xcb_get_property(m_connection, 0, window, m_extents, XCB_ATOM_CARDINAL, 0, 4),
        nullptr));
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) != 16)
        return std::nullopt;
    const auto* values = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
    // Left, right, top, bottom.
    return QMargins(int(values[0]), int(values[2]), int(values[1]), int(values[3]));
}

} // namespace corvane
