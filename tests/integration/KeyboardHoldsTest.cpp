// The keyboard never waits on the product's main thread: on a real X server, keys typed after a
// hot key whose action holds the main thread reach the program in front at once; after the
// clipboard strip's hot key they wait for the strip, but never longer than the hold's limit.
#include "support/FocusedPrograms.h"
#include "support/IntegrationMain.h"
#include "support/LiveApp.h"
#include "support/ServerQueries.h"
#include "support/VirtualDesktop.h"
#include "support/XTestInput.h"

#include "ShortcutKit/Key.h"
#include "app/Hotkeys.h"
#include "clipboard/ClipboardHistory.h"
#include "clipboard/ClipboardPanelController.h"
#include "platform/HotKeys.h"
#include "platform/Keyboard.h"
#include "platform/ModifierBits.h"
#include "platform/x11/X11HotKeyReader.h"
#include "shelf/FilePanel.h"

#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <xkbcommon/xkbcommon-keysyms.h>

#include <gtest/gtest.h>

#include <xcb/xtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <thread>
#include <vector>

namespace corvane::testing {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using Milliseconds = std::chrono::duration<double, std::milli>;
constexpr int waitMs = 5000;

// Types through XTest from a thread of its own while the main thread may be held.
class Typist {
public:
    explicit Typist(const QByteArray& display) : m_connection(xcb_connect(display.constData(), nullptr)) {}
    ~Typist() { xcb_disconnect(m_connection); }

    // Presses the keys in order, lets them go in reverse, and waits until the server has them.
    void type(const std::vector<xcb_keycode_t>& combination) {
        press(combination);
        release(combination);
    }
    // Presses the keys in order and leaves them down.
    void press(const std::vector<xcb_keycode_t>& combination) {
        for (xcb_keycode_t code : combination)
            xcb_test_fake_input(m_connection, XCB_KEY_PRESS, code, XCB_CURRENT_TIME, XCB_WINDOW_NONE, 0, 0,
                                0);
        sync();
    }
    // Lets the keys go in reverse; without `waits`, what comes next may reach the server with them.
    void release(const std::vector<xcb_keycode_t>& combination, bool waits = true) {
        for (auto code = combination.rbegin(); code != combination.rend(); ++code)
            xcb_test_fake_input(m_connection, XCB_KEY_RELEASE, *code, XCB_CURRENT_TIME, XCB_WINDOW_NONE, 0, 0,
                                0);
        if (waits)
            sync();
    }
    // Closes the program that made `window`, as a crash would.
    void closeProgramOf(xcb_window_t window) {
        xcb_kill_client(m_connection, window);
        std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    }

private:
    void sync() {
        std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    }
    xcb_connection_t* m_connection;
};

// The warnings logged while it lives.
class Warnings {
public:
    Warnings() : m_previous(qInstallMessageHandler(keep)) { kept().clear(); }
    ~Warnings() { qInstallMessageHandler(m_previous); }
    Warnings(const Warnings&) = delete;
    Warnings& operator=(const Warnings&) = delete;
    static QStringList containing(const QString& text) { return kept().filter(text); }

private:
    static QStringList& kept() {
        static QStringList warnings;
        return warnings;
    }
    static void keep(QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type == QtWarningMsg)
            kept().append(text);
    }
    QtMessageHandler m_previous;
};

// Counts the showings of a window.
class Showings : public QObject {
public:
    explicit Showings(QWidget& window) { window.installEventFilter(this); }
    int count() const { return m_count; }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        m_count += event->type() == QEvent::Show;
        return false;
    }

private:
    int m_count = 0;
};

class KeyboardHolds : public ::testing::Test {
protected:
    KeyboardHolds() {
        registerHotkeys(app.state());
        app.state().clipboard().setEnabled(true);
        logger = programs.open(app.platform(), QStringLiteral(CORVANE_CLIPBOARD_TEST_PROGRAM),
                               {"log-keys", scratch.filePath("keys.txt")});
        // The typing device becomes the one in use before anything is timed (every client reloads
        // the keymap at the first key of another device).
        input.type({XKB_KEY_Shift_L});
    }

    // The keys the program in front got, one name a line; safe from any thread.
    QStringList keysLogged() const {
        QFile file(scratch.filePath("keys.txt"));
        return file.open(QIODevice::ReadOnly)
                   ? QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts)
                   : QStringList();
    }
    // Whether the program in front got these keys, in this order, after `skipped` earlier lines.
    bool loggedInOrder(const QStringList& keys, qsizetype skipped) const {
        QStringList got = keysLogged().mid(skipped);
        got.removeIf([&](const QString& key) { return !keys.contains(key); });
        return got == keys;
    }
    // Holds the main thread for `duration` from its next turn, then runs `typing` on a thread of
    // its own once the hold has begun, and waits for both.
    void typeWhileTheMainThreadIsHeld(std::chrono::milliseconds duration,
                                      const std::function<void()>& typing) {
        QTimer::singleShot(0, [&] {
            held = true;
            std::this_thread::sleep_for(duration);
            held = false;
        });
        std::atomic<bool> done = false;
        std::thread typist([&] {
            typing();
            done = true;
        });
        EXPECT_TRUE(QTest::qWaitFor([&] { return done.load(); }, 4 * waitMs));
        typist.join();
    }
    // From the typing thread: waits for the main thread's hold to begin.
    bool waitForTheHold() const {
        const auto until = Clock::now() + 10s;
        while (!held && Clock::now() < until)
            std::this_thread::sleep_for(1ms);
        return held;
    }
    // From the typing thread: how long after `typed` the program in front had the keys, in order;
    // none when it had not yet got them as the main thread's hold ended.
    std::optional<Milliseconds> arrival(const QStringList& keys, qsizetype skipped,
                                        Clock::time_point typed) const {
        while (held) {
            if (loggedInOrder(keys, skipped))
                return Milliseconds(Clock::now() - typed);
            std::this_thread::sleep_for(1ms);
        }
        return std::nullopt;
    }

    // A hot key of the test's own, Control+Alt+J, and its keys.
    std::optional<corvane::HotKeys::Id> registerControlAltJ() {
        return app.platform().hotKeys->registerHotKey(ShortcutKit::Key::j.rawValue,
                                                      HotKeyModifier::control | HotKeyModifier::option);
    }
    std::vector<xcb_keycode_t> controlAltJ() const {
        return {input.keycode(XKB_KEY_Control_L), input.keycode(XKB_KEY_Alt_L), input.keycode(XKB_KEY_j)};
    }

    // A terminal in front that writes what is typed into it, as it comes, to a file.
    xcb_window_t openTerminal() {
        const QString typed = scratch.filePath("typed");
        return programs.open(app.platform(), QStringLiteral("xterm"),
                             {"-geometry", "60x10+0+0", "-e", "sh", "-c",
                              QStringLiteral("stty raw -echo; exec dd bs=1 of='%1' 2>/dev/null").arg(typed)});
    }
    // What the terminal got so far.
    QByteArray written() const {
        QFile file(scratch.filePath("typed"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    std::vector<xcb_keycode_t> stripHotKey() const {
        return {input.keycode(XKB_KEY_Alt_L), input.keycode(XKB_KEY_Shift_L), input.keycode(XKB_KEY_v)};
    }
    // The strip's hot key and then `keys`, one after the other, typed while the main thread is
    // held late.
    void typeAfterTheStripsHotKey(const std::vector<xcb_keysym_t>& keys) {
        typeWhileTheMainThreadIsHeld(1500ms, [&] {
            Typist typist(display);
            if (!waitForTheHold())
                return;
            typist.type(stripHotKey());
            for (xcb_keysym_t key : keys)
                typist.type({input.keycode(key)});
        });
    }

    LiveApp app;
    FocusedPrograms programs;
    QTemporaryDir scratch;
    xcb_window_t logger = XCB_WINDOW_NONE;
    XTestInput input;
    const QByteArray display = desktop().displayName().toLocal8Bit();
    std::atomic<bool> held = false;
};

TEST_F(KeyboardHolds, AnotherHotKeyLeavesTheKeyboardToTheProgramInFrontWhileItsActionHoldsTheMainThread) {
    ASSERT_NE(logger, XCB_WINDOW_NONE);
    corvane::HotKeys& hotKeys = *app.platform().hotKeys;
    const std::optional<corvane::HotKeys::Id> id = registerControlAltJ();
    ASSERT_TRUE(id.has_value());
    // The action holds the main thread, as a blocking call would.
    QObject context;
    QObject::connect(&hotKeys, &corvane::HotKeys::pressed, &context, [&](corvane::HotKeys::Id pressed) {
        if (pressed != *id)
            return;
        held = true;
        std::this_thread::sleep_for(2s);
        held = false;
    });
    const std::vector<xcb_keycode_t> hotKey = controlAltJ();
    const xcb_keycode_t letter = input.keycode(XKB_KEY_a);
    const qsizetype before = keysLogged().size();

    std::optional<Milliseconds> took;
    std::atomic<bool> done = false;
    std::thread typist([&] {
        Typist keys(display);
        keys.type(hotKey);
        if (waitForTheHold()) {
            const Clock::time_point typed = Clock::now();
            keys.type({letter});
            took = arrival({"A"}, before, typed);
        }
        done = true;
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return done.load(); }, 4 * waitMs));
    typist.join();
    ASSERT_TRUE(took.has_value())
        << "the key reached the program in front only once the main thread was free";
    std::cout << "A key typed after the hot key reached the program in front " << took->count()
              << " ms later\n";
    // A loaded machine's bound; at rest it takes a few milliseconds.
    EXPECT_LT(took->count(), 300);
}

TEST_F(KeyboardHolds, TheStripsHotKeyKeepsWhatIsTypedAfterItForTheStripAtMostUntilTheHoldsLimit) {
    ASSERT_NE(logger, XCB_WINDOW_NONE);
    ClipboardPanelController& strip = app.state().clipboardPanel();
    const std::vector<xcb_keycode_t> hotKey{input.keycode(XKB_KEY_Alt_L), input.keycode(XKB_KEY_Shift_L),
                                            input.keycode(XKB_KEY_v)};
    const std::vector<xcb_keycode_t> letters{input.keycode(XKB_KEY_x), input.keycode(XKB_KEY_y),
                                             input.keycode(XKB_KEY_z)};
    const auto typeTheLetters = [&](Typist& keys) {
        for (xcb_keycode_t letter : letters)
            keys.type({letter});
    };

    // The main thread held for 2 s: the keys wait for the strip and land in it, in order.
    qsizetype before = keysLogged().size();
    typeWhileTheMainThreadIsHeld(2000ms, [&] {
        Typist keys(display);
        if (!waitForTheHold())
            return;
        keys.type(hotKey);
        typeTheLetters(keys);
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return strip.model().query() == "xyz"; }, waitMs))
        << "the strip's search holds \"" << strip.model().query().toStdString() << "\"";
    EXPECT_FALSE(loggedInOrder({"X"}, before) || loggedInOrder({"Y"}, before) ||
                 loggedInOrder({"Z"}, before));
    // Closed by the hot key again; the program in front has the keyboard back.
    input.type({XKB_KEY_Alt_L, XKB_KEY_Shift_L, XKB_KEY_v});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !strip.isShown(); }, waitMs));

    // Held longer than the hold's limit: the keys typed meanwhile go on to the program in front, in
    // order, at the limit, while the main thread is still held.
    before = keysLogged().size();
    std::optional<Milliseconds> took;
    const Warnings warnings;
    typeWhileTheMainThreadIsHeld(7000ms, [&] {
        Typist keys(display);
        if (!waitForTheHold())
            return;
        const Clock::time_point typed = Clock::now();
        keys.type(hotKey);
        typeTheLetters(keys);
        took = arrival({"X", "Y", "Z"}, before, typed);
    });
    ASSERT_TRUE(took.has_value()) << "the program in front got "
                                  << keysLogged().mid(before).join(' ').toStdString();
    std::cout << "The keys held for the strip went on to the program in front " << took->count()
              << " ms later\n";
    // At the limit, not before it; the bound leaves a loaded machine a second.
    EXPECT_GT(took->count(), 4500);
    EXPECT_LT(took->count(), 6000);
    // The press the main thread reads seconds late opens nothing, once it is read (a strip opened
    // later than this is missed, never wrongly seen): the keys typed after it go on to the program
    // in front.
    EXPECT_FALSE(QTest::qWaitFor([&] { return strip.isShown(); }, 1000));
    before = keysLogged().size();
    input.type({XKB_KEY_q});
    input.type({XKB_KEY_w});
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return loggedInOrder({"Q", "W"}, before);
        },
        waitMs))
        << "the program in front got " << keysLogged().mid(before).join(' ').toStdString();
    EXPECT_FALSE(strip.isShown());
    EXPECT_EQ(warnings.containing("waited for the product too long").size(), 1)
        << warnings.containing("").join('\n').toStdString();
    // The hot key is not taken for held down: one press opens the strip, the next closes it.
    input.type({XKB_KEY_Alt_L, XKB_KEY_Shift_L, XKB_KEY_v});
    EXPECT_TRUE(QTest::qWaitFor([&] { return strip.isShown(); }, waitMs));
    input.type({XKB_KEY_Alt_L, XKB_KEY_Shift_L, XKB_KEY_v});
    EXPECT_TRUE(QTest::qWaitFor([&] { return !strip.isShown(); }, waitMs));
}

TEST_F(KeyboardHolds, KeysTypedAfterTheKeyThatClosesTheStripGoOnToTheProgramInFrontInOrder) {
    ASSERT_NE(logger, XCB_WINDOW_NONE);
    ClipboardPanelController& strip = app.state().clipboardPanel();
    // Each hold ends with the strip's word, long before its limit.
    const Warnings warnings;
    // Closed for good, so that the next hot key opens it anew: faded out, and with the keyboard back.
    const auto closed = [&] {
        return strip.panel() && !strip.panel()->isVisible() && !QGuiApplication::focusWindow();
    };
    const auto closedAndLogged = [&](const QStringList& keys, qsizetype before) {
        return QTest::qWaitFor([&] { return closed() && loggedInOrder(keys, before); }, waitMs);
    };

    // Escape closes the strip: it took a and b, the program in front gets x, y and z
    qsizetype before = keysLogged().size();
    typeAfterTheStripsHotKey({XKB_KEY_a, XKB_KEY_b, XKB_KEY_Escape, XKB_KEY_x, XKB_KEY_y, XKB_KEY_z});
    EXPECT_TRUE(closedAndLogged({"X", "Y", "Z"}, before))
        << "the program in front got " << keysLogged().mid(before).join(' ').toStdString();
    EXPECT_FALSE(loggedInOrder({"A"}, before) || loggedInOrder({"B"}, before) ||
                 loggedInOrder({"Esc"}, before));

    // Return with nothing to choose leaves the strip open: what follows is its own
    typeAfterTheStripsHotKey({XKB_KEY_Return, XKB_KEY_x, XKB_KEY_y});
    EXPECT_TRUE(QTest::qWaitFor([&] { return strip.model().query() == "xy"; }, waitMs))
        << "the strip's search holds \"" << strip.model().query().toStdString() << "\"";
    input.type({XKB_KEY_Escape});
    ASSERT_TRUE(QTest::qWaitFor(closed, waitMs));

    QProcess owner;
    owner.start(QStringLiteral("xclip"), {"-selection", "clipboard", "-quiet", "-i"});
    ASSERT_TRUE(owner.waitForStarted(waitMs));
    owner.write("chosen");
    owner.closeWriteChannel();
    ClipboardHistory& history = app.state().clipboard();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !history.items().empty(); }, waitMs));

    // Keypad Enter chooses without pasting: the program in front gets x, y and z
    app.settings().setClipboardPasteDirectly(false);
    before = keysLogged().size();
    typeAfterTheStripsHotKey({XKB_KEY_KP_Enter, XKB_KEY_x, XKB_KEY_y, XKB_KEY_z});
    EXPECT_TRUE(closedAndLogged({"X", "Y", "Z"}, before))
        << "the program in front got " << keysLogged().mid(before).join(' ').toStdString();

    // Return chooses and pastes: the paste (Ctrl+V) lands first, then x, y and z
    app.settings().setClipboardPasteDirectly(true);
    before = keysLogged().size();
    typeAfterTheStripsHotKey({XKB_KEY_Return, XKB_KEY_x, XKB_KEY_y, XKB_KEY_z});
    EXPECT_TRUE(closedAndLogged({"V", "X", "Y", "Z"}, before))
        << "the program in front got " << keysLogged().mid(before).join(' ').toStdString();

    // The program in front goes while the strip has the keys: the strip closes, and the hold ends
    // at once all the same, its keys typed where the keyboard is. (Nothing is logged: the strip's
    // showing tells that the main thread has come to the hot key.)
    Showings showings(*strip.panel());
    typeWhileTheMainThreadIsHeld(1500ms, [&] {
        Typist typist(display);
        if (!waitForTheHold())
            return;
        typist.type(stripHotKey());
        typist.type({input.keycode(XKB_KEY_Escape)});
        typist.type({input.keycode(XKB_KEY_x)});
        typist.closeProgramOf(logger);
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return showings.count() >= 1 && closed(); }, waitMs));
    EXPECT_TRUE(QTest::qWaitFor(isKeyboardFree, waitMs));
    EXPECT_TRUE(warnings.containing("too long").isEmpty())
        << warnings.containing("").join('\n').toStdString();

    // Into a terminal that pastes the primary selection, which another program holds: the paste
    // (Shift+Insert) waits for that program's answer, and x, y and z wait for the paste
    QProcess selection;
    selection.start(QStringLiteral("xclip"), {"-selection", "primary", "-quiet", "-i"});
    ASSERT_TRUE(selection.waitForStarted(waitMs));
    selection.write("the user's own");
    selection.closeWriteChannel();
    qputenv("RESOURCE_NAME", "xterm");
    const xcb_window_t terminal =
        programs.open(app.platform(), QStringLiteral(CORVANE_CLIPBOARD_TEST_PROGRAM),
                      {"log-keys", scratch.filePath("keys.txt")});
    qunsetenv("RESOURCE_NAME");
    ASSERT_NE(terminal, XCB_WINDOW_NONE);
    ASSERT_TRUE(QTest::qWaitFor([&] { return selectionOwner(XCB_ATOM_PRIMARY) != XCB_WINDOW_NONE; }, waitMs));
    before = keysLogged().size();
    typeAfterTheStripsHotKey({XKB_KEY_Return, XKB_KEY_x, XKB_KEY_y, XKB_KEY_z});
    EXPECT_TRUE(closedAndLogged({"Ins", "X", "Y", "Z"}, before))
        << "the terminal got " << keysLogged().mid(before).join(' ').toStdString() << "; warnings:\n"
        << warnings.containing("").join('\n').toStdString();
    selection.kill();
    selection.waitForFinished(waitMs);
    owner.kill();
    owner.waitForFinished(waitMs);
}

TEST_F(KeyboardHolds, AHotKeyTypedAsTheStripFadesOrAfterOpensItAgainThoughTheMainThreadReadsItLate) {
    ClipboardPanelController& strip = app.state().clipboardPanel();
    const xcb_window_t xterm = openTerminal();
    ASSERT_NE(xterm, XCB_WINDOW_NONE);
    // The hot key, a, Escape, the hot key again `pause` later, b and c, all typed while the main
    // thread is held from before the first hot key.
    const auto closeAndPressAgain = [&](std::chrono::milliseconds pause) {
        typeWhileTheMainThreadIsHeld(1000ms, [&] {
            Typist typist(display);
            if (!waitForTheHold())
                return;
            typist.type(stripHotKey());
            typist.type({input.keycode(XKB_KEY_a)});
            typist.type({input.keycode(XKB_KEY_Escape)});
            // The user's pause is what tells whether the strip had faded by the second press.
            std::this_thread::sleep_for(pause);
            typist.type(stripHotKey());
            typist.type({input.keycode(XKB_KEY_b)});
            typist.type({input.keycode(XKB_KEY_c)});
        });
    };

    // Pressed after the fade: the strip opens again, and the keys after the press are its own
    closeAndPressAgain(300ms);
    EXPECT_TRUE(QTest::qWaitFor([&] { return strip.isShown() && strip.model().query() == "bc"; }, waitMs))
        << "the strip's search holds \"" << strip.model().query().toStdString() << "\"; xterm got \""
        << written().constData() << "\"";
    EXPECT_EQ(written(), "");
    input.type({XKB_KEY_Escape});
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return strip.panel() && !strip.panel()->isVisible() && activeWindow() == xterm; }, waitMs));

    // Pressed while it faded: it comes back all the same, and the keys after the press are its own
    const QByteArray before = written();
    closeAndPressAgain(0ms);
    EXPECT_TRUE(QTest::qWaitFor([&] { return strip.isShown() && strip.model().query() == "bc"; }, waitMs))
        << "the strip's search holds \"" << strip.model().query().toStdString() << "\"; xterm got \""
        << written().mid(before.size()).constData() << "\"";
    EXPECT_EQ(written(), before);
}

// The strip open, its hot key held down until the server repeats it, let go and pressed again,
// then x and y typed, all while the main thread is held: the held key closes the strip once, the
// second press opens it again (read as it fades), and x and y are its own.
TEST_F(KeyboardHolds, TheStripsHotKeyHeldThroughItsRepeatsClosesTheStripOnceAndTheNextPressOpensItAgain) {
    ClipboardPanelController& strip = app.state().clipboardPanel();
    const xcb_window_t xterm = openTerminal();
    ASSERT_NE(xterm, XCB_WINDOW_NONE);
    input.type({XKB_KEY_Alt_L, XKB_KEY_Shift_L, XKB_KEY_v});
    ASSERT_TRUE(QTest::qWaitFor([&] { return strip.isShown() && strip.panel()->isActiveWindow(); }, waitMs));

    // Held down past the server's delay: it repeats before it is let go.
    const KeyRepeat repeat = app.platform().keyboard->keyRepeat();
    const auto down =
        std::chrono::duration_cast<std::chrono::milliseconds>(repeat.delay + 5 * repeat.interval);
    int presses = 0;
    QObject context;
    QObject::connect(app.platform().hotKeys.get(), &corvane::HotKeys::pressed, &context, [&] { ++presses; });
    typeWhileTheMainThreadIsHeld(down + 1000ms, [&] {
        Typist typist(display);
        if (!waitForTheHold())
            return;
        typist.press(stripHotKey());
        // (the fixed wait is the condition: the key stays down until the server repeats it)
        std::this_thread::sleep_for(down);
        // Let go and pressed again at once, as a program typing for the user may: within the
        // server's millisecond, like the release and press of a repeat.
        typist.release(stripHotKey(), false);
        typist.type(stripHotKey());
        typist.type({input.keycode(XKB_KEY_x)});
        typist.type({input.keycode(XKB_KEY_y)});
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return strip.isShown() && strip.model().query() == "xy"; }, waitMs))
        << "the strip's search holds \"" << strip.model().query().toStdString() << "\"; xterm got \""
        << written().constData() << "\"";
    EXPECT_EQ(presses, 2);
    EXPECT_EQ(written(), "");
}

// The server's auto-repeat turned off while it lives, as on a keyboard that repeats nothing.
class NoAutoRepeat {
public:
    NoAutoRepeat() { set(XCB_AUTO_REPEAT_MODE_OFF); }
    ~NoAutoRepeat() { set(XCB_AUTO_REPEAT_MODE_DEFAULT); }
    NoAutoRepeat(const NoAutoRepeat&) = delete;
    NoAutoRepeat& operator=(const NoAutoRepeat&) = delete;

private:
    static void set(uint32_t mode) {
        xcb_connection_t* c = desktop().connection();
        xcb_change_keyboard_control(c, XCB_KB_AUTO_REPEAT_MODE, &mode);
        std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    }
};

TEST_F(KeyboardHolds, AHoldEndedAtItsLimitIsToldAndTheNextPressOfTheStripsHotKeyHoldsTheKeyboardAgain) {
    ASSERT_NE(logger, XCB_WINDOW_NONE);
    ClipboardPanelController& strip = app.state().clipboardPanel();
    const Warnings warnings;
    const auto told = [&] { return warnings.containing("held for the product too long").size(); };
    // The hot key held down past the hold's limit, the strip open meanwhile: the hold ends at the
    // limit, and the main thread hears of it
    {
        const NoAutoRepeat noRepeat;
        for (xcb_keycode_t code : stripHotKey())
            input.press(code);
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return strip.isShown() && strip.panel()->isActiveWindow(); }, waitMs));
        EXPECT_TRUE(QTest::qWaitFor([&] { return told() > 0; }, waitMs + 3000));
        const std::vector<xcb_keycode_t> hotKey = stripHotKey();
        for (auto code = hotKey.rbegin(); code != hotKey.rend(); ++code)
            input.release(*code);
    }
    EXPECT_TRUE(QTest::qWaitFor(isKeyboardFree, waitMs));
    input.type({XKB_KEY_Escape});
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return strip.panel() && !strip.panel()->isVisible() && !QGuiApplication::focusWindow(); },
        waitMs));
    // The next press holds the keyboard again: what is typed after it waits for the strip
    const qsizetype before = keysLogged().size();
    typeAfterTheStripsHotKey({XKB_KEY_x, XKB_KEY_y});
    EXPECT_TRUE(QTest::qWaitFor([&] { return strip.model().query() == "xy"; }, waitMs))
        << "the strip's search holds \"" << strip.model().query().toStdString()
        << "\"; the program in front got " << keysLogged().mid(before).join(' ').toStdString();
    EXPECT_FALSE(loggedInOrder({"X"}, before) || loggedInOrder({"Y"}, before));
    // That hold is over once its key is up: closed by the next press, the strip leaves the keyboard
    // free at once (a hold left on would keep it until its limit, seconds later)
    input.type({XKB_KEY_Alt_L, XKB_KEY_Shift_L, XKB_KEY_v});
    EXPECT_TRUE(QTest::qWaitFor([&] { return !strip.isShown(); }, waitMs));
    EXPECT_TRUE(QTest::qWaitFor(isKeyboardFree, 2000));
    EXPECT_EQ(told(), 1);
}

TEST_F(KeyboardHolds, TheStripsHotKeyHeldThroughItsAutoRepeatOpensTheStripOnceAndHoldsOnlyUntilItIsUp) {
    ASSERT_NE(logger, XCB_WINDOW_NONE);
    ClipboardPanelController& strip = app.state().clipboardPanel();
    int presses = 0;
    QObject context;
    QObject::connect(app.platform().hotKeys.get(), &corvane::HotKeys::pressed, &context, [&] { ++presses; });
    const std::vector<xcb_keycode_t> hotKey = stripHotKey();
    for (xcb_keycode_t code : hotKey)
        input.press(code);
    ASSERT_TRUE(QTest::qWaitFor([&] { return strip.isShown() && strip.panel()->isActiveWindow(); }, waitMs));
    // (the fixed wait is the condition: the server repeats the key a dozen times within it)
    const KeyRepeat repeat = app.platform().keyboard->keyRepeat();
    QTest::qWait(static_cast<int>((repeat.delay + 12 * repeat.interval).count() * 1000));
    input.type({XKB_KEY_y});
    for (auto code = hotKey.rbegin(); code != hotKey.rend(); ++code)
        input.release(*code);
    // (typed with Shift still down)
    EXPECT_TRUE(QTest::qWaitFor([&] { return strip.model().query() == "Y"; }, waitMs))
        << "the strip's search holds \"" << strip.model().query().toStdString() << "\"";
    EXPECT_TRUE(strip.isShown());
    EXPECT_EQ(presses, 1);
    EXPECT_TRUE(QTest::qWaitFor(isKeyboardFree, waitMs));
    input.type({XKB_KEY_Escape});
    EXPECT_TRUE(QTest::qWaitFor([&] { return !strip.panel()->isVisible(); }, waitMs));
}

// A hot key whose press freezes the keyboard, held down while the product is busy past a hold's
// limit: its repeats begin no hold of their own. One would end at the limit, and the key, still
// down, would run the action again; the keys after it still reach the program in front.
TEST_F(KeyboardHolds, AHeldHotKeysRepeatsBeginNoHoldOfTheirOwn) {
    ASSERT_NE(logger, XCB_WINDOW_NONE);
    corvane::HotKeys& hotKeys = *app.platform().hotKeys;
    const std::optional<corvane::HotKeys::Id> id = registerControlAltJ();
    ASSERT_TRUE(id.has_value());
    hotKeys.setHoldsKeyboard(*id, true);
    int presses = 0;
    QObject context;
    QObject::connect(&hotKeys, &corvane::HotKeys::pressed, &context,
                     [&](corvane::HotKeys::Id pressed) { presses += pressed == *id; });
    const std::vector<xcb_keycode_t> hotKey = controlAltJ();
    const qsizetype before = keysLogged().size();
    const Warnings warnings;
    for (xcb_keycode_t code : hotKey)
        input.press(code);
    ASSERT_TRUE(QTest::qWaitFor([&] { return presses == 1; }, waitMs));
    // (the fixed wait is the condition: the main thread busy past a hold's limit while the key repeats)
    std::this_thread::sleep_for(X11HotKeyReader::holdLimit + 1s);
    for (auto code = hotKey.rbegin(); code != hotKey.rend(); ++code)
        input.release(*code);
    input.type({XKB_KEY_a});
    EXPECT_TRUE(QTest::qWaitFor([&] { return loggedInOrder({"A"}, before); }, waitMs))
        << "the program in front got " << keysLogged().mid(before).join(' ').toStdString();
    EXPECT_EQ(presses, 1);
    EXPECT_TRUE(warnings.containing("too long").isEmpty())
        << warnings.containing("too long").join('\n').toStdString();
}

TEST_F(KeyboardHolds, AKeyTypedWhileTheEscapeThatClosedTheStripIsStillDownReachesTheProgramInFront) {
    ASSERT_NE(logger, XCB_WINDOW_NONE);
    ClipboardPanelController& strip = app.state().clipboardPanel();
    const qsizetype before = keysLogged().size();
    typeWhileTheMainThreadIsHeld(1500ms, [&] {
        Typist typist(display);
        if (!waitForTheHold())
            return;
        typist.type(stripHotKey());
        typist.type({input.keycode(XKB_KEY_a)});
        // x goes down and up while Escape is still down
        typist.type({input.keycode(XKB_KEY_Escape), input.keycode(XKB_KEY_x)});
        typist.type({input.keycode(XKB_KEY_y)});
    });
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return strip.panel() && !strip.panel()->isVisible() && loggedInOrder({"X", "Y"}, before);
        },
        waitMs))
        << "the program in front got " << keysLogged().mid(before).join(' ').toStdString();
    EXPECT_FALSE(loggedInOrder({"A"}, before) || loggedInOrder({"Esc"}, before));
}

} // namespace
} // namespace corvane::testing

int main(int argc, char** argv) {
    return corvane::testing::runIntegrationTests(argc, argv);
}
