#pragma once

#include <Qt>

#include <xcb/xcb.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <vector>

namespace corvane {

class X11Keymap;

// The keys a hold of the keyboard took, in order, and where they go: sent on to a window of this
// process as its own keyboard events, or typed where the keyboard is (for the program in front,
// once the window they were for has closed). Main thread only.
class X11HeldKeys {
public:
    // Requests go out on `connection`, the hold's own; it must outlive this.
    explicit X11HeldKeys(xcb_connection_t* connection) : m_connection(connection) {}

    // The keys whose press may close the window the keys go to (Escape, Return, keypad Enter).
    void setClosingKeys(const X11Keymap& keymap, const std::vector<Qt::Key>& keys);
    void keep(const xcb_key_press_event_t& key) { m_held.push_back(key); }
    std::size_t count() const { return m_held.size(); }
    // Sends the first `most` kept keys on to `window`, as the server would have had the window
    // had the keyboard; none drops them. With `stopAtClosingKey`, the keys after a closing key's
    // press stay kept: true when it stopped there.
    bool sendTo(xcb_window_t window, bool stopAtClosingKey = false, std::size_t most = SIZE_MAX);
    // The first `most` kept keys are to be typed, at `type`.
    void keepForTyping(std::size_t most = SIZE_MAX);
    // Takes the first kept release of `key` out, if there is one.
    std::optional<xcb_key_press_event_t> takeRelease(xcb_keycode_t key);
    // A key another window of this process had, to be typed after those, at `type`.
    void keepForTyping(xcb_keycode_t key, bool press);
    // Presses and releases the keys kept for typing through XTest, in order, as if typed where
    // the keyboard is: a program that ignores sent keys (xterm) takes these. Nothing when none.
    void type();

private:
    xcb_connection_t* m_connection;
    std::vector<xcb_key_press_event_t> m_held;
    std::vector<xcb_key_press_event_t> m_toType;
    std::set<xcb_keycode_t> m_closingKeys;
};

} // namespace corvane
