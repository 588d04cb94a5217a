// The clipboard history against owners that attack it: one that sends a copy in chunks without
// end, one that takes the clipboard 20 times a second with a new picture, one that offers 100,000
// types, one that hides the password marker past 1,100 types, one that lists one type a million
// times, one that copies 50 texts a second, one that answers text in numbers, one whose pictures
// of one pixel each carry 100 MB more, and one that copies two million files. Meanwhile the
// event loop keeps answering, memory stays bounded, and afterwards an ordinary copy is recorded
// and the strip opens. Each attack lasts CORVANE_ATTACK_SECONDS (3 by default). And the clipboard's
// reader against owners that answer outside the protocol or past its bounds (none of them gets
// text taken in), against answers that come in faster than it takes them, and against its own
// event loop held past the time an owner is given. And a password manager taking the clipboard
// while a slow owner's copy is read: nothing of the read that spanned the change is recorded.
#include "support/EventLoopGaps.h"
#include "support/IntegrationMain.h"
#include "support/LiveApp.h"
#include "support/XTestInput.h"

#include "app/Hotkeys.h"
#include "clipboard/ClipboardHistory.h"
#include "clipboard/ClipboardPanelController.h"
#include "platform/x11/X11Pasteboard.h"
#include "runtime/QtScheduler.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <xkbcommon/xkbcommon-keysyms.h>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <unistd.h>

namespace corvane::testing {
namespace {

constexpr int waitMs = 5000;

qint64 residentMiB() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLongLong() * ::sysconf(_SC_PAGESIZE) / (1024 * 1024) : -1;
}

// Watches the event loop (its longest gap) and the most memory.
struct Watch {
    qint64 peakMiB = 0;
    int turns = 0;
    EventLoopGaps gaps{[this] {
        if (++turns % 20 == 0)
            peakMiB = std::max(peakMiB, residentMiB());
    }};
};

QByteArray picturePng(int n) {
    // A screen's worth of pixels that compresses well, as a screenshot does.
    QImage image(1920, 1080, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb((x + n * 37) & 0xff, (y / 4) & 0xff, n * 29 & 0xff));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

// What the process may hold while it is attacked. AddressSanitizer keeps freed memory in
// quarantine (256 MiB) and pads every allocation, so a sanitized build gets that much more; an
// unbounded read still goes far past either.
#if defined(__SANITIZE_ADDRESS__)
constexpr qint64 residentBoundMiB = 400 + 512;
#else
constexpr qint64 residentBoundMiB = 400;
#endif

// The longest the event loop may stand still meanwhile. AddressSanitizer gives the memory of
// freed blocks back from its quarantine on the thread that frees, in batches: with a copy's
// 128 MiB of chunks passing through, stack samples on loaded cores found the main thread held
// 150-320 ms inside the sanitizer's free, in a reply's or a read's release. A stall of the
// product's own (a blocking read of each chunk held it 170 ms) still shows in the plain build.
#if defined(__SANITIZE_ADDRESS__)
constexpr qint64 gapBoundMs = 600;
#else
constexpr qint64 gapBoundMs = 300;
#endif

TEST(ClipboardAttack, HostileOwnersCostNeitherTheEventLoopNorMemoryAndTheNextCopyIsRecorded) {
    LiveApp app;
    registerHotkeys(app.state());
    ClipboardHistory& history = app.state().clipboard();
    history.setEnabled(true);
    const int seconds = qEnvironmentVariableIntValue("CORVANE_ATTACK_SECONDS") > 0
                            ? qEnvironmentVariableIntValue("CORVANE_ATTACK_SECONDS")
                            : 3;
    QTemporaryDir scratch;
    QStringList pictures;
    for (int n = 0; n < 8; ++n) {
        pictures.append(scratch.filePath(QStringLiteral("p%1.png").arg(n)));
        QFile file(pictures.last());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(picturePng(n));
    }
    QStringList pixels;
    for (const QColor color : {Qt::red, Qt::green, Qt::blue}) {
        pixels.append(scratch.filePath(color.name() + QStringLiteral(".png")));
        QImage pixel(1, 1, QImage::Format_RGB32);
        pixel.fill(color);
        ASSERT_TRUE(pixel.save(pixels.last(), "PNG"));
    }

    struct Attack {
        const char* name;
        QStringList arguments;
        // Whether the attack's own copies are recorded.
        bool records;
    };
    const Attack attacks[] = {
        {"chunks without end", {"endless"}, false},
        {"20 pictures a second", QStringList{"pictures", "20"} + pictures, true},
        {"100,000 types", {"targets", "100000"}, false},
        // Text offered first, then more types than are looked at, the password marker past them
        {"the marker past 1,100 types", {"marked-late", "1100"}, false},
        // Text, then a million times one type: a list longer than any real one, never taken in
        {"one type a million times", {"repeated", "1000000"}, false},
        {"50 texts a second", {"texts", "50"}, true},
        {"text answered in numbers", {"wrong", "numbers"}, false},
        {"pixels carrying 100 MB", QStringList{"padded", "2", "100"} + pixels, true},
        {"two million files", {"files", "2", "2000000"}, false},
    };
    int round = 0;
    for (const auto& [name, arguments, records] : attacks) {
        SCOPED_TRACE(name);
        history.clear();
        QProcess owner;
        owner.start(QStringLiteral(CORVANE_CLIPBOARD_OWNER), arguments);
        ASSERT_TRUE(owner.waitForStarted(waitMs));
        Watch watch;
        // The attack goes on this long, the event loop serving it and the watch.
        QTest::qWait(seconds * 1000);
        // On a busy machine a copy of 100 MB may take longer than the attack to come in
        if (arguments[0] == "padded") {
            EXPECT_TRUE(QTest::qWaitFor([&] { return !history.items().empty(); }, 30000));
        }
        const qint64 worstGap = watch.gaps.worstMs();
        const qint64 peak = std::max(watch.peakMiB, residentMiB());
        const size_t recorded = history.items().size();
        owner.kill();
        owner.waitForFinished(waitMs);
        std::printf("[ attack   ] %s: worst event-loop gap %lld ms, peak resident %lld MiB, %zu recorded\n",
                    name, static_cast<long long>(worstGap), static_cast<long long>(peak), recorded);
        EXPECT_LT(worstGap, gapBoundMs);
        EXPECT_LT(peak, residentBoundMiB);
        // Nothing usable was offered, or too much of it; the floods of copies keep being recorded
        EXPECT_EQ(recorded > 0, records);
        // What is kept of a picture is its pixels
        if (arguments[0] == "padded") {
            for (const ClipItem& item : history.items())
                EXPECT_LT(item.imageData.size(), 1000);
        }

        // An ordinary copy afterwards is recorded at once
        const QByteArray text = "after the attack " + QByteArray::number(++round);
        QProcess xclip;
        QElapsedTimer copied;
        copied.start();
        xclip.start(QStringLiteral("xclip"), {"-selection", "clipboard", "-quiet", "-i"});
        ASSERT_TRUE(xclip.waitForStarted(waitMs));
        xclip.write(text);
        xclip.closeWriteChannel();
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return !history.items().empty() && history.items()[0].text == QString::fromUtf8(text); },
            waitMs));
        std::printf("[ attack   ] %s: the next copy recorded %lld ms after xclip started\n", name,
                    static_cast<long long>(copied.elapsed()));
        xclip.kill();
        xclip.waitForFinished(waitMs);
    }

    XTestInput typist;
    typist.type({XKB_KEY_Alt_L, XKB_KEY_Shift_L, XKB_KEY_v});
    EXPECT_TRUE(QTest::qWaitFor([&] { return app.state().clipboardPanel().isShown(); }, waitMs));
}

TEST(ClipboardAttack, AMarkedCopyIsRecordedOnlyWhenItsMarkerReadsAsNoPassword) {
    LiveApp app;
    ClipboardHistory& history = app.state().clipboard();
    history.setEnabled(true);
    // How the owner answers the marker, and whether its text is then recorded
    const std::pair<QStringList, bool> owners[] = {
        {{"own", "other"}, true},     {{"own", "secret"}, false},       {{"UTF8_STRING", "other"}, false},
        {{"STRING", "other"}, false}, {{"text/plain", "other"}, false}, {{"refuse"}, false},
        {{"silent"}, false},
    };
    for (const auto& [how, records] : owners) {
        SCOPED_TRACE(how.join(' ').toStdString());
        history.clear();
        QProcess owner;
        owner.start(QStringLiteral(CORVANE_CLIPBOARD_OWNER), QStringList{"marked"} + how);
        ASSERT_TRUE(owner.waitForStarted(waitMs));
        // Asked for the marker, the read is under way; then it ends, an owner that never answers
        // included
        EXPECT_TRUE(QTest::qWaitFor([&] { return owner.canReadLine(); }, waitMs));
        EXPECT_TRUE(QTest::qWaitFor([&] { return history.readsInFlight() == 0; }, waitMs));
        EXPECT_EQ(!history.items().empty() && history.items()[0].text == "marked copy", records);
        EXPECT_LE(history.items().size(), 1u);
        owner.kill();
        owner.waitForFinished(waitMs);
    }
}

// Waits for the owner to say `line`, without turning the event loop: nothing of the clipboard is
// heard meanwhile.
bool waitForLine(QProcess& owner, QByteArray& said, const QByteArray& line) {
    QElapsedTimer waited;
    waited.start();
    while (!said.contains(line + '\n') && waited.elapsed() < waitMs) {
        owner.waitForReadyRead(50);
        said += owner.readAllStandardOutput();
    }
    return said.contains(line + '\n');
}

TEST(ClipboardAttack, ACopyWhoseOwnerChangedWhileItWasReadRecordsNothingOfIt) {
    LiveApp app;
    app.settings().setClipboardRetentionDays(1);
    ClipboardHistory& history = app.state().clipboard();
    history.setEnabled(true);
    const QString second = QStringLiteral("second owner's copy");
    // A slow owner answers its types 0.3 s late; 0.1 s after it took the clipboard, a password
    // manager takes it (or the slow owner itself, copying a password), ignoring the requests'
    // time: its marked copy is read as a copy of its own, the marker first, and nothing of it is
    // recorded, nor of the read that spanned the change. The slow owner's late answer still finds
    // the window it was asked from (a window gone under an answer ends many a program)
    const auto handover = [&](const QStringList& arguments) {
        QProcess owner;
        owner.start(QStringLiteral(CORVANE_CLIPBOARD_OWNER),
                    QStringList{"handover", "300", "100"} + arguments);
        QByteArray said;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                said += owner.readAllStandardOutput();
                return said.contains("marker asked") &&
                       (said.contains("first answered late") || said.contains("answer lost"));
            },
            waitMs));
        EXPECT_FALSE(said.contains("answer lost"));
        EXPECT_TRUE(QTest::qWaitFor([&] { return history.readsInFlight() == 0; }, waitMs));
        owner.kill();
        owner.waitForFinished(waitMs);
    };
    // Five times a password manager, once the slow owner itself: how many recorded anything
    int recorded = 0;
    for (const char* how : {"other", "other", "other", "other", "other", "same"}) {
        const QUuid newest = history.items().empty() ? QUuid() : history.items()[0].id;
        handover({how});
        recorded += !history.items().empty() && history.items()[0].id != newest;
    }
    EXPECT_EQ(recorded, 0);
    EXPECT_TRUE(history.items().empty());

    // Nor in the saved index, once a save has come after them
    QProcess xclip;
    xclip.start(QStringLiteral("xclip"), {"-selection", "clipboard", "-quiet", "-i"});
    ASSERT_TRUE(xclip.waitForStarted(waitMs));
    xclip.write("after the handovers");
    xclip.closeWriteChannel();
    const QString index = history.store().directory() + "/index.json";
    const auto saved = [&] {
        QFile file(index);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    EXPECT_TRUE(QTest::qWaitFor([&] { return saved().contains("after the handovers"); }, waitMs));
    EXPECT_FALSE(saved().contains(second.toUtf8()));
    xclip.kill();
    xclip.waitForFinished(waitMs);

    // Its marker saying it is no password, the new owner's copy is recorded, once
    handover({"other", "other"});
    ASSERT_EQ(history.items().size(), 2u);
    EXPECT_EQ(history.items()[0].text, second);
}

QStringList textOnly(const QStringList& types) {
    return types.filter(QStringLiteral("text/plain"));
}

// Reads the clipboard's text through `pasteboard`: what the read brought, none when it failed.
std::optional<PasteboardContent> readText(X11Pasteboard& pasteboard) {
    std::optional<std::optional<PasteboardContent>> read;
    pasteboard.read(textOnly, [&](std::optional<PasteboardContent> content) { read = std::move(content); });
    EXPECT_TRUE(QTest::qWaitFor([&] { return read.has_value(); }, waitMs)) << "the read never ended";
    return read.value_or(std::nullopt);
}

// Starts `owner` as the owner of the clipboard, with `arguments`; false when it never took it.
bool own(QProcess& owner, const QStringList& arguments, X11Pasteboard& pasteboard) {
    const qint64 before = pasteboard.changeCount();
    owner.start(QStringLiteral(CORVANE_CLIPBOARD_OWNER), arguments);
    return QTest::qWaitFor([&] { return pasteboard.changeCount() != before; }, waitMs);
}

TEST(ClipboardAttack, AnswersOutsideTheProtocolOrPastItsBoundsBringNoText) {
    QtScheduler scheduler;
    X11Pasteboard pasteboard(scheduler, desktop().displayName().toLocal8Bit());
    const std::pair<const char*, QStringList> owners[] = {
        {"chunks announced past the bound", {"announce", QString::number(X11Pasteboard::sizeLimit + 1)}},
        {"text in numbers of another type", {"wrong", "numbers"}},
        {"text of its type in 32-bit words", {"wrong", "words"}},
        {"types listed as numbers", {"wrong", "targets-type"}},
        {"types listed in bytes", {"wrong", "targets-bytes"}},
        {"text after 100,000 types", {"targets", "100000"}},
        {"chunks announced within the bound", {"announce", "19"}},
    };
    for (const auto& [name, arguments] : owners) {
        SCOPED_TRACE(name);
        QProcess owner;
        ASSERT_TRUE(own(owner, arguments, pasteboard));
        const std::optional<PasteboardContent> content = readText(pasteboard);
        const QByteArray text = content ? content->data.value(QStringLiteral("text/plain")) : QByteArray();
        // Only the owner that kept to the protocol and its bounds gives its text
        EXPECT_EQ(text.toStdString(), arguments[1] == "19" ? "announced in chunks" : "");
        // Only the first types offered are looked at (a name each to ask the server for)
        if (content) {
            EXPECT_LE(content->types.size(), X11Pasteboard::typeLimit);
        }
        owner.kill();
        owner.waitForFinished(waitMs);
    }

    // Reads that learn thousands of other names meanwhile do not make the first read's answer
    // foreign (only it is offered text), in the type asked or in another text type it offered
    for (const char* type : {"UTF8_STRING", "text/plain;charset=UTF-8"}) {
        SCOPED_TRACE(type);
        QProcess owner;
        ASSERT_TRUE(own(owner, {"fresh", "1000", type}, pasteboard));
        std::vector<std::optional<PasteboardContent>> read(16);
        int ended = 0;
        for (auto& content : read)
            pasteboard.read(textOnly, [&](std::optional<PasteboardContent> got) {
                content = std::move(got);
                ++ended;
            });
        ASSERT_TRUE(QTest::qWaitFor([&] { return ended == int(read.size()); }, 30000));
        ASSERT_TRUE(read[0]);
        EXPECT_EQ(read[0]->data.value(QStringLiteral("text/plain")).toStdString(), "among fresh names");
        owner.kill();
        owner.waitForFinished(waitMs);
    }

    // A read that has ended, its end not yet handed over, is dropped by a cancel all the same
    QProcess owner;
    ASSERT_TRUE(own(owner, {"announce", "19"}, pasteboard));
    bool done = false;
    pasteboard.read(textOnly, [&](std::optional<PasteboardContent>) { done = true; });
    // The pasteboard takes its events in at each look at the count, and hands nothing over
    // until the event loop runs, which this wait does not.
    const auto ended = [&] {
        pasteboard.changeCount();
        return pasteboard.readsUnderWay() == 0;
    };
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    while (!ended() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(pasteboard.readsUnderWay(), 0u);
    pasteboard.cancelReads();
    QCoreApplication::processEvents();
    EXPECT_FALSE(done);
    owner.kill();
    owner.waitForFinished(waitMs);
}

TEST(ClipboardAttack, AReadAsksWithItsOwnersTimeAndWithoutNoticesComparesOwnersBeforeAndAfter) {
    QtScheduler scheduler;
    {
        // A password manager that keeps to the protocol takes the clipboard between the notice
        // of the last owner and the read: it refuses the read, asked with that owner's time
        X11Pasteboard pasteboard(scheduler, desktop().displayName().toLocal8Bit());
        QProcess owner;
        ASSERT_TRUE(own(owner, {"handover", "0", "1000", "strict"}, pasteboard));
        QByteArray said;
        ASSERT_TRUE(waitForLine(owner, said, "second took"));
        const std::optional<PasteboardContent> content = readText(pasteboard);
        EXPECT_FALSE(content && content->data.contains(QStringLiteral("text/plain")));
        EXPECT_TRUE(waitForLine(owner, said, "second refused")) << said.toStdString();
        EXPECT_FALSE(said.contains("second sent")) << said.toStdString();
        owner.kill();
        owner.waitForFinished(waitMs);
    }

    // A server that sends no notices: an owner that changes during a read is seen by comparing
    // the owners before and after it; an owner that stays is read
    QProcess server;
    server.start(QStringLiteral("Xvfb"),
                 {"-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "64x64x24", "-extension", "XFIXES"});
    // It writes its display's number once it is ready
    QByteArray number;
    QElapsedTimer starting;
    starting.start();
    while (!number.contains('\n') && server.state() != QProcess::NotRunning && starting.elapsed() < 30000) {
        server.waitForReadyRead(50);
        number += server.readAllStandardOutput();
    }
    ASSERT_TRUE(number.contains('\n'));
    const QByteArray display = ':' + number.trimmed();
    {
        X11Pasteboard pasteboard(scheduler, display);
        EXPECT_FALSE(pasteboard.reportsChanges());
        QProcess owner;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(display));
        owner.setProcessEnvironment(environment);
        owner.start(QStringLiteral(CORVANE_CLIPBOARD_OWNER), {"handover", "800", "500", "other"});
        QByteArray said;
        ASSERT_TRUE(waitForLine(owner, said, "first took"));
        const std::optional<PasteboardContent> spanned = readText(pasteboard);
        EXPECT_FALSE(spanned && spanned->data.contains(QStringLiteral("text/plain")));
        // (on a busy machine the second owner may take the clipboard only after that read ended)
        ASSERT_TRUE(waitForLine(owner, said, "second took"));
        const std::optional<PasteboardContent> stayed = readText(pasteboard);
        ASSERT_TRUE(stayed);
        EXPECT_EQ(stayed->data.value(QStringLiteral("text/plain")).toStdString(), "second owner's copy");
        owner.kill();
        owner.waitForFinished(waitMs);
    }
    server.terminate();
    server.waitForFinished(waitMs);
}

TEST(ClipboardAttack, AnOwnerThatAnswersInTimeIsHeardThoughTheEventLoopWasHeldLonger) {
    // The owner answers each step at once while this process is busy for longer than an owner
    // may keep silent (a loaded machine, a long paint): its answers wait unread, its read's time
    // runs out meanwhile, and the text still comes.
    QtScheduler scheduler;
    X11Pasteboard pasteboard(scheduler, desktop().displayName().toLocal8Bit());
    QProcess owner;
    ASSERT_TRUE(own(owner, {"announce", "19"}, pasteboard));
    std::optional<std::optional<PasteboardContent>> read;
    pasteboard.read(textOnly, [&](std::optional<PasteboardContent> content) { read = std::move(content); });
    constexpr auto held = std::chrono::milliseconds(1200);
    static_assert(held > X11Pasteboard::answerTimeout);
    for (int step = 0; step < 3 && !read; ++step) {
        std::this_thread::sleep_for(held);
        QCoreApplication::processEvents();
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return read.has_value(); }, waitMs));
    ASSERT_TRUE(*read);
    EXPECT_EQ((*read)->data.value(QStringLiteral("text/plain")).toStdString(), "announced in chunks");
    owner.kill();
    owner.waitForFinished(waitMs);
}

TEST(ClipboardAttack, AnswersPilingUpLeaveTheEventLoopTurning) {
    // Thousands of reads at once, each answered as fast as it asks: the answers come in faster
    // than they are taken in, each taking a round trip to the server
    QtScheduler scheduler;
    X11Pasteboard pasteboard(scheduler, desktop().displayName().toLocal8Bit());
    QProcess owner;
    ASSERT_TRUE(own(owner, {"wrong", "words"}, pasteboard));
    constexpr int reads = 3000;
    int ended = 0;
    for (int i = 0; i < reads; ++i)
        pasteboard.read(textOnly, [&](std::optional<PasteboardContent>) { ++ended; });
    Watch watch;
    EXPECT_TRUE(QTest::qWaitFor([&] { return ended == reads; }, 60000)) << ended;
    std::printf("[ attack   ] %d reads at once: worst event-loop gap %lld ms\n", reads,
                static_cast<long long>(watch.gaps.worstMs()));
    EXPECT_LT(watch.gaps.worstMs(), gapBoundMs);
    owner.kill();
    owner.waitForFinished(waitMs);
}

} // namespace
} // namespace corvane::testing

int main(int argc, char** argv) {
    return corvane::testing::runIntegrationTests(argc, argv);
}
