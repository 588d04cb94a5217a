/*
 * A native event filter on Qt's X events records, for each key press or release Qt receives, its
 * kind, server time, key code and root position, keeping only the newest 16 and passing every
 * event on. find matches a Qt key event to its X event by kind, time and key code, newest first.
 * Positions are divided by the primary screen's pixel ratio, read once at construction.
 */
#include "platform/x11/X11LocalKeyPositions.h"

#include "platform/x11/X11Connection.h"

#include <QGuiApplication>

#include <algorithm>

namespace corvane {

namespace {
// Qt hands a key on soon after its X event: only the last few are looked for.
constexpr size_t kept = 16;
} // namespace

X11LocalKeyPositions::X11LocalKeyPositions() : m_pixelRatio(primaryScreenPixelRatio()) {}

X11LocalKeyPositions::~X11LocalKeyPositions() {
    // Removes the filter so the application never calls into a destroyed object.
    listen(false);
}

void X11LocalKeyPositions::listen(bool on) {
    // A call with the state already in force does nothing; without a QGuiApplication there is
    // nothing to filter.
    if (on == m_listening || !qGuiApp)
        return;
    if (on)
        qGuiApp->installNativeEventFilter(this);
    else
        qGuiApp->removeNativeEventFilter(this);
    m_listening = on;
    // Entries from an earlier listening period are dropped so a stale event cannot match.
    m_seen.clear();
}

std::optional<QPointF> X11LocalKeyPositions::find(bool pressed, xcb_timestamp_t time,
                                                  xcb_keycode_t keycode) const {
    // Searched newest first, so when two entries share kind, time and key, the latest wins.
    const auto seen = std::find_if(m_seen.rbegin(), m_seen.rend(), [&](const Seen& key) {
        return key.pressed == pressed && key.time == time && key.keycode == keycode;
    });
    if (seen == m_seen.rend())
        return std::nullopt;
    return seen->location;
}

bool X11LocalKeyPositions::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    // Only XCB events are read, and each one goes on to Qt, since the filter always returns false.
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    const uint8_t type = x11EventType(*event);
    if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE)
        return false;
    // A release has the same layout as a press.
    const auto* key = static_cast<const xcb_key_press_event_t*>(message);
    m_seen.push_back({type == XCB_KEY_PRESS, key->time, key->detail,
                      QPointF(key->root_x / m_pixelRatio, key->root_y / m_pixelRatio)});
    if (m_seen.size() > kept)
        m_seen.pop_front();
    return false;
}

} // namespace corvane
