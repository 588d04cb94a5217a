#include "platform/x11/X11RawInput.h"

#include "platform/EventMonitors.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/X11Keymap.h"
#include "platform/x11/X11RawKeys.h"

#include <QSocketNotifier>

#include "platform/x11/X11Xkb.h"
#include <xcb/xcbext.h>
#include <xcb/xinput.h>
#include <xkbcommon/xkbcommon-keysyms.h>

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace corvane {

X11RawInput::X11RawInput(const QByteArray& displayName) : m_x(displayName, X11Atoms::none) {
    m_connection = m_x.raw();
    if (!m_x.isValid() || m_x.root() == XCB_WINDOW_NONE)
        return;

    // Raw events reach every client that selects them, whoever grabs the device, from 2.1 on.
    const std::optional<uint8_t> opcode = inputExtensionOpcode(m_connection, 2, 1);
    if (!opcode)
        return;
    m_inputOpcode = *opcode;
    m_root = m_x.root();

    m_xkbEventBase = X11Keymap::watchKeymapChanges(m_connection);
    xcb_flush(m_connection);

    m_pixelRatio = primaryScreenPixelRatio();
    m_pointer = queryPointer();
    m_notifier = new QSocketNotifier(xcb_get_file_descriptor(m_connection), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &X11RawInput::readEvents);
    m_keys = std::make_unique<X11RawKeys>(displayName, [this] {
        QMetaObject::invokeMethod(this, &X11RawInput::takeKeys, Qt::QueuedConnection);
    });
}

X11RawInput::~X11RawInput() {
    m_keys.reset();
    delete m_notifier;
    m_keymap.reset();
}

bool X11RawInput::isValid() const {
    return m_connection && !xcb_connection_has_error(m_connection) && m_root != XCB_WINDOW_NONE;
}

void X11RawInput::select(bool keys, bool motion, bool buttons) {
    uint32_t mask = 0;
    if (buttons)
        mask |= XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS;
    if (motion)
        mask |= XCB_INPUT_XI_EVENT_MASK_RAW_MOTION;
    if (!isValid())
        return;
    m_keys->select(keys);
    if (mask == m_selected)
        return;
    // Master devices only: each slave's event also comes once through its master.
    struct {
        xcb_input_event_mask_t head;
        uint32_t mask;
    } selection{{XCB_INPUT_DEVICE_ALL_MASTER, 1}, mask};
    xcb_input_xi_select_events(m_connection, m_root, 1, &selection.head);
    xcb_flush(m_connection);
    m_selected = mask;
}

const X11Keymap* X11RawInput::keymap() {
    if (!isValid())
        return nullptr;
    if (m_keymapStale || !m_keymap) {
        m_keymap = std::make_unique<X11Keymap>(m_connection);
        m_functionKey = findFunctionKey();
        m_keymapStale = false;
        // Reading the keymap waits for replies, behind which events may have queued.
        QMetaObject::invokeMethod(this, &X11RawInput::readEvents, Qt::QueuedConnection);
    }
    return m_keymap->isValid() ? m_keymap.get() : nullptr;
}

std::optional<xcb_keycode_t> X11RawInput::findFunctionKey() const {
    const xcb_setup_t* setup = xcb_get_setup(m_connection);
    const xcb_keycode_t first = setup->min_keycode;
    const int count = setup->max_keycode - setup->min_keycode + 1;
    X11Reply<xcb_get_keyboard_mapping_reply_t> mapping(xcb_get_keyboard_mapping_reply(
        m_connection, xcb_get_keyboard_mapping(m_connection, first, static_cast<uint8_t>(count)), nullptr));
    if (!mapping || mapping->keysyms_per_keycode == 0)
        return std::nullopt;
    const xcb_keysym_t* keysyms = xcb_get_keyboard_mapping_keysyms(mapping.get());
    const int perKey = mapping->keysyms_per_keycode;
    const int length = xcb_get_keyboard_mapping_keysyms_length(mapping.get());
    for (xcb_keysym_t wanted : {xcb_keysym_t(XKB_KEY_XF86Fn), xcb_keysym_t(XKB_KEY_Menu)})
        for (int i = 0; i < length; ++i)
            if (keysyms[i] == wanted)
                return static_cast<xcb_keycode_t>(first + i / perKey);
    return std::nullopt;
}

std::optional<qint64> X11RawInput::keyCode(xcb_keycode_t keycode) {
    const X11Keymap* map = keymap();
    if (!map)
        return std::nullopt;
    if (m_functionKey && keycode == *m_functionKey)
        return functionKeyCode;
    return map->keyCode(keycode);
}

std::optional<xcb_keycode_t> X11RawInput::functionKey() {
    return keymap() ? m_functionKey : std::nullopt;
}

uint16_t X11RawInput::numLockMask() {
    const X11Keymap* map = keymap();
    return map ? map->numLockMask() : uint16_t(XCB_MOD_MASK_2);
}

std::vector<xcb_keycode_t> X11RawInput::pressedKeys() {
    std::vector<xcb_keycode_t> keys;
    if (!isValid())
        return keys;
    X11Reply<xcb_query_keymap_reply_t> state(
        xcb_query_keymap_reply(m_connection, xcb_query_keymap(m_connection), nullptr));
    QMetaObject::invokeMethod(this, &X11RawInput::readEvents, Qt::QueuedConnection);
    if (!state)
        return keys;
    for (int byte = 0; byte < 32; ++byte)
        for (int bit = 0; bit < 8; ++bit)
            if (state->keys[byte] & (1u << bit))
                keys.push_back(static_cast<xcb_keycode_t>(byte * 8 + bit));
    return keys;
}

QPointF X11RawInput::queryPointer() {
    const xcb_query_pointer_cookie_t cookie = xcb_query_pointer(m_connection, m_root);
    X11Reply<xcb_query_pointer_reply_t> pointer(xcb_query_pointer_reply(m_connection, cookie, nullptr));
    if (!pointer)
        return m_pointer;
    m_pointerRequest = cookie.sequence;
    return QPointF(pointer->root_x / m_pixelRatio, pointer->root_y / m_pixelRatio);
}

bool X11RawInput::PressReading::isRead() const {
    return !underPointer.asked && std::none_of(climbs.begin(), climbs.end(),
                                               [](const Chain& chain) { return chain.asked.has_value(); });
}

// A real window tree is far shallower than this: a chain that reaches it ends there.
constexpr int kDeepestChain = 16;

void X11RawInput::ask(Chain& chain, xcb_window_t window, bool pointer) {
    chain.window = window;
    chain.asked = pointer ? xcb_query_pointer(m_connection, window).sequence
                          : xcb_query_tree(m_connection, window).sequence;
    ++chain.steps;
}

void X11RawInput::askAboutPress(uint8_t button, xcb_timestamp_t time) {
    std::optional<X11PressQuestion> question = onButtonPress(button, time);
    if (!question)
        return;
    PressReading& reading = m_presses.emplace_back();
    reading.press.button = button;
    reading.press.time = time;
    reading.press.location = m_pointer;
    reading.question = std::move(*question);
    reading.press.rootChildren.assign(reading.question.rootChildrenOf.size(), XCB_WINDOW_NONE);
    ask(reading.underPointer, m_root, true);
    for (xcb_window_t window : reading.question.rootChildrenOf)
        ask(reading.climbs.emplace_back(), window, false);
    xcb_flush(m_connection);
}

bool X11RawInput::takePointerAnswer(PressReading& reading) {
    Chain& chain = reading.underPointer;
    void* answer = nullptr;
    xcb_generic_error_t* error = nullptr;
    if (!xcb_poll_for_reply(m_connection, *chain.asked, &answer, &error))
        return false;
    const unsigned int request = *std::exchange(chain.asked, std::nullopt);
    std::free(error);
    X11Reply<xcb_query_pointer_reply_t> pointer(static_cast<xcb_query_pointer_reply_t*>(answer));
    if (!pointer)
        return true;
    if (chain.window == m_root) {
        reading.press.location = QPointF(pointer->root_x / m_pixelRatio, pointer->root_y / m_pixelRatio);
        // Motion read meanwhile is newer.
        if (static_cast<int>(request - m_pointerRequest) > 0) {
            m_pointer = reading.press.location;
            m_pointerRequest = request;
        }
    }
    // Each answer names the child that holds the pointer, down from the root.
    if (pointer->same_screen && pointer->child != XCB_WINDOW_NONE && chain.steps < kDeepestChain) {
        reading.press.windows.push_back(pointer->child);
        ask(chain, pointer->child, true);
        xcb_flush(m_connection);
    }
    return true;
}

bool X11RawInput::takeClimbAnswer(PressReading& reading, size_t climb) {
    Chain& chain = reading.climbs[climb];
    void* answer = nullptr;
    xcb_generic_error_t* error = nullptr;
    if (!xcb_poll_for_reply(m_connection, *chain.asked, &answer, &error))
        return false;
    chain.asked.reset();
    std::free(error);
    X11Reply<xcb_query_tree_reply_t> tree(static_cast<xcb_query_tree_reply_t*>(answer));
    if (!tree)
        return true;
    if (tree->parent == m_root) {
        reading.press.rootChildren[climb] = chain.window;
    } else if (chain.steps < kDeepestChain) {
        ask(chain, tree->parent, false);
        xcb_flush(m_connection);
    }
    return true;
}

bool X11RawInput::takeAnswers() {
    bool any = false;
    for (PressReading& reading : m_presses) {
        if (reading.underPointer.asked)
            any = takePointerAnswer(reading) || any;
        for (size_t climb = 0; climb < reading.climbs.size(); ++climb)
            if (reading.climbs[climb].asked)
                any = takeClimbAnswer(reading, climb) || any;
    }
    // Told in the order they came: a press read sooner waits for the ones before it.
    while (!m_presses.empty() && m_presses.front().isRead()) {
        const PressReading read = std::move(m_presses.front());
        m_presses.pop_front();
        if (read.question.answered)
            read.question.answered(read.press);
    }
    return any;
}

bool X11RawInput::handle(const xcb_generic_event_t& event) {
    const uint8_t type = x11EventType(event);
    if (type == XCB_GE_GENERIC) {
        const auto& raw = reinterpret_cast<const xcb_input_raw_key_press_event_t&>(event);
        if (raw.extension != m_inputOpcode)
            return false;
        switch (raw.event_type) {
        case XCB_INPUT_RAW_MOTION:
            return true;
        case XCB_INPUT_RAW_BUTTON_PRESS:
            // A wheel's turns come as presses of buttons 4 to 7: only real buttons are asked about.
            if (onButtonPress && (raw.detail == 1 || raw.detail == 3))
                askAboutPress(static_cast<uint8_t>(raw.detail), raw.time);
            return false;
        default:
            return false;
        }
    }
    // Every client hears of keymap changes through the core protocol; XKB tells of new keyboards.
    if (type == XCB_MAPPING_NOTIFY || (m_xkbEventBase && type == *m_xkbEventBase)) {
        m_keymapStale = true;
        m_keymapChanged = true;
    }
    return false;
}

void X11RawInput::takeKeys() {
    for (const X11RawKey& key : m_keys->take())
        if (onKey)
            onKey(key.keycode, key.pressed, key.pointer / m_pixelRatio, key.time);
}

void X11RawInput::readEvents() {
    if (!isValid())
        return;
    // Handlers may ask the server questions whose replies queue further events behind them, and
    // waiting for a press's answers reads what came before them: read until a round finds nothing.
    bool any = true;
    bool moved = false;
    while (any) {
        any = false;
        while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
            any = true;
            moved = handle(*event) || moved;
            std::free(event);
        }
        if (m_keymapChanged) {
            m_keymapChanged = false;
            if (onKeymapChanged)
                onKeymapChanged();
        }
        if (std::exchange(moved, false) && (m_selected & XCB_INPUT_XI_EVENT_MASK_RAW_MOTION)) {
            m_pointer = queryPointer();
            if (onMotion)
                onMotion(m_pointer);
        }
        any = takeAnswers() || any;
        // Looking for an answer reads the socket too: events it brought in sent no notice.
        if (xcb_generic_event_t* event = xcb_poll_for_queued_event(m_connection)) {
            any = true;
            moved = handle(*event) || moved;
            std::free(event);
        }
    }
}

} // namespace corvane
