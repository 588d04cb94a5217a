#include "clipboard/StripKeyboard.h"

#include "platform/HotKeys.h"
#include "shelf/FilePanel.h"

#include <algorithm>
#include <utility>

namespace corvane {

StripKeyboard::StripKeyboard(HotKeys* hotKeys, Scheduler& scheduler)
    : m_hotKeys(hotKeys), m_scheduler(scheduler) {}

StripKeyboard::~StripKeyboard() {
    cancel();
}

void StripKeyboard::opening() {
    // A strip already in front with the keyboard has nothing to wait for. One that closed gave the
    // keyboard back as it did, though the toolkit may not have heard yet and still count it in
    // front while it fades.
    const bool closed = std::exchange(m_closed, false);
    if (!m_hotKeys || m_holding || (!closed && m_strip && m_strip->isVisible() && m_strip->isActiveWindow()))
        return;
    m_releasedToStrip = false;
    m_hotKeys->holdKeyboard(closingKeys());
    m_holding = true;
    m_limit = m_scheduler.schedule(holdLimit, [this] {
        // A strip that never showed on the screen (all of it covered) has not asked for the keyboard.
        const bool shown = m_strip && m_strip->isVisible();
        if (m_holding && shown && !m_strip->isActiveWindow()) {
            m_strip->makeKeyWindow();
            m_asked = true;
        }
        // Released to the strip already, the hold may still wait for the strip to get the
        // keyboard: asked again, it waits no longer.
        m_holding = false;
        m_releasedToStrip = m_releasedToStrip || shown;
        m_hotKeys->releaseKeyboard(shown ? static_cast<quint64>(m_strip->winId()) : 0);
    });
}

void StripKeyboard::onScreen() {
    if (!m_strip)
        return;
    m_strip->makeKeyWindow();
    m_asked = true;
    // The hold goes on, handing what is typed to the strip, until the strip has the keyboard.
    release(true);
}

void StripKeyboard::activated() {
    // The strip has the keyboard: what was typed while it opened is its own.
    release(true);
}

void StripKeyboard::deactivated() {
    m_asked = false;
}

void StripKeyboard::keyHandled(int key) {
    const std::vector<Qt::Key> closers = closingKeys();
    // Left open by a key that could have closed it, the strip takes the keys kept after it.
    if (m_hotKeys && !m_closed && std::find(closers.begin(), closers.end(), key) != closers.end())
        m_hotKeys->keyboardGoesOn();
}

void StripKeyboard::pasted() {
    if (!m_pasteFollows)
        return;
    m_pasteFollows = false;
    if (m_hotKeys)
        m_hotKeys->typeHeldKeys();
}

void StripKeyboard::closing() {
    m_closed = true;
    // The keyboard goes back to the program that had it; no window manager hands it on from a
    // window it does not manage. That is also for a strip closed by a key it was handed before the
    // toolkit counted it active. A strip that lost the keyboard to a click elsewhere leaves it.
    const bool visible = m_strip && m_strip->isVisible();
    const bool hasKeyboard = visible && (m_strip->isActiveWindow() || m_asked);
    m_asked = false;
    if (m_holding || !m_releasedToStrip || !m_hotKeys) {
        release(false);
    } else {
        // The keys typed after the one that closed the strip were never the strip's.
        m_limit.invalidate();
        m_releasedToStrip = false;
        const quint64 front = hasKeyboard ? m_strip->returnFocusWindow() : 0;
        m_hotKeys->returnKeyboard(front, m_pasteFollows);
    }
    if (hasKeyboard)
        m_strip->giveKeyboardBack();
}

void StripKeyboard::keysAfterClosing(const std::vector<HotKeys::TypedKey>& keys) {
    if (!m_hotKeys || keys.empty())
        return;
    m_hotKeys->keepForFront(keys);
    if (!m_pasteFollows)
        m_hotKeys->typeHeldKeys();
}

std::vector<Qt::Key> StripKeyboard::closingKeys() {
    return {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter};
}

void StripKeyboard::cancel() {
    // Kept after a closing key, the keys are the program in front's all the same.
    if (!m_holding && m_releasedToStrip && m_hotKeys) {
        m_limit.invalidate();
        m_releasedToStrip = false;
        m_hotKeys->returnKeyboard(0, false);
        return;
    }
    release(false);
}

void StripKeyboard::release(bool toStrip) {
    if (!m_hotKeys)
        return;
    if (!m_holding) {
        // A strip closing while the hold still waits for it to get the keyboard ends the wait.
        if (!toStrip && m_limit.isValid()) {
            m_limit.invalidate();
            m_hotKeys->releaseKeyboard(0);
        }
        return;
    }
    m_holding = false;
    if (!toStrip)
        m_limit.invalidate();
    const quint64 window = toStrip && m_strip ? static_cast<quint64>(m_strip->winId()) : 0;
    m_releasedToStrip = window != 0;
    m_hotKeys->releaseKeyboard(window);
}

} // namespace corvane
