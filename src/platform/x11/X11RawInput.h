#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointF>

#include "platform/x11/X11Connection.h"

#include <xcb/xcb.h>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QSocketNotifier;

namespace corvane {

class X11Keymap;
class X11RawKeys;

// Where a pointer button press went, as the server told after it.
struct X11ButtonPress {
    uint8_t button = 0;
    // The server's time of the press.
    xcb_timestamp_t time = XCB_CURRENT_TIME;
    // The pointer when the server answered, in the product's coordinates.
    QPointF location;
    // The windows under the pointer then, from the root's child down to the innermost.
    std::vector<xcb_window_t> windows;
    // Of each window the question named, in its order, the child of the root that holds it (a
    // top-level window's frame, when the window manager put it in one): XCB_WINDOW_NONE when the
    // server does not know the window.
    std::vector<xcb_window_t> rootChildren;
};

// What is to be read of a press, asked when it is heard, and what takes the answer.
struct X11PressQuestion {
    // The windows whose child of the root the answer is to tell.
    std::vector<xcb_window_t> rootChildrenOf;
    std::function<void(const X11ButtonPress&)> answered;
};

// Every program's key presses, key releases, button presses and pointer motion, from XInput2's
// raw events on the root window. Buttons and motion are read on the main thread from a connection
// of its own; keys on a thread and a connection of their own, which ask where the pointer stood as
// each key is read (`X11RawKeys`). Raw events carry no modifier state, no position and, for motion,
// only device deltas: the pointer's position is asked of the server once per batch of motion, and
// where a button press went after it. Also knows the live keymap, to name X key codes by the stored
// virtual key codes (the key standing for fn included). Main thread only.
class X11RawInput final : public QObject {
    Q_OBJECT
public:
    explicit X11RawInput(const QByteArray& displayName = {});
    ~X11RawInput() override;

    // Whether the server has XInput2 and the events can be read.
    bool isValid() const;

    // Which raw events to read; none are read at first, and reading motion costs a round trip
    // per batch (a button press a few, not waited for), so ask only for what someone watches.
    void select(bool keys, bool motion, bool buttons = false);

    // The virtual key code of an X key code: the key standing for fn, or the position the shared
    // key-code table names; none for keys neither knows.
    std::optional<qint64> keyCode(xcb_keycode_t keycode);
    // The key that stands for fn: the one that produces XF86Fn where the keymap has one, else
    // the Menu key; none when the keymap has neither.
    std::optional<xcb_keycode_t> functionKey();
    uint16_t numLockMask();
    // The keys held down right now.
    std::vector<xcb_keycode_t> pressedKeys();
    // The pointer as of the last motion or press read (or the start), in the product's coordinates.
    QPointF lastPointer() const { return m_pointer; }

    // A key went down or up at the server's `time`; `location` is where the pointer stood as the
    // key was read, in the product's coordinates, however late the main thread comes to it.
    std::function<void(xcb_keycode_t keycode, bool pressed, QPointF location, xcb_timestamp_t time)> onKey;
    std::function<void(QPointF location)> onMotion;
    // A pointer button went down (1 is the primary one, 3 the secondary; a wheel's turns are not
    // told): `onButtonPress` says there and then what is to be read of it, none when nothing. The
    // answer comes once the server has given it, the presses in the order they came: the main
    // thread never waits for the server about a press, which another client holding the server
    // (a grab) would make it do for as long.
    std::function<std::optional<X11PressQuestion>(uint8_t button, xcb_timestamp_t time)> onButtonPress;
    // The keymap changed: key codes may now stand for other keys.
    std::function<void()> onKeymapChanged;

private:
    // Questions about a press, each leading to the next, down or up the window tree: the window
    // last asked about, the request that waits on its answer (none once the chain ended) and how
    // many it has asked.
    struct Chain {
        xcb_window_t window = XCB_WINDOW_NONE;
        std::optional<unsigned int> asked;
        int steps = 0;
    };
    struct PressReading {
        X11ButtonPress press;
        X11PressQuestion question;
        Chain underPointer;        // down from the root through the windows under the pointer
        std::vector<Chain> climbs; // up from each window named to the root's child
        bool isRead() const;
    };

    const X11Keymap* keymap();
    std::optional<xcb_keycode_t> findFunctionKey() const;
    QPointF queryPointer();
    // Asks where a press went; the answers are taken in as they come.
    void askAboutPress(uint8_t button, xcb_timestamp_t time);
    // Takes in the answers that have come, asks the next questions they lead to, and tells the
    // presses read by then, in order. True when any answer came.
    bool takeAnswers();
    // Each takes the answer its chain waits on, if it came (then true), and asks the next question.
    bool takePointerAnswer(PressReading& reading);
    bool takeClimbAnswer(PressReading& reading, size_t climb);
    // Asks about `window` next in the chain.
    void ask(Chain& chain, xcb_window_t window, bool pointer);
    void readEvents();
    // Hands on the keys the key thread has read.
    void takeKeys();
    // Handles one event; true when it was pointer motion.
    bool handle(const xcb_generic_event_t& event);

    // Its own connection: closing it gives back what it grabbed or selected.
    X11Connection m_x;
    xcb_connection_t* m_connection = nullptr;
    xcb_window_t m_root = XCB_WINDOW_NONE;
    uint8_t m_inputOpcode = 0;
    std::optional<uint8_t> m_xkbEventBase;
    QSocketNotifier* m_notifier = nullptr;
    std::unique_ptr<X11Keymap> m_keymap;
    std::optional<xcb_keycode_t> m_functionKey;
    bool m_keymapStale = true;
    bool m_keymapChanged = false;
    double m_pixelRatio = 1.0;
    QPointF m_pointer;
    // The request whose answer `m_pointer` holds: a press's answer read after a newer one is older.
    unsigned int m_pointerRequest = 0;
    std::deque<PressReading> m_presses;
    uint32_t m_selected = 0;
    // Last: its thread stops before the rest goes.
    std::unique_ptr<X11RawKeys> m_keys;
};

} // namespace corvane
