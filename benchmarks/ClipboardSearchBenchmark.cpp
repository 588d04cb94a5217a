// Typing into the clipboard strip's search over thirty different texts of 8 MiB each, as a person
// types (a key every 60 ms, twelve keys, sent through XTest to the strip that has the keyboard):
// - how long the main thread took at worst to answer a request posted to it every 2 ms from
//   another thread, over the whole typing and until the list shows (the goal: 50 ms);
// - how long after the last key the row is painted with the entries of the whole query (the
//   goal: 150 ms).
// Beside it, in the same run and in alternating order, the floor: the same twelve-letter query
// looked for in the same texts by QString's case-insensitive containment, on one thread.
// Every text hides the query's first letter until its end, so each key's search reads all of it.
#include "BenchmarkDesktop.h"
#include "PairedRuns.h"
#include "XTestKeyboard.h"

#include "clipboard/ClipSearch.h"
#include "clipboard/ClipboardHistory.h"
#include "clipboard/ClipboardPanelController.h"
#include "core/ManualAnimator.h"
#include "core/Settings.h"
#include "core/StatusItems.h"
#include "platform/fake/FakePlatform.h"
#include "platform/x11/X11PanelWindowing.h"
#include "platform/x11/X11WindowState.h"
#include "runtime/ManualExecutor.h"
#include "runtime/ManualScheduler.h"
#include "runtime/NotificationCenter.h"
#include "runtime/WorkerQueue.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QRandomGenerator>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

using namespace corvane;
using namespace corvane::benchmarks;

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kTexts = 30;
constexpr qsizetype kTextLength = 8 * 1024 * 1024;
constexpr int kRuns = 8;
constexpr auto kKeyInterval = std::chrono::milliseconds(60);
const QString kQuery = QStringLiteral("quartz zebra");

double msSince(Clock::time_point start, Clock::time_point end = Clock::now()) {
    return std::chrono::duration<double, std::milli>(end - start).count();
}

// Runs the event loop for `span`, or until `done`; false when `done` never came.
bool spin(std::chrono::milliseconds span, const std::function<bool()>& done = {}) {
    const Clock::time_point until = Clock::now() + span;
    while (Clock::now() < until) {
        if (done && done())
            return true;
        QEventLoop loop;
        QTimer::singleShot(1, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return done && done();
}

// Words without a "q", each text its own; the even ones end with the query in capitals, the odd
// ones with all of it but its last letters.
QString textNumber(int n) {
    QRandomGenerator random(quint32(n + 1));
    const char letters[] = "abcdefghijklmnoprstuvwxyz";
    QString text;
    text.reserve(kTextLength);
    while (text.size() < kTextLength - 64) {
        for (int length = random.bounded(2, 10); length > 0; --length)
            text.append(QLatin1Char(letters[random.bounded(int(sizeof letters) - 1)]));
        text.append(random.bounded(12) == 0 ? QLatin1Char('\n') : QLatin1Char(' '));
    }
    text.append(n % 2 == 0 ? QStringLiteral("Quartz Zebra") : QStringLiteral("Quartz Zeal"));
    return text;
}

// Requests posted to the main thread from a thread of its own every 2 ms; the longest any waited.
class MainThreadProbe {
public:
    void start() {
        m_worstUs = 0;
        m_running = true;
        m_thread = std::thread([this] {
            while (m_running) {
                const Clock::time_point sent = Clock::now();
                QMetaObject::invokeMethod(
                    &m_receiver,
                    [this, sent] {
                        const auto waited =
                            std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - sent);
                        m_worstUs = std::max<qint64>(m_worstUs, waited.count());
                    },
                    Qt::QueuedConnection);
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        });
    }
    // Stops, once every request sent has been answered; the longest wait in ms.
    double stop() {
        m_running = false;
        m_thread.join();
        spin(std::chrono::milliseconds(20));
        return double(m_worstUs) / 1000.0;
    }

private:
    QObject m_receiver;
    std::atomic<bool> m_running{false};
    std::thread m_thread;
    qint64 m_worstUs = 0;
};

struct Setup {
    Setup()
        : platform(scheduler), settings(*platform.defaults, notifications),
          statusItems(*platform.tray, scheduler) {
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        platform.fakeScreens->setScreens({ScreenInfo{"screen", screen, screen}});
        platform.fakeScreens->setPointer(screen.center());
        history =
            std::make_unique<ClipboardHistory>(settings, scheduler, saves, *platform.pasteboard,
                                               *platform.runningApplications, ClipboardStore(home.path()));
        history->setEnabled(true);
        for (int n = 0; n < kTexts; ++n) {
            texts.push_back(textNumber(n));
            platform.fakePasteboard->copyText(texts.back());
            history->capture();
        }
        controller = std::make_unique<ClipboardPanelController>(
            ClipboardPanelController::Services{settings,
                                               scheduler,
                                               *history,
                                               *platform.screens,
                                               windowing,
                                               *platform.pasteKeystroke,
                                               animator,
                                               statusItems,
                                               {},
                                               {},
                                               nullptr,
                                               nullptr,
                                               nullptr,
                                               &searches});
        for (const QChar letter : kQuery)
            keys.push_back(keyboard.code(letter.unicode()));
    }

    void type(xcb_keycode_t key) const { keyboard.type(key); }
    bool open() {
        controller->show();
        animator.completeAll();
        return spin(std::chrono::seconds(5), [&] { return controller->panel()->isActiveWindow(); });
    }
    void close() {
        controller->hide();
        animator.completeAll();
        scheduler.runDue();
        spin(std::chrono::seconds(5), [&] { return !controller->panel()->isVisible(); });
    }
    size_t holdingTheQuery() const {
        size_t count = 0;
        for (const QString& text : texts)
            count += text.contains(kQuery, Qt::CaseInsensitive);
        return count;
    }

    QTemporaryDir home;
    ManualScheduler scheduler;
    ManualAnimator animator;
    ManualExecutor saves;
    NotificationCenter notifications;
    FakePlatform platform;
    Settings settings;
    StatusItems statusItems;
    X11PanelWindowing windowing{std::make_shared<X11WindowState>(desktop().displayName().toLocal8Bit()),
                                scheduler};
    SerialWorkerQueue searches{QStringLiteral("clipboard-find")};
    std::vector<QString> texts;
    std::unique_ptr<ClipboardHistory> history;
    std::unique_ptr<ClipboardPanelController> controller;
    XTestKeyboard keyboard{desktop().connection()};
    std::vector<xcb_keycode_t> keys;
};

// The row's first paint after the search for the whole query has answered.
class ShownWatch : public QObject {
public:
    explicit ShownWatch(ClipboardPanelController& strip, size_t expected)
        : m_strip(strip), m_expected(expected) {
        connect(&strip.search(), &ClipSearch::caughtUp, this, [this] {
            if (m_strip.model().query() == kQuery && m_strip.search().shown().size() == m_expected)
                m_answered = true;
        });
        qApp->installEventFilter(this);
    }
    ~ShownWatch() override { qApp->removeEventFilter(this); }
    std::optional<Clock::time_point> shownAt() const { return m_shownAt; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (m_answered && !m_shownAt && event->type() == QEvent::Paint && watched == m_strip.view())
            m_shownAt = Clock::now();
        return false;
    }

private:
    ClipboardPanelController& m_strip;
    size_t m_expected;
    bool m_answered = false;
    std::optional<Clock::time_point> m_shownAt;
};

void BM_TwelveKeysInTheSearchOfThirty8MiBTextsBesideAPlainScan(benchmark::State& state) {
    Setup s;
    const size_t expected = s.holdingTheQuery();
    if (expected == 0 || expected == size_t(kTexts))
        return state.SkipWithError("the texts do not tell the query apart");
    MainThreadProbe probe;
    std::vector<double> worstWaits, shown, floor;
    size_t found = 0;
    const auto plainScan = [&] {
        const Clock::time_point start = Clock::now();
        found = 0;
        for (const QString& text : s.texts)
            found += text.contains(kQuery, Qt::CaseInsensitive);
        floor.push_back(msSince(start));
    };
    for (auto _ : state) {
        for (int run = 0; run < kRuns; ++run) {
            if (run % 2 == 1)
                plainScan();
            if (!s.open())
                return state.SkipWithError("the strip did not get the keyboard");
            ShownWatch watch(*s.controller, expected);
            probe.start();
            Clock::time_point lastKey;
            for (xcb_keycode_t key : s.keys) {
                lastKey = Clock::now();
                s.type(key);
                spin(kKeyInterval);
            }
            const bool seen = spin(std::chrono::seconds(10), [&] { return watch.shownAt().has_value(); });
            worstWaits.push_back(probe.stop());
            if (!seen)
                return state.SkipWithError("the row never showed the whole query's entries");
            // Keys come every 60 ms: a row painted before the last key's wait ended counts from the key.
            shown.push_back(msSince(lastKey, *watch.shownAt()));
            s.close();
            if (run % 2 == 0)
                plainScan();
        }
    }
    if (found != expected)
        return state.SkipWithError("the plain scan found other entries");
    state.counters["worst_main_thread_wait_ms"] = *std::max_element(worstWaits.begin(), worstWaits.end());
    state.counters["median_worst_wait_ms"] = medianOf(worstWaits);
    state.counters["worst_shown_after_last_key_ms"] = *std::max_element(shown.begin(), shown.end());
    reportPaired(state, {medianOf(shown), medianOf(floor)});
    state.SetLabel(
        "median: last key to the row painted; floor: QString's case-insensitive contains over the texts");
}
BENCHMARK(BM_TwelveKeysInTheSearchOfThirty8MiBTextsBesideAPlainScan)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    return runBenchmarks(argc, argv, Application::widgets);
}
