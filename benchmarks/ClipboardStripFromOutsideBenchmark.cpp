// The clipboard strip's opening as a person waits for it: the real `corvane` binary, started on a
// history already on disk, is sent its hot key (Alt+Shift+V) through XTest, and the run ends when
// the strip's window is first drawn, as a connection of the benchmark's own sees it through the
// DAMAGE extension. Beside it, in the same run and in alternating order, the floor: a small
// program of the benchmark's own that answers another Alt+Shift key by mapping and filling a plain
// override-redirect window of the strip's size (the strip is one the window manager leaves alone
// too). With 200 entries on disk, with 10,000 (of which the strip shows the most the settings
// keep), and with 8 screenshots (their previews to decode); the history is kept for a month, and
// its index is checked to hold them all through the run (a history kept for no time is deleted at
// the start, and the strip would open empty).
#include "BenchmarkDesktop.h"
#include "DrawWatch.h"
#include "OutsideProcesses.h"
#include "PairedRuns.h"

#include "clipboard/ClipItem.h"
#include "clipboard/ClipboardIndex.h"
#include "clipboard/ClipboardStore.h"
#include "support/CorvaneProcess.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QUuid>

#include <xcb/xcb_keysyms.h>
#include <xcb/xtest.h>
#include <xkbcommon/xkbcommon-keysyms.h>

#include <benchmark/benchmark.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <thread>

using namespace corvane;
using namespace corvane::benchmarks;

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kPairs = 30;
constexpr int kStartMs = 20000;
// The most entries the settings let the history keep.
constexpr int kLimit = 200;
// After a window is gone, before the next run: whatever its going set off has run. A strip opened
// again within about 100 ms of closing misses an Escape typed right after it is drawn (the retry
// below sends another, counted as an extra escape).
constexpr auto kSettle = std::chrono::milliseconds(200);

QString storeOf(const QString& home) {
    return home + QStringLiteral("/data/Corvane/Clipboard");
}

// How many entries the store's index holds now; none when it is missing or damaged.
std::size_t storedEntries(const QString& home) {
    QFile index(storeOf(home) + QStringLiteral("/index.json"));
    if (!index.open(QIODevice::ReadOnly))
        return 0;
    const std::optional<std::vector<StoredClip>> records = decodeClipboardIndex(index.readAll());
    return records ? records->size() : 0;
}

// A screenshot's worth of picture: full-HD, with enough detail to take its time decoding.
QImage screenPicture(int seed) {
    QImage image(1920, 1080, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = qRgb((x * 7 + seed) & 0xff, (y * 3 + x / 16) & 0xff, (x ^ y) & 0xff);
    }
    return image;
}

// A home past its onboarding, keeping `kLimit` entries for a month, with `pictures` screenshots
// and then `entries` texts in its history's store. The store is written directly: the history
// itself would keep no more than the limit.
bool prepareHome(const QString& home, int entries, int pictures) {
    const QString config = home + QStringLiteral("/config/Corvane");
    QFile defaults(config + QStringLiteral("/defaults.json"));
    if (!QDir().mkpath(config) || !defaults.open(QIODevice::WriteOnly))
        return false;
    defaults.write(QByteArray(R"({"hasCompletedOnboarding": true, "showSettingsOnLaunch": false, )") +
                   R"("clipboardRetentionDays": 30, "clipboardLimit": )" + QByteArray::number(kLimit) + "}");
    std::vector<ClipItem> items;
    items.reserve(static_cast<size_t>(entries + pictures));
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (int i = 0; i < pictures; ++i) {
        ClipItem item = ClipItem::makeImage(screenPicture(i));
        item.id = QUuid::createUuid();
        item.date = now.addSecs(-i);
        items.push_back(std::move(item));
    }
    for (int i = 0; i < entries; ++i) {
        ClipItem item =
            ClipItem::makeText(QStringLiteral("entry number %1 with some ordinary words in it").arg(i));
        item.id = QUuid::createUuid();
        item.date = now.addSecs(-pictures - i);
        items.push_back(std::move(item));
    }
    return !ClipboardStore(storeOf(home)).save(items);
}

// Keys pressed through XTest, on a connection of the benchmark's own.
class Keyboard {
public:
    Keyboard()
        : m_c(xcb_connect(desktop().displayName().toLocal8Bit().constData(), nullptr)),
          m_symbols(xcb_key_symbols_alloc(m_c)) {}
    ~Keyboard() {
        xcb_key_symbols_free(m_symbols);
        xcb_disconnect(m_c);
    }
    xcb_keycode_t code(xcb_keysym_t keysym) const {
        const std::unique_ptr<xcb_keycode_t, FreeReply> codes(xcb_key_symbols_get_keycode(m_symbols, keysym));
        return codes ? codes.get()[0] : xcb_keycode_t(XCB_NO_SYMBOL);
    }
    void send(uint8_t type, xcb_keycode_t key) const {
        xcb_test_fake_input(m_c, type, key, XCB_CURRENT_TIME, XCB_WINDOW_NONE, 0, 0, 0);
        xcb_flush(m_c);
    }
    void holdAltShift(bool down) const {
        send(down ? XCB_KEY_PRESS : XCB_KEY_RELEASE, code(XKB_KEY_Alt_L));
        send(down ? XCB_KEY_PRESS : XCB_KEY_RELEASE, code(XKB_KEY_Shift_L));
    }
    void type(xcb_keycode_t key) const {
        send(XCB_KEY_PRESS, key);
        send(XCB_KEY_RELEASE, key);
    }
    // Alt+Shift+`key`, timed by `watch` from just before the key's press (the modifiers are down
    // by then) until `window` is drawn.
    std::optional<double> timeChord(DrawWatch& watch, xcb_window_t window, xcb_keycode_t key) const {
        holdAltShift(true);
        const std::optional<double> ms = watch.timeMs(window, [&] { send(XCB_KEY_PRESS, key); });
        send(XCB_KEY_RELEASE, key);
        holdAltShift(false);
        return ms;
    }
    void chord(xcb_keycode_t key) const {
        holdAltShift(true);
        type(key);
        holdAltShift(false);
    }

private:
    xcb_connection_t* m_c;
    xcb_key_symbols_t* m_symbols;
};

// The strip's opening and its floor, each with its program running and its window known.
struct Case {
    QTemporaryDir home;
    Keyboard keys;
    DrawWatch draws;
    Child corvane;
    Child floor;
    xcb_window_t strip = XCB_WINDOW_NONE;
    xcb_window_t floorWindow = XCB_WINDOW_NONE;
    xcb_keycode_t v = keys.code(XKB_KEY_v);
    // Corvane holds Alt+Shift+V itself, so the floor answers another key with the same modifiers,
    // one no default shortcut uses.
    xcb_keycode_t floorKey = keys.code(XKB_KEY_b);
    xcb_keycode_t escape = keys.code(XKB_KEY_Escape);
    int extraEscapes = 0;
    // How many entries the store must hold through the run.
    std::size_t expected = 0;

    // Empty when all is in place, else what is not.
    std::string prepare(int entries, int pictures) {
        if (!draws.isAvailable())
            return "the server has no DAMAGE extension";
        expected = static_cast<std::size_t>(std::min(entries + pictures, kLimit));
        if (!prepareHome(home.path(), entries, pictures))
            return "the history could not be written";
        if (std::string error = startFloor(); !error.empty())
            return error;
        return startCorvane();
    }

    std::string startFloor() {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), desktop().displayName());
        floor.process.setProcessEnvironment(environment);
        floor.process.start(QStringLiteral(KEY_MAPPED_WINDOW),
                            {QString::number(floorKey), QStringLiteral("override-redirect")});
        if (!floor.process.waitForStarted(kStartMs) || !floor.process.waitForReadyRead(kStartMs))
            return "the floor did not start: " + floor.process.readAllStandardError().toStdString();
        floorWindow = floor.process.readAllStandardOutput().trimmed().toUInt();
        if (floorWindow == XCB_WINDOW_NONE)
            return "the floor named no window";
        draws.watch(floorWindow);
        return {};
    }

    std::string startCorvane() {
        corvane.process.setProcessEnvironment(
            testing::corvaneEnvironment(home.path(), desktop().displayName()));
        corvane.process.start(QStringLiteral(CORVANE_BINARY), {});
        if (!corvane.process.waitForStarted(kStartMs))
            return "corvane did not start";
        // Its hot keys are grabbed some time after it starts, and a key typed before is lost: the
        // hot key is sent until the strip shows. Untimed, this is the strip's first opening.
        const qint64 pid = corvane.process.processId();
        const auto isStrip = [&](const testing::ClientWindow& client) {
            return client.pid == pid && client.title == QStringLiteral("Clipboard");
        };
        for (int attempt = 0; attempt < 40 && strip == XCB_WINDOW_NONE; ++attempt) {
            keys.chord(v);
            if (const auto client = desktop().waitForShownWindow(isStrip, std::chrono::milliseconds(500)))
                strip = client->window;
        }
        if (strip == XCB_WINDOW_NONE)
            return "the strip never showed: " + corvane.process.readAllStandardError().toStdString();
        if (!waitViewable(strip, true, std::chrono::seconds(5)) || !closeStrip())
            return "the strip did not open and close";
        if (std::string error = checkStore(); !error.empty())
            return error;
        draws.watch(strip);
        return {};
    }

    // Empty while the store holds all the entries the strip shows, else what it holds.
    std::string checkStore() const {
        const std::size_t stored = storedEntries(home.path());
        if (stored >= expected)
            return {};
        return "the store holds " + std::to_string(stored) + " entries, not " + std::to_string(expected);
    }

    // Escape closes the strip; one that did not is sent again after a second.
    bool closeStrip() {
        for (int attempt = 0; attempt < 5; ++attempt) {
            keys.type(escape);
            if (waitViewable(strip, false, std::chrono::milliseconds(1000))) {
                std::this_thread::sleep_for(kSettle);
                return true;
            }
            ++extraEscapes;
        }
        return false;
    }
    bool closeFloor() {
        keys.chord(floorKey);
        const bool closed = waitViewable(floorWindow, false, std::chrono::seconds(5));
        std::this_thread::sleep_for(kSettle);
        return closed;
    }

    std::optional<double> timeStrip() {
        const std::optional<double> ms = keys.timeChord(draws, strip, v);
        return ms && closeStrip() ? ms : std::nullopt;
    }
    std::optional<double> timeFloor() {
        const std::optional<double> ms = keys.timeChord(draws, floorWindow, floorKey);
        return ms && closeFloor() ? ms : std::nullopt;
    }
};

void openingBesideTheFloor(benchmark::State& state, int entries, int pictures = 0) {
    Case run;
    if (const std::string error = run.prepare(entries, pictures); !error.empty())
        return state.SkipWithError(error.c_str());
    std::vector<double> subject, floor;
    for (auto _ : state) {
        for (int pair = 0; pair < kPairs; ++pair) {
            const bool subjectFirst = pair % 2 == 0;
            std::optional<double> floorMs = subjectFirst ? std::nullopt : run.timeFloor();
            const std::optional<double> stripMs = run.timeStrip();
            if (subjectFirst)
                floorMs = run.timeFloor();
            if (!stripMs)
                return state.SkipWithError("the strip was not drawn, or did not close");
            if (!floorMs)
                return state.SkipWithError("the floor's window was not drawn, or did not close");
            subject.push_back(*stripMs);
            floor.push_back(*floorMs);
        }
    }
    if (const std::string error = run.checkStore(); !error.empty())
        return state.SkipWithError(error.c_str());
    reportPaired(state, {medianOf(subject), medianOf(floor)});
    state.counters["extra_escapes"] = run.extraEscapes;
    state.counters["stored_entries"] = static_cast<double>(storedEntries(run.home.path()));
    state.SetLabel("floor: an override-redirect window of its size mapped on a key");
}

void BM_OpeningTheStripOf200EntriesByItsHotKeyBesideTheFloor(benchmark::State& state) {
    openingBesideTheFloor(state, 200);
}
BENCHMARK(BM_OpeningTheStripOf200EntriesByItsHotKeyBesideTheFloor)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_OpeningTheStripOf10000EntriesOnDiskByItsHotKeyBesideTheFloor(benchmark::State& state) {
    openingBesideTheFloor(state, 10000);
}
BENCHMARK(BM_OpeningTheStripOf10000EntriesOnDiskByItsHotKeyBesideTheFloor)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_OpeningTheStripOf8ScreenshotsByItsHotKeyBesideTheFloor(benchmark::State& state) {
    openingBesideTheFloor(state, 0, 8);
}
BENCHMARK(BM_OpeningTheStripOf8ScreenshotsByItsHotKeyBesideTheFloor)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    return runBenchmarks(argc, argv);
}
