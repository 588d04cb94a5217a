/*
 * Opens a keyboard connection of its own, sets up XKB keymap-change announcements and a keymap on
 * it, and can wake its owner through a socket notifier when bytes arrive. Stored combinations are
 * turned into an X key code and real-modifier mask through the current keymap, then grabbed on the
 * root once per lock-modifier state. When an event says the keymap changed, reloadKeymap swaps in
 * a fresh keymap and reports the old NumLock bit, so grabs taken under it can be released with
 * that bit through the three-argument ungrabCombination.
 */
#include "platform/x11/X11KeyboardConnection.h"

#include "platform/ModifierBits.h"

#include <QSocketNotifier>

#include <cstdlib>
#include <vector>

namespace corvane {

// Any early return leaves m_root as none and no keymap, so isConnected answers false. Without XKB
// the event base stays empty and only core MappingNotify counts as a keymap change.
X11KeyboardConnection::X11KeyboardConnection(const QByteArray& displayName, QObject* owner,
                                             std::function<void()> onReadable)
    : m_x(displayName, X11Atoms::none) {
    m_connection = m_x.raw();
    if (!m_x.isValid() || m_x.root() == XCB_WINDOW_NONE)
        return;
    m_root = m_x.root();
    m_xkbEventBase = X11Keymap::watchKeymapChanges(m_connection);
    // Repeats of a held key then come as presses alone, which are easy to tell apart.
    m_repeatsArePresses = m_xkbEventBase && X11Keymap::repeatAsPresses(m_connection);
    // Built after watchKeymapChanges has set XKB up; the X11Keymap constructor sets it up again.
    m_keymap = std::make_unique<X11Keymap>(m_connection);
    // Pushes any request still buffered, such as the XKB event selection, to the server now.
    xcb_flush(m_connection);
    if (!onReadable)
        return;
    // The slot runs in the owner's context, so Qt drops the connection when the owner is
    // destroyed.
    m_notifier =
        std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(m_connection), QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, owner, std::move(onReadable));
}

X11KeyboardConnection::~X11KeyboardConnection() = default;

bool X11KeyboardConnection::isConnected() const {
    // Every part must hold: a keymap that failed to compile, for example with no XKB or no core
    // keyboard device, counts as disconnected even on a live socket.
    return m_connection && !xcb_connection_has_error(m_connection) && m_root != XCB_WINDOW_NONE && m_keymap &&
           m_keymap->isValid();
}

bool X11KeyboardConnection::isKeymapChange(uint8_t type) const {
    // All XKB events share the one base code, and only new-keyboard and map notifications were
    // selected, so any event with that code is a keymap change.
    return type == XCB_MAPPING_NOTIFY || (m_xkbEventBase && type == *m_xkbEventBase);
}

X11KeyboardConnection::Reload X11KeyboardConnection::reloadKeymap() {
    Reload reload;
    // Taken before the swap; with no keymap yet, 0 stands for the old NumLock bit.
    reload.locksBefore = m_keymap ? m_keymap->numLockMask() : uint16_t(0);
    if (m_connection)
        m_keymap = std::make_unique<X11Keymap>(m_connection);
    // Example: NumLock moving from Mod2 (0x10) to Mod3 (0x20) gives locksMoved true, so the caller
    // ungrabs with locksBefore and grabs again. A failed read also counts as moved, and the
    // short-circuit keeps a null keymap from being read.
    reload.locksMoved = !isConnected() || m_keymap->numLockMask() != reload.locksBefore;
    return reload;
}

void X11KeyboardConnection::stopIfClosed() {
    // Disabling the notifier stops the owner from being woken again and again by a socket that
    // will bring nothing more.
    if (m_notifier && xcb_connection_has_error(m_connection))
        m_notifier->setEnabled(false);
}

// Alt and Super are tested against the keymap's masks, since the modifier map decides which ModN
// bits they use; other bits, such as NumLock and Caps Lock, are dropped.
qint64 X11KeyboardConnection::modifiersOf(uint16_t state) const {
    qint64 modifiers = 0;
    if (state & XCB_MOD_MASK_SHIFT)
        modifiers |= HotKeyModifier::shift;
    if (state & XCB_MOD_MASK_CONTROL)
        modifiers |= HotKeyModifier::control;
    if (state & m_keymap->altMask())
        modifiers |= HotKeyModifier::option;
    if (state & m_keymap->superMask())
        modifiers |= HotKeyModifier::command;
    return modifiers;
}

uint16_t X11KeyboardConnection::maskOf(qint64 modifiers) const {
    return m_keymap->maskOf(modifiers);
}

std::optional<std::pair<xcb_keycode_t, uint16_t>>
X11KeyboardConnection::combinationOf(qint64 keyCode, qint64 modifiers) const {
    // The function key never reaches X: a combination that needs it cannot be pressed here.
    if (modifiers & HotKeyModifier::function)
        return std::nullopt;
    const std::optional<xcb_keycode_t> keycode = m_keymap->keycode(keyCode);
    if (!keycode)
        return std::nullopt;
    return std::make_pair(*keycode, maskOf(modifiers));
}

std::optional<uint8_t> X11KeyboardConnection::grabCombination(xcb_keycode_t keycode, uint16_t mask,
                                                              bool freezes) {
    std::vector<xcb_void_cookie_t> cookies;
    // Pointer events stay asynchronous in every case; only the keyboard can be frozen, and only
    // when freezes asks for it.
    const uint8_t keyboardMode = freezes ? XCB_GRAB_MODE_SYNC : XCB_GRAB_MODE_ASYNC;
    // Example: with NumLock on Mod2 (0x10) and mask Control (0x4), four grabs go out: 0x4, 0x6,
    // 0x14 and 0x16.
    for (uint16_t locks : lockModifierCombinations(m_keymap->numLockMask()))
        cookies.push_back(xcb_grab_key_checked(m_connection, 0, m_root, static_cast<uint16_t>(mask | locks),
                                               keycode, XCB_GRAB_MODE_ASYNC, keyboardMode));
    // Only the first error code is kept; every error reply is freed.
    std::optional<uint8_t> failure;
    for (xcb_void_cookie_t cookie : cookies) {
        if (xcb_generic_error_t* error = xcb_request_check(m_connection, cookie)) {
            if (!failure)
                failure = error->error_code;
            std::free(error);
        }
    }
    // Half a combination is no use: give back what was taken.
    if (failure)
        ungrabCombination(keycode, mask);
    return failure;
}

void X11KeyboardConnection::ungrabCombination(xcb_keycode_t keycode, uint16_t mask) {
    // Uses the current keymap's NumLock bit, so it matches only grabs taken under that bit.
    ungrabCombination(keycode, mask, m_keymap->numLockMask());
}

void X11KeyboardConnection::ungrabCombination(xcb_keycode_t keycode, uint16_t mask, uint16_t numLockMask) {
    for (uint16_t locks : lockModifierCombinations(numLockMask))
        xcb_ungrab_key(m_connection, keycode, m_root, static_cast<uint16_t>(mask | locks));
    // Ungrab requests have no reply, so this flush is what sends them now.
    xcb_flush(m_connection);
}

} // namespace corvane
