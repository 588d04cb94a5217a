#pragma once

#include <QByteArray>
#include <QPointF>

#include "platform/x11/X11Connection.h"

#include <xcb/xcb.h>

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace corvane {

class X11EventThread;

// One key going down or up in any program, with where the pointer stood as it was read.
struct X11RawKey {
    xcb_keycode_t keycode = 0;
    bool pressed = false;
    // In the server's pixels, from the root's corner.
    QPointF pointer;
    // The server's time of the key.
    xcb_timestamp_t time = XCB_CURRENT_TIME;
};

// Every program's key presses and releases, from XInput2's raw events on the root window, read on
// a thread and a connection of their own. Raw events carry no position, and the main thread may
// come to a key long after it was typed, when the pointer has moved on: the thread asks the server
// where the pointer is as soon as it reads each key, and keeps the answer with the key. `arrived`
// runs on the reading thread each time keys wait to be taken; everything else is for one thread,
// the owner's.
class X11RawKeys {
public:
    X11RawKeys(const QByteArray& displayName, std::function<void()> arrived);
    ~X11RawKeys();
    X11RawKeys(const X11RawKeys&) = delete;
    X11RawKeys& operator=(const X11RawKeys&) = delete;

    // Whether the server has XInput2 and the keys can be read.
    bool isValid() const;
    // Reads keys, or stops reading them; none are read at first.
    void select(bool keys);
    // The keys read since the last call, in the order they came.
    std::vector<X11RawKey> take();

private:
    void drain();

    X11Connection m_x;
    xcb_connection_t* m_connection = nullptr;
    uint8_t m_inputOpcode = 0;
    bool m_selected = false;
    std::function<void()> m_arrived;
    std::mutex m_mutex;
    std::vector<X11RawKey> m_keys;
    // The reading thread's: where the pointer was last known to be.
    QPointF m_pointer;
    // Last: stopped before the rest goes.
    std::unique_ptr<X11EventThread> m_thread;
};

} // namespace corvane
