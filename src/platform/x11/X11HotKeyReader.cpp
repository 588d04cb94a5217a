#include "platform/x11/X11HotKeyReader.h"

#include "platform/x11/X11Connection.h"
#include "platform/x11/X11EventThread.h"

#include <xcb/xcbext.h>

#include <cstdlib>

namespace corvane {

X11HotKeyReader::X11HotKeyReader(xcb_connection_t* connection, std::function<void()> arrived)
    : m_connection(connection), m_arrived(std::move(arrived)) {
    m_thread = std::make_unique<X11EventThread>(
        m_connection, [this] { drain(); }, [this] { return untilLimit(); });
}

X11HotKeyReader::~X11HotKeyReader() {
    m_thread.reset();
}

void X11HotKeyReader::setHoldingCombinations(std::set<Combination> combinations, uint16_t locks) {
    const std::lock_guard lock(m_mutex);
    m_holding = std::move(combinations);
    m_locks = locks;
}

std::deque<X11HotKeyReader::Item> X11HotKeyReader::take() {
    const std::lock_guard lock(m_mutex);
    pullLocked(false);
    collectRepliesLocked();
    return std::exchange(m_items, {});
}

void X11HotKeyReader::awaitFocus(xcb_window_t window, xcb_get_input_focus_cookie_t focus,
                                 xcb_get_window_attributes_cookie_t attributes) {
    {
        const std::lock_guard lock(m_mutex);
        Awaited awaited{Item{nullptr, 0, Notice::focus, window}, focus.sequence, attributes.sequence};
        m_awaited.push_back(std::move(awaited));
    }
    wake();
}

void X11HotKeyReader::awaitMark(std::uint64_t mark, xcb_get_input_focus_cookie_t answer) {
    {
        const std::lock_guard lock(m_mutex);
        Awaited awaited{Item{nullptr, mark, Notice::mark}, answer.sequence, std::nullopt};
        m_awaited.push_back(std::move(awaited));
    }
    wake();
}

void X11HotKeyReader::collectRepliesLocked() {
    while (!m_awaited.empty()) {
        Awaited& next = m_awaited.front();
        // Replies come in the order they were asked for; a connection in error answers none.
        for (std::optional<unsigned int>* sequence : {&next.focus, &next.attributes}) {
            if (!*sequence)
                continue;
            void* reply = nullptr;
            xcb_generic_error_t* error = nullptr;
            if (!xcb_poll_for_reply(m_connection, **sequence, &reply, &error))
                return;
            if (sequence == &next.focus && next.item.notice == Notice::focus)
                next.item.focused =
                    reply && static_cast<xcb_get_input_focus_reply_t*>(reply)->focus == next.item.window;
            else if (sequence == &next.attributes)
                next.item.viewable =
                    reply && static_cast<xcb_get_window_attributes_reply_t*>(reply)->map_state ==
                                 XCB_MAP_STATE_VIEWABLE;
            std::free(reply);
            std::free(error);
            sequence->reset();
        }
        // Reading the reply may have taken events that came before it off the socket.
        pullLocked(false);
        m_items.push_back(std::move(next.item));
        m_awaited.pop_front();
    }
}

bool X11HotKeyReader::isRunning() const {
    return m_thread && m_thread->isRunning();
}

void X11HotKeyReader::wake() {
    if (m_thread)
        m_thread->wake();
}

std::uint64_t X11HotKeyReader::holdBegins() {
    const std::lock_guard lock(m_mutex);
    if (!m_holdSince) {
        m_holdSince = std::chrono::steady_clock::now();
        ++m_lastHold;
    }
    // The limit may now come sooner than the thread waits.
    wake();
    return m_lastHold;
}

bool X11HotKeyReader::holdEnds(std::uint64_t hold) {
    const std::lock_guard lock(m_mutex);
    if (!m_holdSince || hold != m_lastHold)
        return false;
    m_holdSince.reset();
    return true;
}

bool X11HotKeyReader::isHoldOn(std::uint64_t hold) {
    const std::lock_guard lock(m_mutex);
    return m_holdSince && hold == m_lastHold;
}

void X11HotKeyReader::pullLocked(bool socket) {
    // Taking the events and keeping them happen under one lock, so that they stay in order
    // whichever thread takes them.
    while (xcb_generic_event_t* raw =
               socket ? xcb_poll_for_event(m_connection) : xcb_poll_for_queued_event(m_connection)) {
        Item item{Event(raw)};
        const uint8_t type = x11EventType(*raw);
        const auto& key = reinterpret_cast<const xcb_key_press_event_t&>(*raw);
        if (type == XCB_KEY_RELEASE) {
            m_down.erase(key.detail);
        } else if (type == XCB_KEY_PRESS) {
            const Combination combination{key.detail, static_cast<uint16_t>(key.state & 0xff & ~m_locks)};
            // The press of a holding combination froze the keyboard, unless the keyboard was held
            // already (the grab is not taken then) or it is a repeat.
            if (m_holding.count(combination) && !m_down.count(key.detail) && !m_holdSince) {
                m_holdSince = std::chrono::steady_clock::now();
                item.hold = ++m_lastHold;
            }
            if (m_holding.count(combination))
                m_down.insert(key.detail);
        }
        m_items.push_back(std::move(item));
    }
}

void X11HotKeyReader::drain() {
    bool any = false;
    {
        const std::lock_guard lock(m_mutex);
        pullLocked(true);
        collectRepliesLocked();
        if (m_holdSince && std::chrono::steady_clock::now() - *m_holdSince >= holdLimit) {
            // Nothing the main thread does holds the keyboard longer: the server sends what it
            // kept frozen on to the window with the focus.
            xcb_ungrab_keyboard(m_connection, XCB_CURRENT_TIME);
            xcb_flush(m_connection);
            m_holdSince.reset();
            m_down.clear();
            m_items.push_back(Item{nullptr, m_lastHold, Notice::holdCapped});
        }
        any = !m_items.empty();
    }
    if (any && m_arrived)
        m_arrived();
}

std::optional<std::chrono::milliseconds> X11HotKeyReader::untilLimit() {
    const std::lock_guard lock(m_mutex);
    if (!m_holdSince)
        return std::nullopt;
    const auto left = *m_holdSince + holdLimit - std::chrono::steady_clock::now();
    // Rounded up: waking a little early would only wait again.
    return std::chrono::ceil<std::chrono::milliseconds>(left);
}

} // namespace corvane
