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
#include "XTestKeyboard.h"

#include "clipboard/ClipItem.h"
#include "clipboard/ClipboardIndex.h"
#include "clipboard/ClipboardStore.h"

#include <QDateTime>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QUuid>

#include <xkbcommon/xkbcommon-keysyms.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <thread>

using namespace corvane;
using namespace corvane::benchmarks;

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kPairs = 30;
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
    if (!prepareHomePastOnboarding(home, R"("clipboardRetentionDays": 30, "clipboardLimit": )" +
                                             QByteArray::number(kLimit)))
        return false;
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

// Keys pressed through XTest, with the Alt+Shift chords the strip and its floor answer.
class ChordKeyboard : public XTestKeyboard {
public:
    void holdAltShift(bool down) const {
        send(down ? XCB_KEY_PRESS : XCB_KEY_RELEASE, code(XKB_KEY_Alt_L));
        send(down ? XCB_KEY_PRESS : XCB_KEY_RELEASE, code(XKB_KEY_Shift_L));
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
};

// The strip's opening and its floor, each with its program running and its window known.
struct Case {
    QTemporaryDir home;
    ChordKeyboard keys;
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
        if (std::string error = startWindowFloor(
                floor, QStringLiteral(KEY_MAPPED_WINDOW),
                {QString::number(floorKey), QStringLiteral("override-redirect")}, floorWindow);
            !error.empty())
            return error;
        draws.watch(floorWindow);
        return {};
    }

    std::string startCorvane() {
        if (std::string error = launchCorvane(corvane, QStringLiteral(CORVANE_BINARY), home.path());
            !error.empty())
            return error;
        // The hot key is sent until the strip shows: untimed, this is the strip's first opening.
        strip = pressUntilShown(
            corvane, [&] { keys.chord(v); },
            [](const testing::ClientWindow& client) { return client.title == QStringLiteral("Clipboard"); });
        if (strip == XCB_WINDOW_NONE)
            return "the strip never showed: " + corvane.errors();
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
    const std::optional<PairedMedians> medians = timeAlternating(
        state, kPairs, {[&] { return run.timeStrip(); }, "the strip was not drawn, or did not close"},
        {[&] { return run.timeFloor(); }, "the floor's window was not drawn, or did not close"});
    if (!medians)
        return;
    if (const std::string error = run.checkStore(); !error.empty())
        return state.SkipWithError(error.c_str());
    reportPaired(state, *medians);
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
