// How the hot keys follow the keymap: a grab whose key moved is made again on its new key.
#include "platform/x11/X11HotKeys.h"

#include "runtime/Log.h"

#include <tuple>

namespace corvane {

void X11HotKeys::keymapChanged() {
    if (m_regrabScheduled)
        return;
    m_regrabScheduled = true;
    // Keymap changes come in bursts: take the grabs over once they have settled.
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_regrabScheduled = false;
            if (!m_keyboard.raw() || xcb_connection_has_error(m_keyboard.raw()))
                return;
            regrabAfterKeymapChange();
        },
        Qt::QueuedConnection);
}

void X11HotKeys::regrabAfterKeymapChange() {
    const auto [locksBefore, locksMoved] = m_keyboard.reloadKeymap();
    const bool connected = m_keyboard.isConnected();
    // Most notices change nothing for the hot keys: a second keyboard of the same layout typing
    // (or a program typing through XTest) announces itself with one. A grab whose key and
    // modifiers stay is kept, and so is its key's state: let go of for a moment, a press meanwhile
    // (the very one that made the notice, often) would reach the program in front.
    std::vector<Grab*> moved;
    for (auto& [id, entry] : m_grabs) {
        std::optional<std::pair<xcb_keycode_t, uint16_t>> translated;
        if (connected)
            translated = m_keyboard.combinationOf(entry.keyCode, entry.modifiers);
        if (entry.grabbed && !locksMoved && translated &&
            *translated == std::make_pair(entry.keycode, entry.mask))
            continue;
        // Every old grab goes before any new one is taken: keys may have swapped places.
        if (entry.grabbed)
            m_keyboard.ungrabCombination(entry.keycode, entry.mask, locksBefore);
        entry.grabbed = false;
        entry.down = false;
        if (!translated)
            continue;
        std::tie(entry.keycode, entry.mask) = *translated;
        moved.push_back(&entry);
    }
    for (Grab* entry : moved) {
        entry->grabbed = !grab(entry->keycode, entry->mask, entry->holds).has_value();
        if (!entry->grabbed)
            qCWarning(lcApp, "Hot key %lld/0x%llx could not be taken again after a keymap change",
                      static_cast<long long>(entry->keyCode), static_cast<long long>(entry->modifiers));
    }
    publishHolding();
    // A hot key that moved counts as up, the one a hold waits for included.
    endHoldOnceHotKeysAreUp();
}

} // namespace corvane
