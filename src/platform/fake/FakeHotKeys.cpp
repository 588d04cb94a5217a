/*
 * Keeps registered combinations in a map from id to combination, refuses registrations the test
 * has marked taken, and records what the product asks of the keyboard for the test to read back.
 * Ids start at 1 and only count up, so after registering id 1 and unregistering it the next
 * registration gets 2. `press`, `release` and `tap` find a combination's id and emit the signals
 * at once, inside the call.
 */
#include "platform/fake/FakeHotKeys.h"

namespace corvane {

std::optional<HotKeys::Id> FakeHotKeys::registerHotKey(qint64 keyCode, qint64 modifiers) {
    const Combination combination{keyCode, modifiers};
    // The own key tap is checked before the refused set, so a key both tapped and refused reports
    // heldByOwnKeyTap. A duplicate registration is not refused: it gets a second id.
    if (m_tappedKeys.count(keyCode)) {
        m_lastRefusal = Refusal::heldByOwnKeyTap;
        return std::nullopt;
    }
    if (m_refused.count(combination)) {
        m_lastRefusal = Refusal::heldByAnotherProgram;
        return std::nullopt;
    }
    const Id id = m_nextId++;
    m_registered.emplace(id, combination);
    ++m_registrations;
    return id;
}

void FakeHotKeys::unregisterHotKey(Id id) {
    m_registered.erase(id);
    m_holdsKeyboard.erase(id);
}

void FakeHotKeys::setHoldsKeyboard(Id id, bool holds) {
    // Only registered ids can hold the keyboard; for an unknown id the call erases.
    if (holds && m_registered.count(id))
        m_holdsKeyboard.insert(id);
    else
        m_holdsKeyboard.erase(id);
}

bool FakeHotKeys::holdsKeyboard(qint64 keyCode, qint64 modifiers) const {
    const std::optional<Id> id = idOf({keyCode, modifiers});
    return id && m_holdsKeyboard.count(*id) > 0;
}

void FakeHotKeys::holdKeyboard(const std::vector<Qt::Key>& closingKeys) {
    m_holding = true;
    m_closingKeys = closingKeys;
}

void FakeHotKeys::returnKeyboard(quint64 front, bool later) {
    m_holding = false;
    m_returnedTo.emplace_back(front, later);
}

void FakeHotKeys::typeHeldKeys() {
    ++m_typings;
    // The kept presses move to the typed list in order. A second call types nothing more but is
    // still counted.
    m_typedForFront.insert(m_typedForFront.end(), m_keptForFront.begin(), m_keptForFront.end());
    m_keptForFront.clear();
}

void FakeHotKeys::keepForFront(const std::vector<TypedKey>& keys) {
    // Only presses are kept; releases are dropped.
    for (const TypedKey& key : keys)
        if (key.press)
            m_keptForFront.push_back(key.key);
}

void FakeHotKeys::releaseKeyboard(quint64 window) {
    // Every request is counted, but only one that ends an actual hold is recorded in m_releasedTo.
    ++m_releaseRequests;
    if (!m_holding)
        return;
    m_holding = false;
    m_releasedTo.push_back(window);
}

void FakeHotKeys::refuse(qint64 keyCode, qint64 modifiers, bool refused) {
    if (refused)
        m_refused.insert({keyCode, modifiers});
    else
        m_refused.erase({keyCode, modifiers});
}

bool FakeHotKeys::isHeldElsewhere(qint64 keyCode, qint64 modifiers) {
    ++m_heldQueries;
    return m_refused.count({keyCode, modifiers}) > 0;
}

void FakeHotKeys::holdInOwnKeyTap(qint64 keyCode, bool held) {
    if (held)
        m_tappedKeys.insert(keyCode);
    else
        m_tappedKeys.erase(keyCode);
}

// The modifiers are ignored: a tapped key blocks every modifier state.
bool FakeHotKeys::isHeldByOwnKeyTap(qint64 keyCode, qint64) {
    return m_tappedKeys.count(keyCode) > 0;
}

bool FakeHotKeys::isRegistered(qint64 keyCode, qint64 modifiers) const {
    return idOf({keyCode, modifiers}).has_value();
}

std::optional<HotKeys::Id> FakeHotKeys::idOf(const Combination& combination) const {
    // The search follows id order, so for a combination registered twice the lower id wins.
    for (const auto& [id, registered] : m_registered)
        if (registered == combination)
            return id;
    return std::nullopt;
}

bool FakeHotKeys::press(qint64 keyCode, qint64 modifiers) {
    const auto id = idOf({keyCode, modifiers});
    if (!id)
        return false;
    // The press time is set only while the pressed signal runs, so handlers connected directly see
    // it; afterwards it reads 0 again.
    m_pressTime = m_nextPressTime;
    Q_EMIT pressed(*id);
    m_pressTime = 0;
    return true;
}

bool FakeHotKeys::release(qint64 keyCode, qint64 modifiers) {
    const auto id = idOf({keyCode, modifiers});
    if (!id)
        return false;
    Q_EMIT released(*id);
    return true;
}

bool FakeHotKeys::tap(qint64 keyCode, qint64 modifiers) {
    const bool pressedKey = press(keyCode, modifiers);
    // The press may have given the combination up; then there is nothing to release.
    const bool releasedKey = release(keyCode, modifiers);
    // A handler that unregisters on press makes the press true and the release false, and the tap
    // still counts as true.
    return pressedKey || releasedKey;
}

} // namespace corvane
