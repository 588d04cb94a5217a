/*
 * Answers keyboard questions (a key's text, the key code for a native one, whether the server
 * claims a combination, auto-repeat timing) from a keymap built on a connection of its own. The
 * keymap is cached and rebuilt lazily when any event has come on that connection. Each query first
 * calls keymap(), and gets nothing, false or a fallback when the connection has failed or the
 * keymap is invalid.
 */
#include "platform/x11/X11Keyboard.h"

#include "platform/ModifierBits.h"
#include "platform/x11/X11Keymap.h"

#include "platform/x11/X11Xkb.h"

#include <cstdlib>

namespace corvane {

X11Keyboard::X11Keyboard(const QByteArray& displayName) : m_x(displayName, X11Atoms::none) {
    m_connection = m_x.raw();
    if (!m_x.isValid() || !X11Keymap::watchKeymapChanges(m_connection))
        return;
    xcb_flush(m_connection);
}

X11Keyboard::~X11Keyboard() {
    m_keymap.reset();
}

const X11Keymap* X11Keyboard::keymap() const {
    if (!m_connection || xcb_connection_has_error(m_connection))
        return nullptr;
    // The first call builds the keymap even when no event has come.
    bool changed = !m_keymap;
    // Only keymap announcements come on this connection (and the modifier-map change every
    // client gets); any of them makes the keymap stale.
    while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
        changed = true;
        std::free(event);
    }
    // Events are drained before rebuilding, so a burst of announcements costs one rebuild.
    if (changed)
        m_keymap = std::make_unique<X11Keymap>(m_connection);
    return m_keymap->isValid() ? m_keymap.get() : nullptr;
}

std::optional<QString> X11Keyboard::keyText(qint64 keyCode) const {
    const X11Keymap* map = keymap();
    return map ? map->keyText(keyCode) : std::nullopt;
}

std::optional<qint64> X11Keyboard::keyCode(quint32 nativeKeyCode) const {
    const X11Keymap* map = keymap();
    // Core key codes are 8-bit (xcb_keycode_t), so a native code above 255 has no key in this
    // keymap.
    if (!map || nativeKeyCode > 255)
        return std::nullopt;
    return map->keyCode(static_cast<xcb_keycode_t>(nativeKeyCode));
}

bool X11Keyboard::isTakenByServer(qint64 keyCode, qint64 modifiers) const {
    const X11Keymap* map = keymap();
    // The function key never reaches X: a combination that needs it is never pressed here.
    if (!map || (modifiers & HotKeyModifier::function))
        return false;
    const std::optional<xcb_keycode_t> keycode = map->keycode(keyCode);
    if (!keycode)
        return false;
    return map->givesServerSymbol(*keycode, map->maskOf(modifiers));
}

KeyRepeat X11Keyboard::keyRepeat() const {
    const KeyRepeat fallback;
    if (!keymap())
        return fallback;
    xcb_xkb_get_controls_reply_t* controls = xcb_xkb_get_controls_reply(
        m_connection, xcb_xkb_get_controls(m_connection, XCB_XKB_ID_USE_CORE_KBD), nullptr);
    if (!controls)
        return fallback;
    KeyRepeat repeat = fallback;
    // The controls give milliseconds: a delay of 660 becomes 0.66 seconds; a zero leaves the
    // fallback's value.
    if (controls->repeatDelay > 0)
        repeat.delay = Seconds(controls->repeatDelay / 1000.0);
    if (controls->repeatInterval > 0)
        repeat.interval = Seconds(controls->repeatInterval / 1000.0);
    std::free(controls);
    return repeat;
}

} // namespace corvane
