// The clipboard history of the `corvane` binary, watched from outside: how soon it asks a new
// owner for the text, what a damaged or unreadable index leaves on disk and tells the user, what
// a kill during constant copying keeps, and what the strip first shows when it opens.
#include "support/CorvaneProcess.h"
#include "support/IntegrationMain.h"
#include "support/ServerQueries.h"
#include "support/VirtualDesktop.h"
#include "support/XTestInput.h"

#include "clipboard/ClipboardSaver.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <xcb/damage.h>
#include <xkbcommon/xkbcommon-keysyms.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <pwd.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace corvane::testing {
namespace {

constexpr int waitMs = 10000;

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeAll(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

class ClipboardProcess : public ::testing::Test {
protected:
    ClipboardProcess() {
        // Past its onboarding, opening nothing, keeping the history for a day.
        writeAll(
            home.path() + "/config/Corvane/defaults.json",
            R"({"hasCompletedOnboarding": true, "showSettingsOnLaunch": false, "clipboardRetentionDays": 1})");
    }
    ~ClipboardProcess() override {
        for (QProcess* process : processes) {
            process->kill();
            process->waitForFinished(2000);
            delete process;
        }
    }

    QString store() const { return home.path() + "/data/Corvane/Clipboard"; }
    QString index() const { return store() + "/index.json"; }

    // Starts corvane, as `user` when given (a user the file permissions bind), and waits for its
    // start-up line.
    QProcess& start(const passwd* user = nullptr) {
        auto* corvane = new QProcess;
        processes.push_back(corvane);
        corvane->setProcessEnvironment(corvaneEnvironment(home.path()));
        if (user)
            corvane->start("setpriv", {"--reuid", QString::number(user->pw_uid), "--regid",
                                       QString::number(user->pw_gid), "--clear-groups", CORVANE_BINARY});
        else
            corvane->start(CORVANE_BINARY, {});
        EXPECT_TRUE(corvane->waitForStarted(waitMs));
        log.clear();
        EXPECT_TRUE(waitForLog(*corvane, " starting (login launch: ")) << log.constData();
        return *corvane;
    }
    bool waitForLog(QProcess& corvane, const QByteArray& line) {
        return QTest::qWaitFor(
            [&] {
                log += corvane.readAllStandardError();
                return log.contains(line);
            },
            waitMs);
    }
    void stop(QProcess& corvane) {
        ::kill(static_cast<pid_t>(corvane.processId()), SIGTERM);
        EXPECT_TRUE(corvane.waitForFinished(waitMs));
        log += corvane.readAllStandardError();
    }
    // Another program copies `text` and keeps it until the next copy.
    void copy(const QByteArray& text) {
        auto* xclip = new QProcess;
        processes.push_back(xclip);
        xclip->start("xclip", {"-selection", "clipboard", "-quiet", "-i"});
        ASSERT_TRUE(xclip->waitForStarted(waitMs));
        xclip->write(text);
        xclip->closeWriteChannel();
    }
    // Copies until the saved index holds a copy: the history is recording (its start-up line
    // comes before it is).
    void waitUntilRecording() {
        for (int attempt = 1; attempt <= 10; ++attempt) {
            copy("warming up " + QByteArray::number(attempt));
            if (QTest::qWaitFor([&] { return readAll(index()).contains("warming up"); }, 2000))
                return;
        }
        FAIL() << "the history never saved a copy: " << log.constData();
    }

    QTemporaryDir home;
    QByteArray log;
    std::vector<QProcess*> processes;
};

// The upper part of a window's picture, which a window rising from just below its place already
// shows on the screen.
QImage upperPicture(xcb_window_t window) {
    return serverPicture(window, 200);
}

// The first picture the server gets of `window` once `act` has run: taken as soon as the window
// is first drawn into. Null when nothing is drawn within the bound.
QImage firstDrawing(xcb_window_t window, const std::function<void()>& act) {
    xcb_connection_t* c = xcb_connect(desktop().displayName().toLocal8Bit().constData(), nullptr);
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(c, &xcb_damage_id);
    QImage picture;
    if (extension && extension->present) {
        std::free(xcb_damage_query_version_reply(c, xcb_damage_query_version(c, 1, 1), nullptr));
        const xcb_damage_damage_t damage = xcb_generate_id(c);
        xcb_damage_create(c, damage, window, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
        std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
        act();
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
        while (picture.isNull() && std::chrono::steady_clock::now() < until) {
            while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
                if ((event->response_type & 0x7f) == extension->first_event + XCB_DAMAGE_NOTIFY)
                    picture = upperPicture(window);
                std::free(event);
            }
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
    }
    xcb_disconnect(c);
    return picture;
}

// How many pixels of two pictures of one size differ.
int differing(const QImage& a, const QImage& b) {
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            count += a.pixel(x, y) != b.pixel(x, y);
    return count;
}

TEST_F(ClipboardProcess, TheStripFirstShowsItsFinishedPictureOfThisOpening) {
    QProcess& corvane = start();
    waitUntilRecording();
    XTestInput keys;
    const auto hotKey = [&] { keys.type({XKB_KEY_Alt_L, XKB_KEY_Shift_L, XKB_KEY_v}); };
    // Its hot key is taken a moment after the start-up line, and pressed once it is: a second
    // press while a busy machine is still opening the strip would close it again.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !isFreeOnServer(keys.keycode(XKB_KEY_v), XCB_MOD_MASK_1 | XCB_MOD_MASK_SHIFT); },
        waitMs))
        << "Alt+Shift+V was never taken";
    hotKey();
    const std::optional<ClientWindow> strip = desktop().waitForShownWindow(
        [&](const ClientWindow& client) {
            return client.pid == corvane.processId() && client.title == QStringLiteral("Clipboard");
        },
        std::chrono::milliseconds(waitMs));
    ASSERT_TRUE(strip);
    ASSERT_TRUE(waitUntilDrawn(strip->window));
    // Left with a search that matches nothing: its next opening starts over, and shows the entries.
    const QImage listed = upperPicture(strip->window);
    keys.type({XKB_KEY_z});
    keys.type({XKB_KEY_z});
    QImage searched;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            searched = upperPicture(strip->window);
            return searched.size() == listed.size() && differing(searched, listed) > 1000;
        },
        waitMs))
        << "the entries still show while nothing matches: "
        << (searched.size() != listed.size()
                ? "the strip is off the screen or of another size"
                : std::to_string(differing(searched, listed)) + " pixels changed")
        << "; its log:\n"
        << (log + corvane.readAllStandardError()).constData();
    keys.type({XKB_KEY_Escape});
    ASSERT_TRUE(QTest::qWaitFor([&] { return serverPicture(strip->window).isNull(); }, waitMs));
    // A fixed pause is what is meant here: the opening under test is a person's, who opens the
    // strip again no sooner than 0.3 s after closing it, and so starts from rest, not amid what the
    // closing still does once its window is off the screen (nothing outside Corvane tells when
    // that is over).
    QTest::qWait(300);

    const QImage first = firstDrawing(strip->window, hotKey);
    ASSERT_FALSE(first.isNull());
    // Nothing is to be drawn differently after the first picture: a fixed time, then, longer than
    // the whole opening (it rises for 0.18 s), after which a first picture that was not the
    // finished one differs from this one.
    QTest::qWait(500);
    const QImage settled = upperPicture(strip->window);
    ASSERT_EQ(first.size(), settled.size());
    // The search field's blinking cursor may differ, nothing more.
    EXPECT_LT(differing(first, settled), 100);
    ASSERT_EQ(searched.size(), settled.size());
    EXPECT_GT(differing(searched, settled), 1000) << "the entries do not show after the search was left";
    keys.type({XKB_KEY_Escape});
}

TEST_F(ClipboardProcess, EachNewOwnerIsAskedForItsTextAtOnce) {
    QProcess& corvane = start();
    waitUntilRecording();

    QTemporaryDir scratch;
    const QString timings = scratch.filePath("timings");
    QProcess owner;
    owner.start(CORVANE_CLIPBOARD_OWNER, {"timed", "20", timings});
    ASSERT_TRUE(owner.waitForFinished(30000));
    std::vector<long> micros;
    for (const QByteArray& line : readAll(timings).split('\n'))
        if (!line.isEmpty())
            micros.push_back(line.toLong());
    ASSERT_EQ(micros.size(), 20u);
    EXPECT_EQ(std::count(micros.begin(), micros.end(), -1L), 0) << "a copy whose text was never asked for";
    std::vector<long> sorted = micros;
    std::sort(sorted.begin(), sorted.end());
    const double median = (sorted[9] + sorted[10]) / 2000.0;
    std::printf("clipboard read latency: median %.2f ms, worst %.2f ms\n", median, sorted.back() / 1000.0);
    // Asked as the server reports the new owner, not at a poll: a poll of a tenth of a second would
    // put the median near 50 ms, one of half a second near 250. Idle it is 1-2 ms; 10 ms was passed
    // beside stress-ng at twice the cores, so the bound leaves room for that.
    EXPECT_LE(median, 40.0);

    stop(corvane);
    const QByteArray saved = readAll(index());
    for (int i = 1; i <= 20; ++i)
        EXPECT_TRUE(saved.contains("\"timed copy " + QByteArray::number(i) + "\"")) << i;
}

TEST_F(ClipboardProcess, ADamagedIndexIsKeptAsideAndOneThatCannotBeReadIsNeverWrittenOver) {
    const QByteArray good =
        R"([{"id":"0F8FAD5B-D9CB-469F-A165-70867728950E","date":1,"type":"text","text":"kept"}])";
    struct Case {
        const char* name;
        QByteArray bytes; // empty: a folder in the index's place
        bool unreadable;
    };
    const Case cases[] = {{"truncated", good.left(good.size() - 3), false},
                          {"bad UTF-8",
                           QByteArray(good).replace("kept", "k\xff"
                                                            "pt"),
                           false},
                          {"wrong type", QByteArray(good).replace("\"date\":1", "\"date\":\"1\""), false},
                          {"no permission", good, true},
                          {"a folder", QByteArray(), true}};
    // The permission case needs a user the permissions bind: root reads anything.
    const passwd* nobody = getpwnam("nobody");
    ASSERT_TRUE(nobody);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(home.path() + "/data").removeRecursively();
        if (c.bytes.isEmpty())
            QDir().mkpath(index());
        else
            writeAll(index(), c.bytes);
        if (c.unreadable && !c.bytes.isEmpty())
            ::chmod(QFile::encodeName(index()).constData(), 0);
        // Everything in the home belongs to the user that runs corvane.
        QProcess::execute("chown", {"-R", "nobody", home.path()});

        QProcess& corvane = start(nobody);
        const QByteArray told = c.unreadable ? "The clipboard history could not be read"
                                             : "The clipboard history was damaged and is kept in ";
        EXPECT_TRUE(waitForLog(corvane, told)) << log.constData();
        copy(QByteArray("copied after damage: ") + c.name);
        if (c.unreadable) {
            // Nothing can show that a save did not happen: wait past the time one would take.
            QTest::qWait(static_cast<int>(ClipboardSaver::maxWait.count() * 1000) + 500);
        } else {
            EXPECT_TRUE(
                QTest::qWaitFor([&] { return readAll(index()).contains("copied after damage"); }, waitMs));
        }
        stop(corvane);

        // The original bytes are on disk: in place, or in the folder named for the damage
        if (c.bytes.isEmpty()) {
            EXPECT_TRUE(QFileInfo(index()).isDir());
        } else if (c.unreadable) {
            EXPECT_EQ(readAll(index()), c.bytes);
        } else {
            const QStringList aside = QDir(store()).entryList({"damaged-*"}, QDir::Dirs);
            ASSERT_EQ(aside.size(), 1);
            EXPECT_EQ(readAll(store() + "/" + aside[0] + "/index.json"), c.bytes);
        }
        // And after a restart still; the repaired history holds the later copy
        // (the index is read during start-up, before a termination signal is handled).
        stop(start(nobody));
        if (!c.unreadable) {
            EXPECT_FALSE(log.contains("The clipboard history was damaged")) << log.constData();
            EXPECT_TRUE(readAll(index()).contains("copied after damage"));
        } else if (!c.bytes.isEmpty()) {
            EXPECT_EQ(readAll(index()), c.bytes);
        }
    }
}

TEST_F(ClipboardProcess, AKillDuringConstantCopyingKeepsEveryCopyOlderThanTheMaximumWait) {
    QProcess& corvane = start();
    waitUntilRecording();

    QElapsedTimer clock;
    clock.start();
    std::vector<std::pair<qint64, QByteArray>> copies;
    // A copy every 0.4 s for 8 s: the pace is what is under test.
    for (int i = 1; i <= 20; ++i) {
        const QByteArray text = "constant copy " + QByteArray::number(i);
        copies.emplace_back(clock.elapsed(), text);
        copy(text);
        // The pace of the copies, not a wait for anything.
        QTest::qWait(400);
    }
    ::kill(static_cast<pid_t>(corvane.processId()), SIGKILL);
    const qint64 killedAt = clock.elapsed();
    ASSERT_TRUE(corvane.waitForFinished(waitMs));

    const QByteArray saved = readAll(index());
    const qint64 bound = static_cast<qint64>(ClipboardSaver::maxWait.count() * 1000) + 500;
    int older = 0;
    for (const auto& [at, text] : copies)
        if (killedAt - at > bound) {
            ++older;
            EXPECT_TRUE(saved.contains("\"" + text + "\"")) << text.constData();
        }
    EXPECT_GE(older, 10);
}

} // namespace
} // namespace corvane::testing

int main(int argc, char** argv) {
    return corvane::testing::runIntegrationTests(argc, argv);
}
