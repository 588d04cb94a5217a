/*
 * Checks that the hot key center holds key combinations with the fake system only while it is
 * enabled and no menu is open, and that while a menu is open it matches key events against its hot
 * keys itself. The fixture owns a fake system hot key table and a fake keyboard, builds the center
 * over both, and gives each hot key down and up actions that append "down" and "up" to `events`.
 * Tests reach a state by enabling or disabling the center, recomputing its mode and then opening
 * or closing menu tracking, in that order. The last test opens real Qt popups instead, so the
 * center has to notice them without being told.
 */
#include "ShortcutKit/HotKeyCenter.h"
#include "ShortcutKit/HotKey.h"
#include "ShortcutKit/Key.h"
#include "ShortcutKit/ModifierFlags.h"
#include "platform/fake/FakeHotKeys.h"
#include "platform/fake/FakeKeyboard.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>

namespace corvane::testing {
namespace {

using namespace corvane::ShortcutKit;
using Mode = HotKeyCenter::Mode;

class HotKeyCenterTest : public ::testing::Test {
protected:
    // The caller owns the hot key, and destroying it gives its combination back, as the second
    // test shows after `reset`.
    std::unique_ptr<HotKey> makeHotKey(Key key, qint64 modifiers) {
        return std::make_unique<HotKey>(
            center, key.rawValue, modifiers, [this] { events.push_back("down"); },
            [this] { events.push_back("up"); });
    }
    // The mode is recomputed from the flag before menu tracking changes, so each row's
    // expectations read the state after all three steps.
    void setState(bool enabled, bool menuOpen) {
        center.setEnabled(enabled);
        center.updateMode();
        if (menuOpen)
            center.menuDidBeginTracking();
        else
            center.menuDidEndTracking();
    }

    FakeHotKeys system;
    FakeKeyboard keyboard;
    HotKeyCenter center{system, keyboard};
    std::vector<std::string> events;
    const qint64 controlOption = CarbonModifiers::control | CarbonModifiers::option;
};

TEST_F(HotKeyCenterTest, ModeFollowsTheEnableFlagAndOpenMenus) {
    auto hotKey = makeHotKey(Key::leftArrow, controlOption);
    ASSERT_TRUE(center.registerHotKey(*hotKey));

    // `taken` means the fake system holds the combination and the hot key has a registration; the
    // two must always agree.
    struct Row {
        bool enabled, menuOpen;
        Mode mode;
        bool taken;
    };
    // The last row repeats the enabled, menu-closed state after the menu row, so closing a menu
    // has to take the combination back.
    for (const Row& row : {Row{false, false, Mode::disabled, false}, Row{false, true, Mode::disabled, false},
                           Row{true, false, Mode::normal, true}, Row{true, true, Mode::menuOpen, false},
                           Row{true, false, Mode::normal, true}}) {
        SCOPED_TRACE(::testing::Message() << "enabled " << row.enabled << ", menu " << row.menuOpen);
        setState(row.enabled, row.menuOpen);
        EXPECT_EQ(center.mode(), row.mode);
        EXPECT_EQ(system.isRegistered(Key::leftArrow.rawValue, controlOption), row.taken);
        EXPECT_EQ(hotKey->registration.has_value(), row.taken);
    }
}

TEST_F(HotKeyCenterTest, RegisteringWhileDisabledAcceptsButTakesTheCombinationOnlyWhenEnabled) {
    setState(false, false);
    auto hotKey = makeHotKey(Key::c, controlOption);
    EXPECT_TRUE(center.registerHotKey(*hotKey));
    // `press` reports whether the system delivered the press, which it cannot do while nothing is
    // held.
    EXPECT_FALSE(system.press(Key::c.rawValue, controlOption));
    setState(true, false);
    EXPECT_TRUE(system.press(Key::c.rawValue, controlOption));
    EXPECT_EQ(events, std::vector<std::string>{"down"});
    // A hot key that goes gives its combination back
    hotKey.reset();
    EXPECT_EQ(system.registeredCount(), 0);
}

TEST_F(HotKeyCenterTest, WhileAMenuIsOpenItsKeyEventsAreMatchedAgainstTheHotKeys) {
    auto arrow = makeHotKey(Key::f5, 0);
    auto letter = makeHotKey(Key::c, controlOption);
    center.registerHotKey(*arrow);
    center.registerHotKey(*letter);
    // Menu tracking is begun directly here, without a window, and events are fed straight to
    // `matchKeyEvent`.
    center.menuDidBeginTracking();

    // A press runs key down, auto-repeat nothing, the release key up
    EXPECT_TRUE(center.matchKeyEvent(Key::c.rawValue, controlOption, false, EventType::keyDown));
    // The third argument marks an auto-repeat, which runs no action.
    EXPECT_FALSE(center.matchKeyEvent(Key::c.rawValue, controlOption, true, EventType::keyDown));
    EXPECT_TRUE(center.matchKeyEvent(Key::c.rawValue, controlOption, false, EventType::keyUp));
    EXPECT_EQ(events, (std::vector<std::string>{"down", "up"}));
    // The function modifier does not count for F5 but must match for a letter; caps lock never counts
    EXPECT_TRUE(center.matchKeyEvent(Key::f5.rawValue, CarbonModifiers::function, false, EventType::keyDown));
    EXPECT_FALSE(center.matchKeyEvent(Key::c.rawValue, controlOption | CarbonModifiers::function, false,
                                      EventType::keyDown));
    EXPECT_TRUE(center.matchKeyEvent(Key::c.rawValue, controlOption | 0x400, false, EventType::keyDown));
}

TEST_F(HotKeyCenterTest, AShownMenuSwitchesToMatchingTheKeysItReceives) {
    // Given a hot key on control+option+C and the keyboard's native code for C
    constexpr quint32 nativeC = 54;
    // The fake keyboard maps this native code to C, so an event that carries it can be matched to
    // the hot key.
    keyboard.setNativeKey(nativeC, Key::c.rawValue);
    auto hotKey = makeHotKey(Key::c, controlOption);
    center.registerHotKey(*hotKey);

    // When a menu of the application opens
    QMenu menu;
    menu.addAction(QStringLiteral("Item"));
    menu.popup(QPoint(10, 10));
    ASSERT_TRUE(menu.isVisible());
    EXPECT_EQ(center.mode(), Mode::menuOpen);
    // In menu mode the combination is released, so only the menu's own key events can run the hot
    // key.
    EXPECT_FALSE(system.isRegistered(Key::c.rawValue, controlOption));

    // Then a key the menu receives runs the hot key once, however far the event travels
    ASSERT_TRUE(menu.windowHandle());
    // The event carries `nativeC` as its native scan code, the value the fake keyboard was given
    // for C.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier | Qt::AltModifier, nativeC, 0, 0);
    QCoreApplication::sendEvent(menu.windowHandle(), &press);
    // Exactly one "down", although the event is sent to the menu's window and may be handed on
    // from there.
    EXPECT_EQ(events, std::vector<std::string>{"down"});

    // And closing the menu takes the combination back
    menu.hide();
    EXPECT_EQ(center.mode(), Mode::normal);
    EXPECT_TRUE(system.isRegistered(Key::c.rawValue, controlOption));

    // The same while a picker's list is open
    QComboBox picker;
    picker.addItems({QStringLiteral("One"), QStringLiteral("Two")});
    picker.show();
    picker.showPopup();
    EXPECT_EQ(center.mode(), Mode::menuOpen);
    picker.hidePopup();
    EXPECT_EQ(center.mode(), Mode::normal);
}

} // namespace
} // namespace corvane::testing
