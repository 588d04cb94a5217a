#pragma once

// Keys pressed as a person presses them: faked through XTest, so that the server delivers them as
// it would a keyboard's, grabs and focus included.
#include "BenchmarkDesktop.h"

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>
#include <xcb/xtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace corvane::benchmarks {

// Keys pressed through XTest, on a connection of the keyboard's own or on one it is lent.
class XTestKeyboard {
public:
    XTestKeyboard()
        : XTestKeyboard(xcb_connect(desktop().displayName().toLocal8Bit().constData(), nullptr), true) {}
    explicit XTestKeyboard(xcb_connection_t* lent) : XTestKeyboard(lent, false) {}
    ~XTestKeyboard() {
        xcb_key_symbols_free(m_symbols);
        if (m_owned)
            xcb_disconnect(m_c);
    }
    XTestKeyboard(const XTestKeyboard&) = delete;
    XTestKeyboard& operator=(const XTestKeyboard&) = delete;

    xcb_connection_t* connection() const { return m_c; }

    // The first key that types `keysym`; XCB_NO_SYMBOL when none does.
    xcb_keycode_t code(xcb_keysym_t keysym) const {
        const std::unique_ptr<xcb_keycode_t, decltype(&std::free)> codes(
            xcb_key_symbols_get_keycode(m_symbols, keysym), &std::free);
        return codes ? codes.get()[0] : xcb_keycode_t(XCB_NO_SYMBOL);
    }
    // `type` is XCB_KEY_PRESS or XCB_KEY_RELEASE; sent at once.
    void send(uint8_t type, xcb_keycode_t key) const {
        fake(type, key);
        xcb_flush(m_c);
    }
    void press(xcb_keycode_t key) const { send(XCB_KEY_PRESS, key); }
    void release(xcb_keycode_t key) const { send(XCB_KEY_RELEASE, key); }
    // A press and its release, sent together.
    void type(xcb_keycode_t key) const {
        fake(XCB_KEY_PRESS, key);
        fake(XCB_KEY_RELEASE, key);
        xcb_flush(m_c);
    }

private:
    XTestKeyboard(xcb_connection_t* c, bool owned)
        : m_c(c), m_owned(owned), m_symbols(xcb_key_symbols_alloc(c)) {}

    // A key event's root window is not read: the server sends it to the focus or the grab.
    void fake(uint8_t type, xcb_keycode_t key) const {
        xcb_test_fake_input(m_c, type, key, XCB_CURRENT_TIME, XCB_WINDOW_NONE, 0, 0, 0);
    }

    xcb_connection_t* m_c;
    bool m_owned;
    xcb_key_symbols_t* m_symbols;
};

} // namespace corvane::benchmarks
