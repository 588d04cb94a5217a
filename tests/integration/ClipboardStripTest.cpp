// The clipboard strip among real programs: what closes it and what leaves it up (also while
// another client holds the server), a paste into a terminal with the keys it pastes with and the
// primary selection it borrows, and the cards' hover under a pointer at rest.
#include "support/EventLoopGaps.h"
#include "support/FocusedPrograms.h"
#include "support/IntegrationMain.h"
#include "support/LiveApp.h"
#include "support/ServerQueries.h"
#include "support/VirtualDesktop.h"
#include "support/XTestInput.h"

#include "programs/SelectionAnswer.h"

#include "app/Hotkeys.h"
#include "clipboard/ClipCard.h"
#include "clipboard/ClipboardHistory.h"
#include "clipboard/ClipboardPanelController.h"
#include "platform/EventMonitors.h"
#include "platform/Platform.h"
#include "platform/x11/X11PasteKeystroke.h"
#include "platform/x11/X11Pasteboard.h"
#include "platform/x11/X11PrimaryLoan.h"
#include "settings/SettingsWindow.h"
#include "settings/SettingsWindowController.h"
#include "shelf/FilePanel.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QList>
#include <QMimeData>
#include <QProcess>
#include <QScopeGuard>
#include <QStyleHints>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <xcb/xfixes.h>
#include <xcb/xtest.h>
#include <xkbcommon/xkbcommon-keysyms.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <thread>

#include <poll.h>

namespace corvane::testing {
namespace {

constexpr int waitMs = 5000;

// The instance and class names of a window.
QList<QByteArray> windowClass(xcb_window_t window) {
    xcb_connection_t* c = desktop().connection();
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 256),
                               nullptr),
        &std::free);
    if (!reply)
        return {};
    const QByteArray value(static_cast<const char*>(xcb_get_property_value(reply.get())),
                           xcb_get_property_value_length(reply.get()));
    return value.split('\0');
}

// Another program that takes the clipboard when told and answers every request for its text
// with "taken over", on a thread of its own (this process's main thread may be waiting for it).
class ClipboardTaker {
public:
    ClipboardTaker() : m_c(xcb_connect(desktop().displayName().toLocal8Bit().constData(), nullptr)) {
        m_window = xcb_generate_id(m_c);
        xcb_create_window(m_c, XCB_COPY_FROM_PARENT, m_window,
                          xcb_setup_roots_iterator(xcb_get_setup(m_c)).data->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        xcb_flush(m_c);
        m_answering = std::thread([this] { answer(); });
    }
    ~ClipboardTaker() {
        m_stop = true;
        m_answering.join();
        xcb_disconnect(m_c);
    }
    void take() {
        xcb_set_selection_owner(m_c, m_window, m_clipboard, XCB_CURRENT_TIME);
        xcb_flush(m_c);
    }

private:
    void answer() {
        while (!m_stop) {
            pollfd socket{xcb_get_file_descriptor(m_c), POLLIN, 0};
            ::poll(&socket, 1, 20);
            while (xcb_generic_event_t* event = xcb_poll_for_event(m_c)) {
                if ((event->response_type & 0x7f) == XCB_SELECTION_REQUEST)
                    answer(*reinterpret_cast<xcb_selection_request_event_t*>(event));
                std::free(event);
            }
        }
    }
    void answer(const xcb_selection_request_event_t& request) {
        xcb_atom_t property = request.property;
        if (request.target == m_targets) {
            const xcb_atom_t offered[] = {m_targets, m_utf8};
            xcb_change_property(m_c, XCB_PROP_MODE_REPLACE, request.requestor, property, XCB_ATOM_ATOM, 32, 2,
                                offered);
        } else if (request.target == m_utf8) {
            xcb_change_property(m_c, XCB_PROP_MODE_REPLACE, request.requestor, property, m_utf8, 8, 10,
                                "taken over");
        } else {
            property = XCB_ATOM_NONE;
        }
        answerSelectionRequest(m_c, request, property);
    }

    xcb_connection_t* m_c;
    xcb_window_t m_window = XCB_WINDOW_NONE;
    const xcb_atom_t m_clipboard = desktop().atom("CLIPBOARD");
    const xcb_atom_t m_targets = desktop().atom("TARGETS");
    const xcb_atom_t m_utf8 = desktop().atom("UTF8_STRING");
    std::atomic<bool> m_stop = false;
    std::thread m_answering;
};

class ClipboardStrip : public ::testing::Test {
protected:
    ClipboardStrip() {
        registerHotkeys(app.state());
        app.state().clipboard().setEnabled(true);
    }
    ~ClipboardStrip() override {
        if (pressWatch)
            app.platform().eventMonitors->removeMonitor(*pressWatch);
        for (QProcess* owner : owners) {
            owner->kill();
            owner->waitForFinished(2000);
            delete owner;
        }
    }

    // Another program copies `text` into `selection` and keeps it; a copy into the clipboard is
    // waited for in the history.
    void copy(const QByteArray& text, const char* selection = "clipboard") {
        auto* xclip = new QProcess;
        owners.push_back(xclip);
        const size_t before = history().items().size();
        xclip->start(QStringLiteral("xclip"), {"-selection", selection, "-quiet", "-i"});
        ASSERT_TRUE(xclip->waitForStarted(waitMs));
        xclip->write(text);
        xclip->closeWriteChannel();
        if (QByteArray(selection) == "clipboard") {
            ASSERT_TRUE(QTest::qWaitFor([&] { return history().items().size() == before + 1; }, waitMs));
        }
    }
    // An xterm at the top left, in front, writing every byte typed into it to `path` as it comes.
    xcb_window_t openXterm(const QString& path) {
        return programs.open(app.platform(), QStringLiteral("xterm"),
                             {"-geometry", "60x10+0+0", "-e", "sh", "-c",
                              QStringLiteral("stty raw -echo; exec dd bs=1 of='%1' 2>/dev/null").arg(path)});
    }
    QByteArray written(const QString& path) const {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // The strip on its hot key, with the keyboard and at rest in its place.
    bool openStrip() {
        keys.type({XKB_KEY_Alt_L, XKB_KEY_Shift_L, XKB_KEY_v});
        if (!QTest::qWaitFor([&] { return strip().isShown() && strip().panel()->isActiveWindow(); }, waitMs))
            return false;
        QRect last;
        return QTest::qWaitFor(
            [&] {
                const QRect now = strip().panel()->geometry();
                const bool resting = now == last && strip().panel()->alphaValue() == 1.0;
                last = now;
                return resting;
            },
            waitMs);
    }
    // Types the strokes (each key of one pressed in turn, then let go in reverse) from a thread
    // of its own (xcb's connections take requests from any thread) at 40 keys a second, the pace
    // of a quick typist, while the main thread runs on, or is held until they have all come.
    void typeQuickly(const std::vector<std::vector<xcb_keysym_t>>& strokes, bool mainThreadHeld = false) {
        std::vector<std::vector<xcb_keycode_t>> codes;
        for (const std::vector<xcb_keysym_t>& stroke : strokes) {
            codes.emplace_back();
            for (xcb_keysym_t keysym : stroke)
                codes.back().push_back(keys.keycode(keysym));
        }
        std::atomic<bool> done = false;
        std::thread typist([&] {
            for (const std::vector<xcb_keycode_t>& stroke : codes) {
                for (xcb_keycode_t code : stroke)
                    keys.press(code);
                for (auto code = stroke.rbegin(); code != stroke.rend(); ++code)
                    keys.release(*code);
                std::this_thread::sleep_for(std::chrono::milliseconds(25));
            }
            done = true;
        });
        if (mainThreadHeld) {
            while (!done)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            // The last key's events reach the toolkit's connection meanwhile, to wait there
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
        EXPECT_TRUE(QTest::qWaitFor([&] { return done.load(); }, 4 * waitMs));
        typist.join();
    }
    bool stripCloses() {
        return QTest::qWaitFor([&] { return !strip().panel()->isVisible(); }, waitMs);
    }
    // Still up a second later: the old way of closing it took well under that.
    bool stripStaysUp() {
        return !QTest::qWaitFor([&] { return !strip().panel()->isVisible(); }, 1000) && strip().isShown();
    }

    // Clicks `point` and waits until the event monitors tell of the press: there, and over a window
    // of Corvane's or not as `ours` says.
    ::testing::AssertionResult clickTold(QPoint point, bool ours, uint8_t button = 1) {
        if (!pressWatch)
            pressWatch = app.platform().eventMonitors->addGlobalMonitor(
                EventMask::leftMouseDown | EventMask::rightMouseDown,
                [this](const MonitoredEvent& event) { presses.push_back(event); });
        const size_t before = presses.size();
        keys.click(point, button);
        if (!QTest::qWaitFor([&] { return presses.size() > before; }, waitMs))
            return ::testing::AssertionFailure() << "no press told";
        const MonitoredEvent& told = presses[before];
        if (told.location != QPointF(point) || told.inOwnWindow != ours)
            return ::testing::AssertionFailure()
                   << "told at " << told.location.x() << "," << told.location.y()
                   << (told.inOwnWindow ? " over" : " not over") << " a window of ours";
        return ::testing::AssertionSuccess();
    }

    // Another program takes the primary selection and holds it as the clipboard owner program's
    // `role` says.
    bool ownPrimary(const QStringList& role) {
        auto* owner = new QProcess;
        owners.push_back(owner);
        const xcb_window_t before = selectionOwner(XCB_ATOM_PRIMARY);
        owner->start(QStringLiteral(CORVANE_CLIPBOARD_OWNER), QStringList{QStringLiteral("primary")} + role);
        return owner->waitForStarted(waitMs) &&
               QTest::qWaitFor([&] { return selectionOwner(XCB_ATOM_PRIMARY) != before; }, waitMs);
    }
    // The primary selection's bytes in `target` as another program reads them (this process answers
    // meanwhile).
    QByteArray primaryAs(const char* target) {
        QProcess xclip;
        xclip.start(QStringLiteral("xclip"), {"-o", "-selection", "primary", "-t", target});
        if (!QTest::qWaitFor([&] { return xclip.state() == QProcess::NotRunning; }, waitMs)) {
            xclip.kill();
            xclip.waitForFinished(waitMs);
        }
        return xclip.readAllStandardOutput();
    }

    ClipboardHistory& history() { return app.state().clipboard(); }
    ClipboardPanelController& strip() { return app.state().clipboardPanel(); }

    LiveApp app;
    std::vector<QProcess*> owners;
    QTemporaryDir scratch;
    FocusedPrograms programs;
    XTestInput keys;
    std::optional<EventMonitors::Handle> pressWatch;
    std::vector<MonitoredEvent> presses;
};

TEST_F(ClipboardStrip, AClickInAnotherProgramClosesItAfterAnyClicksInOurOwnWindows) {
    copy("an entry");
    const xcb_window_t xterm = openXterm(scratch.filePath("typed"));
    ASSERT_NE(xterm, XCB_WINDOW_NONE);
    app.state().settingsWindow().show(SettingsTab::clipboard);
    SettingsWindow& settings = *app.state().settingsWindow().window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&settings, waitMs));
    settings.move(900, 100);
    const auto settingsID = static_cast<xcb_window_t>(settings.winId());
    ASSERT_TRUE(QTest::qWaitFor([&] { return serverFrame(settingsID).left() >= 900; }, waitMs));

    ASSERT_TRUE(openStrip());
    // Clicks on the strip, then in the Settings window and on its title bar (the window manager's,
    // around it), each told where it went down as a click of ours: the strip stays
    const QPoint inClient = settings.mapToGlobal(QPoint(settings.width() - 6, settings.height() - 6));
    const QPoint onTitleBar(serverFrame(settingsID).center().x(), serverFrame(settingsID).top() + 6);
    ASSERT_TRUE(serverFrame(settingsID).contains(onTitleBar) && !settings.geometry().contains(onTitleBar));
    const QPoint inSettings[] = {inClient, onTitleBar, inClient};
    EXPECT_TRUE(
        clickTold(strip().panel()->geometry().topLeft() + QPoint(strip().panel()->width() / 2, 26), true, 3));
    for (const QPoint& point : inSettings) {
        EXPECT_TRUE(clickTold(point, true));
        ASSERT_TRUE(QTest::qWaitFor([&] { return activeWindow() == settingsID; }, waitMs));
    }
    EXPECT_TRUE(stripStaysUp());
    // A click in the xterm closes it, and the keyboard stays where the click put it
    const QRect terminal = serverFrame(xterm);
    EXPECT_TRUE(clickTold(terminal.center(), false));
    EXPECT_TRUE(stripCloses());
    EXPECT_TRUE(QTest::qWaitFor([&] { return activeWindow() == xterm; }, waitMs));
    EXPECT_FALSE(QTest::qWaitFor([&] { return activeWindow() != xterm; }, 500));
    // So does a right click there
    ASSERT_TRUE(openStrip());
    EXPECT_TRUE(clickTold(terminal.center(), false, 3));
    EXPECT_TRUE(stripCloses());
}

TEST_F(ClipboardStrip, AClickInAnotherProgramWithACardsMenuOpenClosesTheMenuAndLeavesTheStrip) {
    copy("an entry");
    const xcb_window_t xterm = openXterm(scratch.filePath("typed"));
    ASSERT_NE(xterm, XCB_WINDOW_NONE);
    ASSERT_TRUE(openStrip());
    ASSERT_EQ(strip().view()->cards().size(), 1u);
    ClipCard* card = strip().view()->cards().front();
    // The card's menu runs an event loop of its own: the click in the xterm comes from within it, a
    // moment after the menu is on the screen (and holds the pointer)
    const QPoint inXterm = serverFrame(xterm).center();
    bool clicked = false;
    QTimer menuWatch;
    QElapsedTimer shown;
    QObject::connect(&menuWatch, &QTimer::timeout, [&] {
        QWidget* menu = QApplication::activePopupWidget();
        if (!menu || !menu->windowHandle() || !menu->windowHandle()->isExposed())
            return;
        if (!shown.isValid())
            shown.start();
        if (!clicked && shown.elapsed() >= 200) {
            clicked = true;
            keys.click(inXterm);
        }
        // A menu the click left open is closed for the test to go on (and fail)
        if (shown.elapsed() > waitMs)
            menu->close();
    });
    menuWatch.start(20);
    EXPECT_TRUE(clickTold(card->mapToGlobal(card->rect().center()), true, 3));
    ASSERT_TRUE(QTest::qWaitFor([&] { return clicked && !QApplication::activePopupWidget(); }, waitMs));
    menuWatch.stop();
    // The menu took the click, wherever it went down
    ASSERT_TRUE(QTest::qWaitFor([&] { return presses.size() == 2; }, waitMs));
    EXPECT_EQ(presses[1].location, QPointF(inXterm));
    EXPECT_TRUE(presses[1].inOwnWindow);
    EXPECT_TRUE(stripStaysUp());
}

TEST_F(ClipboardStrip, AClickInAnotherProgramWhileAnotherClientHoldsTheServerLeavesTheMainThreadFree) {
    copy("an entry");
    const xcb_window_t xterm = openXterm(scratch.filePath("typed"));
    ASSERT_NE(xterm, XCB_WINDOW_NONE);
    // The search field's caret stays still: Qt waits for the server before each painting, a
    // wait of its own that this test does not measure
    QStyleHints& hints = *QGuiApplication::styleHints();
    const int flashTime = hints.cursorFlashTime();
    hints.setCursorFlashTime(0);
    const auto restore = qScopeGuard([&] { hints.setCursorFlashTime(flashTime); });
    ASSERT_TRUE(openStrip());
    // The pointer goes over the xterm first, as a person's would, and the window manager and
    // Corvane are done with the strip's showing and the pointer's leaving it
    const QPoint inXterm = serverFrame(xterm).center();
    keys.moveTo(inXterm);
    ASSERT_TRUE(desktop().windowManagerCaughtUp());
    waitUntilPaintingRests();

    // Another client grabs the server, clicks in the xterm (its own requests are still served)
    // and holds the server 2 s: whatever Corvane asks the server meanwhile waits that long
    std::atomic<bool> released = false;
    std::thread grabber([&, display = desktop().displayName().toLocal8Bit()] {
        xcb_connection_t* c = xcb_connect(display.constData(), nullptr);
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        xcb_grab_server(c);
        for (uint8_t type : {XCB_BUTTON_PRESS, XCB_BUTTON_RELEASE})
            xcb_test_fake_input(c, type, 1, XCB_CURRENT_TIME, root, 0, 0, 0);
        std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
        std::this_thread::sleep_for(std::chrono::seconds(2));
        xcb_ungrab_server(c);
        std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
        xcb_disconnect(c);
        released = true;
    });
    EventLoopGaps gaps({}, desktop().serverPid());
    const bool done = QTest::qWaitFor([&] { return released.load(); }, 10000);
    grabber.join();
    ASSERT_TRUE(done);
    gaps.stop();
    // Well under the 2 s it waited for answers about the click, and far enough over the 50 ms
    // aimed at for a busy machine: the time the main thread stood ready is not counted
    EXPECT_LT(gaps.worstMs(), 250) << gaps.worstParts().toStdString();
    std::printf("worst event-loop gap %lld ms (%s)\n", static_cast<long long>(gaps.worstMs()),
                qPrintable(gaps.worstParts()));
    // Once the server is let go, the click closes the strip
    EXPECT_TRUE(stripCloses());
}

TEST_F(ClipboardStrip, ItStaysUpWhenTheWindowUnderItGoesFullScreenOrANewWindowTakesTheKeyboard) {
    copy("an entry");
    const xcb_window_t xterm = openXterm(scratch.filePath("typed"));
    ASSERT_NE(xterm, XCB_WINDOW_NONE);
    ASSERT_TRUE(openStrip());
    askWindowManager(xterm, "_NET_WM_STATE", {1, desktop().atom("_NET_WM_STATE_FULLSCREEN"), 0, 2});
    ASSERT_TRUE(QTest::qWaitFor([&] { return hasState(xterm, "_NET_WM_STATE_FULLSCREEN"); }, waitMs));
    EXPECT_TRUE(stripStaysUp());

    const xcb_window_t logo = programs.openLogo(app.platform());
    ASSERT_NE(logo, XCB_WINDOW_NONE);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !strip().panel()->isActiveWindow(); }, waitMs));
    EXPECT_TRUE(stripStaysUp());
    // Its hot key closes it from there
    keys.type({XKB_KEY_Alt_L, XKB_KEY_Shift_L, XKB_KEY_v});
    EXPECT_TRUE(stripCloses());
}

TEST_F(ClipboardStrip, AnEntryChosenOverXtermIsPastedThereAndTheNextKeyArrivesAsTyped) {
    copy("the user's own", "primary");
    copy("pasted entry");
    const QString typed = scratch.filePath("typed");
    const xcb_window_t xterm = openXterm(typed);
    ASSERT_NE(xterm, XCB_WINDOW_NONE);
    ASSERT_TRUE(openStrip());
    keys.type({XKB_KEY_Return});
    EXPECT_TRUE(QTest::qWaitFor([&] { return written(typed) == "pasted entry"; }, waitMs))
        << "xterm got: " << written(typed).toPercentEncoding().constData();
    ASSERT_TRUE(QTest::qWaitFor([&] { return activeWindow() == xterm; }, waitMs));
    keys.type({XKB_KEY_x});
    EXPECT_TRUE(QTest::qWaitFor([&] { return written(typed) == "pasted entryx"; }, waitMs))
        << "xterm got: " << written(typed).toPercentEncoding().constData();
    // The primary selection holds what it held before the paste
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return QGuiApplication::clipboard()->text(QClipboard::Selection) == "the user's own"; },
        waitMs));
}

TEST_F(ClipboardStrip, KeysTypedAfterAReturnThatWaitsForTheSearchFollowThePasteIntoXterm) {
    // Six large texts make each search take a while: almost matching all along, never matching
    QByteArray large;
    for (char letter = 'a'; large.size() < 8 * 1024 * 1024; letter = letter == 'z' ? 'a' : char(letter + 1))
        large += QByteArray("copy0") + letter + ' ';
    // Each just within what the history keeps
    large.truncate(8 * 1024 * 1024 - 1);
    for (char text = '1'; text <= '6'; ++text)
        copy(large.first(large.size() - 1) + text);
    for (int text = 1; text <= 12; ++text)
        copy(QStringLiteral("copy%1").arg(text, 2, 10, QLatin1Char('0')).toUtf8());
    copy("the user's own", "primary");
    const QString typed = scratch.filePath("typed");
    const xcb_window_t xterm = openXterm(typed);
    ASSERT_NE(xterm, XCB_WINDOW_NONE);
    for (int attempt = 1; attempt <= 3; ++attempt) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return activeWindow() == xterm && !strip().isShown(); }, waitMs));
        const QByteArray before = written(typed);
        typeQuickly({{XKB_KEY_Alt_L, XKB_KEY_Shift_L, XKB_KEY_v},
                     {XKB_KEY_c},
                     {XKB_KEY_o},
                     {XKB_KEY_p},
                     {XKB_KEY_y},
                     {XKB_KEY_0}});
        ASSERT_TRUE(QTest::qWaitFor([&] { return strip().model().query() == "copy0"; }, waitMs));
        // A fast machine searches these within a key's time: with the main thread held over the
        // rest, the Return surely waits for the search of "copy05", and the letters after it too
        typeQuickly({{XKB_KEY_5}, {XKB_KEY_Return}, {XKB_KEY_x}, {XKB_KEY_y}, {XKB_KEY_z}}, true);
        EXPECT_TRUE(QTest::qWaitFor([&] { return written(typed) == before + "copy05xyz"; }, 3 * waitMs))
            << "try " << attempt
            << ": xterm got: " << written(typed).mid(before.size()).toPercentEncoding().constData();
    }
}

TEST_F(ClipboardStrip, KeysTypedAfterTheEntryChosenOverXtermComeAfterItsTextThoughTheMainThreadWasHeld) {
    copy("pasted entry");
    const QString typed = scratch.filePath("typed");
    ASSERT_NE(openXterm(typed), XCB_WINDOW_NONE);
    // The strip's hot key, Return and three letters, with the main thread held past them all
    keys.type({XKB_KEY_Alt_L, XKB_KEY_Shift_L, XKB_KEY_v});
    for (xcb_keysym_t key : {XKB_KEY_Return, XKB_KEY_x, XKB_KEY_y, XKB_KEY_z})
        keys.type({key});
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    // xterm inserts the text once it has it from the primary selection: the letters come after it
    EXPECT_TRUE(QTest::qWaitFor([&] { return written(typed) == "pasted entryxyz"; }, waitMs))
        << "xterm got: " << written(typed).toPercentEncoding().constData();
    // and letters typed later after them
    for (xcb_keysym_t key : {XKB_KEY_k, XKB_KEY_l, XKB_KEY_m, XKB_KEY_n, XKB_KEY_o, XKB_KEY_p})
        keys.type({key});
    EXPECT_TRUE(QTest::qWaitFor([&] { return written(typed) == "pasted entryxyzklmnop"; }, waitMs))
        << "xterm got: " << written(typed).toPercentEncoding().constData();
}

TEST_F(ClipboardStrip, ThePrimarySelectionComesBackAsItWasAfterAPasteIntoXterm) {
    copy("pasted entry");
    const QString typed = scratch.filePath("typed");
    ASSERT_NE(openXterm(typed), XCB_WINDOW_NONE);
    QByteArray large;
    for (int line = 1; large.size() < 300000; ++line)
        large += "line " + QByteArray::number(line) + '\n';
    large.truncate(300000);
    // A text too large for one answer, an owner answering each request 0.4 s late, and one that
    // offers Latin-1 only
    const struct {
        QStringList role;
        const char* target;
        QByteArray bytes;
    } selections[] = {{{"large", "300000"}, "UTF8_STRING", large},
                      {{"slow", "400"}, "UTF8_STRING", "slow owner's text"},
                      {{"latin1"}, "STRING", "caf\351 cr\350me br\373l\351e"}};
    QByteArray pasted;
    for (const auto& selection : selections) {
        SCOPED_TRACE(selection.role.join(' ').toStdString());
        ASSERT_TRUE(ownPrimary(selection.role));
        ASSERT_TRUE(openStrip());
        keys.type({XKB_KEY_Return});
        pasted += "pasted entry";
        ASSERT_TRUE(QTest::qWaitFor([&] { return written(typed) == pasted; }, waitMs))
            << "xterm got: " << written(typed).toPercentEncoding().constData();
        EXPECT_TRUE(QTest::qWaitFor([&] { return primaryAs(selection.target) == selection.bytes; }, waitMs))
            << primaryAs(selection.target).left(64).toPercentEncoding().constData();
    }
}

TEST_F(ClipboardStrip, AClipboardTakenByAnotherProgramJustBeforeThePasteLeavesThePrimarySelectionAlone) {
    copy("the user's own", "primary");
    copy("pasted entry");
    const QString typed = scratch.filePath("typed");
    ASSERT_NE(openXterm(typed), XCB_WINDOW_NONE);
    const xcb_window_t primaryOwner = selectionOwner(XCB_ATOM_PRIMARY);
    ASSERT_NE(primaryOwner, XCB_WINDOW_NONE);
    ASSERT_TRUE(openStrip());
    // Another program takes the clipboard the moment the chosen entry is on it, 0.12 s before the
    // paste, and offers text of its own
    ClipboardTaker taker;
    QMetaObject::Connection taking =
        QObject::connect(QGuiApplication::clipboard(), &QClipboard::changed, [&](QClipboard::Mode mode) {
            if (mode == QClipboard::Clipboard && QGuiApplication::clipboard()->ownsClipboard()) {
                taker.take();
                QObject::disconnect(taking);
            }
        });
    const auto stopTaking = qScopeGuard([&] { QObject::disconnect(taking); });
    keys.type({XKB_KEY_Return});
    ASSERT_TRUE(stripCloses());
    // Nothing is lent to the primary selection, nothing is pasted
    EXPECT_FALSE(QTest::qWaitFor([&] { return selectionOwner(XCB_ATOM_PRIMARY) != primaryOwner; }, 1500));
    EXPECT_EQ(written(typed), "");
}

TEST_F(ClipboardStrip, AnEntryChosenOverAProgramNamedKittyIsPastedWithControlShiftV) {
    copy("pasted entry");
    const QString log = scratch.filePath("keys");
    // The logger's window is named "kitty" (its instance name)
    qputenv("RESOURCE_NAME", "kitty");
    const xcb_window_t logger =
        programs.open(app.platform(), QStringLiteral(CORVANE_CLIPBOARD_TEST_PROGRAM), {"log-keys", log});
    qunsetenv("RESOURCE_NAME");
    ASSERT_NE(logger, XCB_WINDOW_NONE);
    ASSERT_EQ(windowClass(logger).value(0), "kitty");
    ASSERT_TRUE(openStrip());
    const QByteArray before = written(log);
    keys.type({XKB_KEY_Return});
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return written(log).mid(before.size()) == "Control\nShift\nV\n"; }, waitMs))
        << written(log).mid(before.size()).toPercentEncoding().constData();
}

// The keys each kind of program pastes with, told by its window's instance or class name,
// whatever their case.
TEST(PasteKeys, FollowTheProgramsInstanceOrClassName) {
    const auto keysOf = [](std::vector<QByteArray> windowClass) { return pasteKeysFor(windowClass); };
    EXPECT_EQ(keysOf({"tilix", "App"}), PasteKeys::controlShiftV);
    EXPECT_EQ(keysOf({"main", "kitty"}), PasteKeys::controlShiftV);
    EXPECT_EQ(keysOf({"Alacritty", "ALACRITTY"}), PasteKeys::controlShiftV);
    EXPECT_EQ(keysOf({"xterm", "XTerm"}), PasteKeys::shiftInsertFromPrimary);
    EXPECT_EQ(keysOf({"urxvt", "URxvt"}), PasteKeys::controlAltV);
    EXPECT_EQ(keysOf({"gedit", "Gedit"}), PasteKeys::controlV);
}

// Keeps the toolkit from hearing of changes of selection owners while it lives: the toolkit's
// idea of the server's time stays where its last other event left it. With `losses`, also of
// losing a selection of its own.
class SelectionNoticesUnheard final : public QAbstractNativeEventFilter {
public:
    explicit SelectionNoticesUnheard(bool losses = false) : m_losses(losses) {
        auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        const xcb_query_extension_reply_t* xfixes =
            x11 ? xcb_get_extension_data(x11->connection(), &xcb_xfixes_id) : nullptr;
        if (xfixes && xfixes->present)
            m_notice = static_cast<uint8_t>(xfixes->first_event + XCB_XFIXES_SELECTION_NOTIFY);
        qApp->installNativeEventFilter(this);
    }
    ~SelectionNoticesUnheard() override { qApp->removeNativeEventFilter(this); }
    bool nativeEventFilter(const QByteArray&, void* message, qintptr*) override {
        const uint8_t type = static_cast<xcb_generic_event_t*>(message)->response_type & 0x7f;
        return (m_notice && type == m_notice) || (m_losses && type == XCB_SELECTION_CLEAR);
    }

private:
    bool m_losses;
    uint8_t m_notice = 0;
};

// Counts the messages logged that hold `phrase`, while it lives.
class MessagesCounted {
public:
    explicit MessagesCounted(QLatin1String phrase) : m_previous(qInstallMessageHandler(note)) {
        counted() = 0;
        wanted() = phrase;
    }
    ~MessagesCounted() { qInstallMessageHandler(m_previous); }
    MessagesCounted(const MessagesCounted&) = delete;
    MessagesCounted& operator=(const MessagesCounted&) = delete;
    int count() const { return counted(); }

private:
    static int& counted() {
        static int count = 0;
        return count;
    }
    static QLatin1String& wanted() {
        static QLatin1String phrase;
        return phrase;
    }
    static void note(QtMsgType, const QMessageLogContext&, const QString& text) {
        counted() += text.contains(wanted());
    }
    QtMessageHandler m_previous;
};

TEST_F(ClipboardStrip, TheTextLentForAPasteIsTheSelectionWhenItsKeysArePressedThoughTheToolkitHeardLate) {
    // A window of the toolkit's, whose property changes tell it the server's time
    QWidget own;
    own.setGeometry(600, 400, 40, 40);
    own.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&own));
    auto unheard = std::make_unique<SelectionNoticesUnheard>();
    // The user selects text in another program, and the toolkit has not heard of it yet
    copy("the user's own", "primary");
    ASSERT_TRUE(QTest::qWaitFor([&] { return selectionOwner(XCB_ATOM_PRIMARY) != XCB_WINDOW_NONE; }, waitMs));
    const xcb_window_t users = selectionOwner(XCB_ATOM_PRIMARY);
    X11PrimaryLoan loan(app.state().scheduler(), desktop().displayName().toLocal8Bit());
    bool pressed = false;
    xcb_window_t ownerAtPress = XCB_WINDOW_NONE;
    loan.paste(QStringLiteral("lent"), [&](bool lent) {
        pressed = lent;
        ownerAtPress = selectionOwner(XCB_ATOM_PRIMARY);
    });
    // A moment later the toolkit handles an event of its own
    QTimer::singleShot(150, [&] {
        unheard.reset();
        xcb_connection_t* c = desktop().connection();
        const char value = '1';
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(own.winId()),
                            desktop().atom("CORVANE_TEST_TICK"), XCB_ATOM_STRING, 8, 1, &value);
        xcb_flush(c);
    });
    // The keys are pressed only once the lent text is the selection: else they paste the user's own
    ASSERT_TRUE(QTest::qWaitFor([&] { return pressed; }, waitMs));
    EXPECT_NE(ownerAtPress, users);

    // Refused for longer than the lent text is offered again, the paste is dropped, and says so:
    // the keys kept for after it go all the same. It is offered as many times with the main
    // thread kept from the processors past that time (not dropped at the second offer)
    unheard = std::make_unique<SelectionNoticesUnheard>(true);
    copy("the user's next", "primary");
    ASSERT_TRUE(QTest::qWaitFor([&] { return selectionOwner(XCB_ATOM_PRIMARY) != ownerAtPress; }, waitMs));
    const xcb_window_t next = selectionOwner(XCB_ATOM_PRIMARY);
    std::optional<bool> lent;
    // (the toolkit's word that the server refused it a selection)
    const MessagesCounted offers(QLatin1String("Cannot set X11 selection owner"));
    loan.paste(QStringLiteral("lent again"), [&](bool taken) { lent = taken; });
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    static_assert(std::chrono::milliseconds(600) > X11PrimaryLoan::offerLimit);
    ASSERT_TRUE(QTest::qWaitFor([&] { return lent.has_value(); }, waitMs));
    EXPECT_FALSE(*lent);
    EXPECT_GE(offers.count(), X11PrimaryLoan::offerTries);
    EXPECT_EQ(selectionOwner(XCB_ATOM_PRIMARY), next);
}

TEST_F(ClipboardStrip, ThePrimarySelectionComesBackThoughThePasteWasBusyPastItsOwnersAnswer) {
    copy("the user's own", "primary");
    const auto selection = [] { return QGuiApplication::clipboard()->text(QClipboard::Selection); };
    ASSERT_TRUE(QTest::qWaitFor([&] { return selection() == "the user's own"; }, waitMs));
    X11PrimaryLoan loan(app.state().scheduler(), desktop().displayName().toLocal8Bit());
    bool pressed = false;
    const QMimeData* lent = nullptr;
    QElapsedTimer sincePressed;
    SchedulerTimes atPress;
    loan.paste(QStringLiteral("lent"), [&](bool taken) {
        pressed = taken;
        lent = QGuiApplication::clipboard()->mimeData(QClipboard::Selection);
        sincePressed.start();
        atPress = schedulerTimes();
    });
    // The owner answers at once; this process is busy past the time an owner is given, and the
    // answer waits unread
    constexpr auto busy = std::chrono::milliseconds(1200);
    static_assert(busy > X11Pasteboard::answerTimeout);
    std::this_thread::sleep_for(busy);
    ASSERT_TRUE(QTest::qWaitFor([&] { return pressed; }, waitMs));
    // Nobody takes the lent text (reading it would): what the selection held comes back once the
    // loan's time is up, counted without the time the main thread stood ready while other
    // processes ran
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return QGuiApplication::clipboard()->mimeData(QClipboard::Selection) != lent; }, waitMs));
    const qint64 readyMs = (schedulerTimes().waitedNs - atPress.waitedNs) / 1000000;
    EXPECT_LT(sincePressed.elapsed() - readyMs, 2500) << readyMs << " ms of it ready to run";
    EXPECT_EQ(selection(), "the user's own");
}

TEST_F(ClipboardStrip, APrimarySelectionThatCannotBeReadIsLeftAloneAndNothingIsPasted) {
    copy("pasted entry");
    const QString typed = scratch.filePath("typed");
    ASSERT_NE(openXterm(typed), XCB_WINDOW_NONE);
    ASSERT_TRUE(ownPrimary({"silent"}));
    const xcb_window_t silent = selectionOwner(XCB_ATOM_PRIMARY);
    const MessagesCounted dropped(QLatin1String("could not be read first"));
    ASSERT_TRUE(openStrip());
    keys.type({XKB_KEY_Return});
    ASSERT_TRUE(stripCloses());
    // The paste is dropped and says so: nothing lent, no key pressed
    EXPECT_TRUE(QTest::qWaitFor([&] { return dropped.count() == 1; }, waitMs));
    EXPECT_EQ(selectionOwner(XCB_ATOM_PRIMARY), silent);
    EXPECT_EQ(written(typed), "");
    // The entry is on the clipboard all the same
    EXPECT_EQ(QGuiApplication::clipboard()->text(QClipboard::Clipboard), "pasted entry");
}

TEST_F(ClipboardStrip, ASelectionOfOurOwnMadeWhileATextIsLentStaysWhenTheLoanEnds) {
    copy("the user's own", "primary");
    const auto selection = [] { return QGuiApplication::clipboard()->text(QClipboard::Selection); };
    ASSERT_TRUE(QTest::qWaitFor([&] { return selection() == "the user's own"; }, waitMs));
    X11PrimaryLoan loan(app.state().scheduler(), desktop().displayName().toLocal8Bit());
    bool pressed = false;
    loan.paste(QStringLiteral("lent"), [&](bool taken) { pressed = taken; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return pressed; }, waitMs));
    // Text selected in a window of ours while nobody has taken the lent text
    QGuiApplication::clipboard()->setText(QStringLiteral("selected here"), QClipboard::Selection);
    // (the fixed wait is the condition: the loan's time runs out within it)
    constexpr auto loanOver =
        std::chrono::duration_cast<std::chrono::milliseconds>(X11PrimaryLoan::returnLimit) +
        std::chrono::milliseconds(1000);
    EXPECT_FALSE(
        QTest::qWaitFor([&] { return selection() != "selected here"; }, static_cast<int>(loanOver.count())));
    EXPECT_TRUE(QGuiApplication::clipboard()->ownsSelection());
}

TEST_F(ClipboardStrip,
       NothingIsLentOnceTheServerGaveTheClipboardToAnotherProgramThoughTheToolkitHeardNothing) {
    copy("the user's own", "primary");
    QClipboard* clipboard = QGuiApplication::clipboard();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return clipboard->text(QClipboard::Selection) == "the user's own"; }, waitMs));
    const xcb_window_t primaryOwner = selectionOwner(XCB_ATOM_PRIMARY);
    clipboard->setText(QStringLiteral("ours"), QClipboard::Clipboard);
    const xcb_atom_t clipboardAtom = desktop().atom("CLIPBOARD");
    ASSERT_TRUE(QTest::qWaitFor([&] { return selectionOwner(clipboardAtom) != XCB_WINDOW_NONE; }, waitMs));
    const xcb_window_t ours = selectionOwner(clipboardAtom);
    // Another program takes the clipboard; the toolkit has not heard of it yet
    const SelectionNoticesUnheard unheard(true);
    ClipboardTaker taker;
    taker.take();
    ASSERT_TRUE(QTest::qWaitFor([&] { return selectionOwner(clipboardAtom) != ours; }, waitMs));
    ASSERT_TRUE(clipboard->ownsClipboard());
    // A paste into a program named xterm, which pastes the primary selection
    xcb_connection_t* c = desktop().connection();
    const xcb_window_t terminal = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, terminal, desktop().rootWindow(), 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    const char names[] = "xterm\0XTerm";
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, terminal, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                        sizeof names, names);
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    const auto destroy = qScopeGuard([&] {
        xcb_destroy_window(c, terminal);
        xcb_flush(c);
    });
    X11PasteKeystroke paste(app.state().scheduler(), desktop().displayName().toLocal8Bit());
    paste.watchFocus(terminal);
    bool sent = false;
    EXPECT_FALSE(paste.sendPaste([&] { sent = true; }));
    EXPECT_TRUE(sent);
    EXPECT_FALSE(QTest::qWaitFor([&] { return selectionOwner(XCB_ATOM_PRIMARY) != primaryOwner; }, 1000));
}

TEST_F(ClipboardStrip, TheHoverFollowsThePointerWhenASearchMovesTheCards) {
    for (const char* text : {"four a", "three", "two", "one a"})
        copy(text);
    ASSERT_TRUE(openStrip());
    // The pointer rests on the fourth card
    std::vector<ClipCard*> cards = strip().view()->cards();
    ASSERT_EQ(cards.size(), 4u);
    ClipCard* fourth = cards[3];
    ASSERT_EQ(fourth->item().text, "four a");
    keys.moveTo(fourth->mapToGlobal(fourth->rect().center()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return fourth->isHovered(); }, waitMs));
    // A search moves it to the second place: it is no longer under the pointer
    keys.type({XKB_KEY_a});
    ASSERT_TRUE(QTest::qWaitFor([&] { return strip().view()->cards().size() == 2; }, waitMs));
    EXPECT_EQ(strip().view()->cards()[1], fourth);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !fourth->isHovered(); }, waitMs));
    // Back under it, it is hovered again
    keys.type({XKB_KEY_BackSpace});
    ASSERT_TRUE(QTest::qWaitFor([&] { return strip().view()->cards().size() == 4; }, waitMs));
    EXPECT_TRUE(QTest::qWaitFor([&] { return fourth->isHovered(); }, waitMs));
    EXPECT_TRUE(QTest::qWaitFor([&] { return fourth->hoverScale() == ClipCard::hoveredScale; }, waitMs));
}

} // namespace
} // namespace corvane::testing

int main(int argc, char** argv) {
    return corvane::testing::runIntegrationTests(argc, argv);
}
