#pragma once

#include <QAbstractNativeEventFilter>
#include <QPointF>

#include <xcb/xcb.h>

#include <deque>
#include <optional>

namespace corvane {

// Where the pointer stood at the last few key presses and releases the product's own windows got,
// read from the X events under Qt's key events, which keep no position. Main thread only.
class X11LocalKeyPositions final : public QAbstractNativeEventFilter {
public:
    X11LocalKeyPositions();
    ~X11LocalKeyPositions() override;
    X11LocalKeyPositions(const X11LocalKeyPositions&) = delete;
    X11LocalKeyPositions& operator=(const X11LocalKeyPositions&) = delete;

    // Reads the key events from now on, or stops.
    void listen(bool on);
    // Where the pointer stood, in the product's coordinates, at the key event of that server time
    // and key; none for one not seen.
    std::optional<QPointF> find(bool pressed, xcb_timestamp_t time, xcb_keycode_t keycode) const;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    struct Seen {
        bool pressed = false;
        xcb_timestamp_t time = XCB_CURRENT_TIME;
        xcb_keycode_t keycode = 0;
        QPointF location;
    };
    std::deque<Seen> m_seen;
    double m_pixelRatio = 1.0;
    bool m_listening = false;
};

} // namespace corvane
