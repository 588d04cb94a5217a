/*
 * Keeps the monitors in an EventMonitorList and turns a test's key presses, key releases, button
 * presses and pointer moves into MonitoredEvents delivered to the monitors of one scope. Global
 * and local scopes each keep their own ModifierKeyState, so a key held in one scope does not show
 * in the other scope's flags. Key events carry the time from setKeyTime.
 */
#include "platform/fake/FakeEventMonitors.h"

#include "platform/fake/FakeScreens.h"

namespace corvane {

std::optional<EventMonitors::Handle> FakeEventMonitors::addGlobalMonitor(quint64 mask, Handler handler) {
    // The refusal is checked only when a monitor is added; monitors added before `refuse` stay in
    // the list.
    if (m_refuseGlobal)
        return std::nullopt;
    return m_monitors.add(Scope::global, mask, std::move(handler));
}

std::optional<EventMonitors::Handle> FakeEventMonitors::addLocalMonitor(quint64 mask, Handler handler) {
    if (m_refuseLocal)
        return std::nullopt;
    return m_monitors.add(Scope::local, mask, std::move(handler));
}

void FakeEventMonitors::refuse(Scope scope, bool refused) {
    (scope == Scope::global ? m_refuseGlobal : m_refuseLocal) = refused;
}

QPointF FakeEventMonitors::pointer() const {
    // With a FakeScreens the pointer is read from it, so moves made through the screens are seen
    // here too; m_pointer serves only without one.
    return m_screens ? m_screens->pointerLocation() : m_pointer;
}

void FakeEventMonitors::pressKey(qint64 keyCode, Scope scope) {
    pressKeyAt(keyCode, pointer(), scope);
}

void FakeEventMonitors::releaseKey(qint64 keyCode, Scope scope) {
    releaseKeyAt(keyCode, pointer(), scope);
}

void FakeEventMonitors::pressKeyAt(qint64 keyCode, QPointF at, Scope scope) {
    // A press may yield no event, and then nothing is delivered. A release always yields one.
    if (auto event = keys(scope).press(keyCode, at)) {
        event->time = m_keyTime;
        m_monitors.deliver(scope, *event);
    }
}

void FakeEventMonitors::releaseKeyAt(qint64 keyCode, QPointF at, Scope scope) {
    MonitoredEvent event = keys(scope).release(keyCode, at);
    event.time = m_keyTime;
    m_monitors.deliver(scope, event);
}

void FakeEventMonitors::tapKey(qint64 keyCode, Scope scope) {
    pressKey(keyCode, scope);
    releaseKey(keyCode, scope);
}

void FakeEventMonitors::movePointer(QPointF location, Scope scope) {
    m_pointer = location;
    if (m_screens)
        m_screens->setPointer(location);
    m_monitors.deliver(
        scope, MonitoredEvent{MonitoredEvent::Type::mouseMoved, std::nullopt, keys(scope).flags(), location});
}

} // namespace corvane
