/*
 * Keeps named shortcut actions and streams and backs each distinct key combination with one hot
 * key, registered through the centre. Actions and name streams are filed by name for key down and
 * key up; shortcut streams are filed by the combination itself. A name's combination is looked up
 * with getShortcut on every call, so registration, release and dispatch all see its current
 * binding. A hot key is added when a name gains entries or is enabled. It is dropped once no
 * enabled name with entries and no shortcut stream still uses it. Refusals are kept per shortcut
 * until the combination registers or is released.
 */
#include "ShortcutKit/Registry.h"

#include "ShortcutKit/HotKey.h"
#include "ShortcutKit/HotKeyCenter.h"
#include "ShortcutKit/ShortcutConflicts.h"
#include "runtime/Log.h"

namespace corvane::ShortcutKit {

namespace {
// A key counts only when it maps to a non-empty list, so an entry whose list is empty reads as
// absent and keeps no name or hot key alive.
template <typename Table, typename Key> bool hasEntry(const Table& table, const Key& key) {
    const auto found = table.find(key);
    return found != table.end() && !found->second.empty();
}
} // namespace

Registry::Registry(UserDefaults& defaults, HotKeys& hotKeys, Keyboard& keyboard,
                   NotificationCenter& notifications, Scheduler& scheduler)
    : m_store(defaults), m_keyboard(keyboard), m_notifications(notifications), m_scheduler(scheduler),
      m_center(std::make_unique<HotKeyCenter>(hotKeys, keyboard)),
      m_conflicts(std::make_unique<DesktopShortcutConflicts>(*m_center, keyboard)) {}

const ShortcutConflicts& Registry::conflicts() const {
    return *m_conflicts;
}

void Registry::setMenuItems(std::vector<MenuKeyEquivalent> items) {
    m_conflicts->setMenuItems(std::move(items));
}

Registry::~Registry() {
    // Every hot key gives its combination back while the centre is still there.
    m_registeredHotKeys.clear();
}

// Each call appends. The first entry for a name registers its current shortcut, and later ones
// find it already registered. A name with no stored shortcut keeps its actions but gets no hot key
// here.
void Registry::onKeyDown(const Name& name, Action action) {
    m_keyDownHandlers[name].push_back(std::move(action));
    registerShortcutIfNeeded(name);
}

void Registry::onKeyUp(const Name& name, Action action) {
    m_keyUpHandlers[name].push_back(std::move(action));
    registerShortcutIfNeeded(name);
}

// Counts entries whatever the disabled state; hasHandlers adds that check.
bool Registry::hasNameEntries(const Name& name) const {
    return hasEntry(m_keyDownHandlers, name) || hasEntry(m_keyUpHandlers, name) ||
           hasEntry(m_keyDownNameStreams, name) || hasEntry(m_keyUpNameStreams, name);
}

bool Registry::hasHandlers(const Name& name) const {
    return !isDisabled(name) && hasNameEntries(name);
}

// Lists every name with a table entry, including disabled names and empty lists, so callers filter
// with hasHandlers.
std::set<Name> Registry::namesWithHandlers() const {
    std::set<Name> names;
    for (const auto& [name, actions] : m_keyDownHandlers)
        names.insert(name);
    for (const auto& [name, actions] : m_keyUpHandlers)
        names.insert(name);
    for (const auto& [name, streams] : m_keyDownNameStreams)
        names.insert(name);
    for (const auto& [name, streams] : m_keyUpNameStreams)
        names.insert(name);
    return names;
}

void Registry::registerShortcutIfNeeded(const Name& name) {
    if (!hasHandlers(name))
        return;
    if (const std::optional<Shortcut> shortcut = getShortcut(name))
        registerHotKey(*shortcut);
}

// Each lambda copies the shortcut, so events dispatch by combination, and every name bound to it
// at press time runs. Because an existing entry returns early, the first registration alone sets
// holdsKeyboard.
void Registry::registerHotKey(const Shortcut& shortcut) {
    // One hot key per distinct shortcut, however many names share it.
    if (isRegistered(shortcut))
        return;
    auto hotKey = std::make_shared<HotKey>(
        *m_center, shortcut.carbonKeyCode, shortcut.carbonModifiers,
        [this, shortcut] { handleEvent(EventType::keyDown, shortcut); },
        [this, shortcut] { handleEvent(EventType::keyUp, shortcut); });
    for (const Name& name : m_holdingNames)
        if (getShortcut(name) == shortcut)
            hotKey->holdsKeyboard = true;
    // Refused: the shortcut stays without hot key until a later registration succeeds.
    if (!m_center->registerHotKey(*hotKey)) {
        noteRefusal(shortcut, m_center->lastRefusal());
        return;
    }
    std::weak_ptr<HotKey> weak = hotKey;
    // The callback lives inside the hot key, so it keeps only a weak pointer. It erases the entry
    // only if the entry is still this hot key, so a newer hot key for the same combination stays.
    hotKey->onRegistrationFailed = [this, weak, shortcut] {
        const std::shared_ptr<HotKey> failed = weak.lock();
        if (!failed)
            return;
        const auto found = m_registeredHotKeys.find(shortcut);
        if (found != m_registeredHotKeys.end() && found->second == failed)
            m_registeredHotKeys.erase(found);
        noteRefusal(shortcut, m_center->lastRefusal());
    };
    m_registeredHotKeys.emplace(shortcut, std::move(hotKey));
    forgetRefusal(shortcut);
}

// Overwrites any earlier refusal and emits registrationsChanged on every call, even when the
// reason is unchanged.
void Registry::noteRefusal(const Shortcut& shortcut, HotKeys::Refusal refusal) {
    const QString text = shortcut.description(m_keyboard);
    switch (refusal) {
    case HotKeys::Refusal::heldByAnotherProgram:
        qCWarning(lcApp, "Hot key %s is held by another program", qUtf8Printable(text));
        break;
    case HotKeys::Refusal::heldByOwnKeyTap:
        qCWarning(lcApp, "Hot key %s is held by Corvane's volume and brightness display",
                  qUtf8Printable(text));
        break;
    case HotKeys::Refusal::notOnThisKeyboard:
        qCWarning(lcApp, "Hot key %s has no key on this keyboard", qUtf8Printable(text));
        break;
    case HotKeys::Refusal::takenByServer:
        qCWarning(lcApp, "Hot key %s is the display server's own (the keymap gives it an action)",
                  qUtf8Printable(text));
        break;
    case HotKeys::Refusal::failed:
        qCWarning(lcApp, "Hot key %s could not be registered", qUtf8Printable(text));
        break;
    }
    m_refusals[shortcut] = refusal;
    Q_EMIT registrationsChanged();
}

void Registry::forgetRefusal(const Shortcut& shortcut) {
    if (m_refusals.erase(shortcut))
        Q_EMIT registrationsChanged();
}

// A refusal is reported only for a name with handlers and a shortcut that has no hot key. Once the
// combination registers, a stored refusal is hidden.
std::optional<HotKeys::Refusal> Registry::refusal(const Name& name) const {
    if (!hasHandlers(name))
        return std::nullopt;
    const std::optional<Shortcut> shortcut = getShortcut(name);
    if (!shortcut || isRegistered(*shortcut))
        return std::nullopt;
    const auto found = m_refusals.find(*shortcut);
    return found == m_refusals.end() ? std::nullopt : std::optional(found->second);
}

void Registry::releaseHotKeyIfUnused(const Shortcut& shortcut, const std::optional<Name>& excluded) {
    if (isShortcutInUse(shortcut, excluded))
        return;
    m_registeredHotKeys.erase(shortcut);
    forgetRefusal(shortcut);
}

// Names count only when enabled and holding entries. Shortcut streams count on their own, so they
// keep a hot key even when every name using it is disabled.
bool Registry::isShortcutInUse(const Shortcut& shortcut, const std::optional<Name>& excluded) const {
    for (const Name& name : namesWithHandlers()) {
        if (excluded && name == *excluded)
            continue;
        if (!hasHandlers(name))
            continue;
        if (getShortcut(name) == shortcut)
            return true;
    }
    return hasEntry(m_keyDownShortcutStreams, shortcut) || hasEntry(m_keyUpShortcutStreams, shortcut);
}

// Order is name actions, then name streams, then shortcut streams, each in table order. Example:
// names x and y are stored as the same combination and x is disabled: y's actions and streams run,
// plus the streams filed under the combination.
void Registry::handleEvent(EventType type, Shortcut shortcut) {
    if (m_isPaused)
        return;
    const bool down = type == EventType::keyDown;
    const auto& actions = down ? m_keyDownHandlers : m_keyUpHandlers;
    const auto& nameStreams = down ? m_keyDownNameStreams : m_keyUpNameStreams;
    const auto& shortcutTable = down ? m_keyDownShortcutStreams : m_keyUpShortcutStreams;

    // The store is read at the press: every name that holds this shortcut now takes part.
    auto matches = [&](const Name& name) { return !isDisabled(name) && getShortcut(name) == shortcut; };
    // Actions that bind or unbind change only later presses: what runs is gathered first, from the
    // tables as they are now.
    std::vector<Action> run;
    for (const auto& [name, list] : actions)
        if (matches(name))
            run.insert(run.end(), list.begin(), list.end());
    for (const auto& [name, streams] : nameStreams)
        if (matches(name))
            for (const auto& [id, yield] : streams)
                run.push_back(yield);
    if (const auto entry = shortcutTable.find(shortcut); entry != shortcutTable.end())
        for (const auto& [id, yield] : entry->second)
            run.push_back(yield);
    for (const Action& action : run)
        action();
}

// Only actions go. An enabled name that still has streams keeps its hot key. Otherwise the
// combination is released unless another user remains.
void Registry::removeHandler(const Name& name) {
    m_keyDownHandlers.erase(name);
    m_keyUpHandlers.erase(name);
    if (!isDisabled(name) && (hasEntry(m_keyDownNameStreams, name) || hasEntry(m_keyUpNameStreams, name)))
        return;
    if (const std::optional<Shortcut> shortcut = getShortcut(name))
        releaseHotKeyIfUnused(*shortcut, name);
}

// Combinations are gathered before clearing, because the action tables are where the names come
// from.
void Registry::removeAllHandlers() {
    std::set<Shortcut> shortcuts;
    for (const auto* table : {&m_keyDownHandlers, &m_keyUpHandlers})
        for (const auto& [name, actions] : *table)
            if (const std::optional<Shortcut> shortcut = getShortcut(name))
                shortcuts.insert(*shortcut);
    m_keyDownHandlers.clear();
    m_keyUpHandlers.clear();
    // Streams keep the hot keys they use.
    for (const Shortcut& shortcut : shortcuts)
        releaseHotKeyIfUnused(shortcut);
}

// Marking the name disabled first makes hasHandlers false for it, so only other users can keep the
// hot key.
void Registry::disable(const std::vector<Name>& names) {
    for (const Name& name : names) {
        m_disabledNames.insert(name);
        if (const std::optional<Shortcut> shortcut = getShortcut(name))
            releaseHotKeyIfUnused(*shortcut, name);
    }
}

void Registry::enable(const std::vector<Name>& names) {
    for (const Name& name : names) {
        m_disabledNames.erase(name);
        registerShortcutIfNeeded(name);
    }
}

// Enabled and paused feed one centre flag; pausing also makes handleEvent drop events that still
// arrive.
void Registry::setEnabled(bool enabled) {
    if (enabled == m_isEnabled)
        return;
    m_isEnabled = enabled;
    updateCenterEnabled();
}

void Registry::setPaused(bool paused) {
    if (paused == m_isPaused)
        return;
    m_isPaused = paused;
    updateCenterEnabled();
}

void Registry::updateCenterEnabled() {
    const bool enabled = m_isEnabled && !m_isPaused;
    if (enabled == m_center->isEnabled())
        return;
    m_center->setEnabled(enabled);
    m_center->updateMode();
}

// Pausing does not count here: a name is active when the registry is enabled, the name has
// handlers and its combination is registered.
bool Registry::isNameActive(const Name& name) const {
    if (!m_isEnabled || !hasHandlers(name))
        return false;
    const std::optional<Shortcut> shortcut = getShortcut(name);
    return shortcut && isRegistered(*shortcut);
}

} // namespace corvane::ShortcutKit
