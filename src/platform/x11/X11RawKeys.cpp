#include "platform/x11/X11RawKeys.h"

#include "platform/x11/X11EventThread.h"

#include <xcb/xinput.h>

#include <cstdlib>
#include <utility>

namespace corvane {

namespace {
// Where the pointer is now, in the server's pixels; `fallback` when the server does not say.
QPointF queryPointer(xcb_connection_t* connection, xcb_window_t root, QPointF fallback) {
    X11Reply<xcb_query_pointer_reply_t> pointer(
        xcb_query_pointer_reply(connection, xcb_query_pointer(connection, root), nullptr));
    return pointer ? QPointF(pointer->root_x, pointer->root_y) : fallback;
}
} // namespace

X11RawKeys::X11RawKeys(const QByteArray& displayName, std::function<void()> arrived)
    : m_x(displayName, X11Atoms::none), m_arrived(std::move(arrived)) {
    m_connection = m_x.raw();
    // Raw events reach every client that selects them, whoever grabs the keyboard, from 2.1 on.
    const bool connected = m_x.isValid() && m_x.root() != XCB_WINDOW_NONE;
    const std::optional<uint8_t> opcode = connected ? inputExtensionOpcode(m_connection, 2, 1) : std::nullopt;
    if (!opcode)
        return;
    m_inputOpcode = *opcode;
    m_thread = std::make_unique<X11EventThread>(m_connection, [this] { drain(); });
}

X11RawKeys::~X11RawKeys() {
    m_thread.reset();
}

bool X11RawKeys::isValid() const {
    return m_thread && m_thread->isRunning() && !xcb_connection_has_error(m_connection);
}

void X11RawKeys::select(bool keys) {
    if (!isValid() || keys == m_selected)
        return;
    // Master devices only: each slave's event also comes once through its master.
    struct {
        xcb_input_event_mask_t head;
        uint32_t mask;
    } selection{
        {XCB_INPUT_DEVICE_ALL_MASTER, 1},
        keys ? uint32_t(XCB_INPUT_XI_EVENT_MASK_RAW_KEY_PRESS | XCB_INPUT_XI_EVENT_MASK_RAW_KEY_RELEASE)
             : 0u};
    // Waited for, as a selection on the same connection as the keys' other requests was: a key
    // typed once this returns is read, though its request came on another connection.
    std::free(xcb_request_check(
        m_connection, xcb_input_xi_select_events_checked(m_connection, m_x.root(), 1, &selection.head)));
    // Waiting may have read events off the socket into xcb's queue, where the thread would not
    // see them arrive.
    m_thread->wake();
    m_selected = keys;
}

std::vector<X11RawKey> X11RawKeys::take() {
    const std::lock_guard lock(m_mutex);
    return std::exchange(m_keys, {});
}

void X11RawKeys::drain() {
    std::vector<X11RawKey> read;
    // Asking about one key may bring the next into xcb's queue, where this loop finds it.
    while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
        const auto& raw = reinterpret_cast<const xcb_input_raw_key_press_event_t&>(*event);
        const bool key =
            x11EventType(*event) == XCB_GE_GENERIC && raw.extension == m_inputOpcode &&
            (raw.event_type == XCB_INPUT_RAW_KEY_PRESS || raw.event_type == XCB_INPUT_RAW_KEY_RELEASE) &&
            raw.detail <= 255;
        if (key) {
            m_pointer = queryPointer(m_connection, m_x.root(), m_pointer);
            read.push_back({static_cast<xcb_keycode_t>(raw.detail), raw.event_type == XCB_INPUT_RAW_KEY_PRESS,
                            m_pointer, raw.time});
        }
        std::free(event);
    }
    if (read.empty())
        return;
    {
        const std::lock_guard lock(m_mutex);
        m_keys.insert(m_keys.end(), read.begin(), read.end());
    }
    m_arrived();
}

} // namespace corvane
