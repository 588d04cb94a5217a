#include "platform/x11/X11HeldKeys.h"

#include "platform/x11/X11Connection.h"
#include "platform/x11/X11Keymap.h"

#include <xcb/xtest.h>
#include <xkbcommon/xkbcommon-keysyms.h>

#include <algorithm>
#include <cstddef>
#include <optional>
#include <utility>

namespace corvane {

namespace {

std::optional<uint32_t> keysymOf(Qt::Key key) {
    switch (key) {
    case Qt::Key_Escape:
        return XKB_KEY_Escape;
    case Qt::Key_Return:
        return XKB_KEY_Return;
    case Qt::Key_Enter:
        return XKB_KEY_KP_Enter;
    default:
        return std::nullopt;
    }
}

bool isPress(const xcb_key_press_event_t& key) {
    return x11EventType(reinterpret_cast<const xcb_generic_event_t&>(key)) == XCB_KEY_PRESS;
}

} // namespace

void X11HeldKeys::setClosingKeys(const X11Keymap& keymap, const std::vector<Qt::Key>& keys) {
    m_closingKeys.clear();
    for (Qt::Key key : keys) {
        if (const std::optional<uint32_t> keysym = keysymOf(key))
            for (xcb_keycode_t keycode : keymap.keycodesOfSymbol(*keysym))
                m_closingKeys.insert(keycode);
    }
}

bool X11HeldKeys::sendTo(xcb_window_t window, bool stopAtClosingKey, std::size_t most) {
    std::size_t sent = 0;
    bool stopped = false;
    const std::size_t count = std::min(most, m_held.size());
    while (window != XCB_WINDOW_NONE && sent < count && !stopped) {
        xcb_key_press_event_t key = m_held[sent++];
        // What follows may be for another window: the one this key closes hands it over.
        stopped = stopAtClosingKey && m_closingKeys.count(key.detail) && isPress(key);
        key.event = window;
        key.child = XCB_WINDOW_NONE;
        key.event_x = 0;
        key.event_y = 0;
        key.same_screen = 1;
        // No event mask: the event goes to the window's own client, which is us.
        xcb_send_event(m_connection, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&key));
    }
    if (window == XCB_WINDOW_NONE)
        sent = count;
    m_held.erase(m_held.begin(), m_held.begin() + static_cast<std::ptrdiff_t>(sent));
    return stopped;
}

void X11HeldKeys::keepForTyping(std::size_t most) {
    const auto end = m_held.begin() + static_cast<std::ptrdiff_t>(std::min(most, m_held.size()));
    m_toType.insert(m_toType.end(), m_held.begin(), end);
    m_held.erase(m_held.begin(), end);
}

std::optional<xcb_key_press_event_t> X11HeldKeys::takeRelease(xcb_keycode_t key) {
    const auto found = std::find_if(m_held.begin(), m_held.end(), [key](const xcb_key_press_event_t& held) {
        return held.detail == key && !isPress(held);
    });
    if (found == m_held.end())
        return std::nullopt;
    const xcb_key_press_event_t release = *found;
    m_held.erase(found);
    return release;
}

void X11HeldKeys::keepForTyping(xcb_keycode_t key, bool press) {
    xcb_key_press_event_t event{};
    event.response_type = press ? XCB_KEY_PRESS : XCB_KEY_RELEASE;
    event.detail = key;
    m_toType.push_back(event);
}

void X11HeldKeys::type() {
    const std::vector<xcb_key_press_event_t> keys = std::exchange(m_toType, {});
    // A release whose press went to the window that closed has nothing to let go here.
    std::vector<xcb_keycode_t> down;
    for (const xcb_key_press_event_t& key : keys) {
        const auto pressed = std::find(down.begin(), down.end(), key.detail);
        if (isPress(key)) {
            if (pressed == down.end())
                down.push_back(key.detail);
        } else if (pressed != down.end()) {
            down.erase(pressed);
        } else {
            continue;
        }
        xcb_test_fake_input(m_connection, isPress(key) ? XCB_KEY_PRESS : XCB_KEY_RELEASE, key.detail,
                            XCB_CURRENT_TIME, XCB_WINDOW_NONE, 0, 0, 0);
    }
    // A key still held down as the hold ended comes up in the window it left: left down on the
    // XTest keyboard, it would repeat there until its next use.
    for (auto key = down.rbegin(); key != down.rend(); ++key)
        xcb_test_fake_input(m_connection, XCB_KEY_RELEASE, *key, XCB_CURRENT_TIME, XCB_WINDOW_NONE, 0, 0, 0);
}

} // namespace corvane
