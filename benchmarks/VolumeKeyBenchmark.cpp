// A volume key as a person presses it: the real `corvane` binary, on a private sound server, is
// sent the volume keys through XTest (up and down in turn, so each press changes the level), and
// the run ends when the sound server reports its output changed, as a sound client of the
// benchmark's own hears it. Beside it, in the same run and in alternating order, the floor: a
// small program of the benchmark's own, on plain xcb and libpulse, that answers another key (with
// Alt+Shift) by setting the output's volume with one request. Both include the key's trip
// through the X server.
#include "BenchmarkDesktop.h"
#include "OutsideProcesses.h"
#include "PairedRuns.h"

#include "support/CorvaneProcess.h"
#include "support/SoundServer.h"

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <pulse/pulseaudio.h>
#include <xcb/xcb_keysyms.h>
#include <xcb/xtest.h>
#include <xkbcommon/xkbcommon-keysyms.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using namespace corvane;
using namespace corvane::benchmarks;

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kPairs = 40;
constexpr int kStartMs = 20000;
constexpr auto kBound = std::chrono::milliseconds(5000);
// After a run, before the next: whatever it set off (the volume display's showing) has run.
constexpr auto kSettle = std::chrono::milliseconds(300);

// Hears, as a sound client of its own, every change of the sound server's outputs.
class SoundWatch {
public:
    SoundWatch() : m_loop(pa_threaded_mainloop_new()) {
        pa_mainloop_api* api = pa_threaded_mainloop_get_api(m_loop);
        m_context = pa_context_new(api, "benchmark-watch");
        pa_context_set_state_callback(m_context, onState, this);
        pa_context_set_subscribe_callback(m_context, onEvent, this);
        pa_threaded_mainloop_start(m_loop);
        pa_threaded_mainloop_lock(m_loop);
        pa_context_connect(m_context, nullptr, PA_CONTEXT_NOFLAGS, nullptr);
        pa_threaded_mainloop_unlock(m_loop);
    }
    ~SoundWatch() {
        pa_threaded_mainloop_lock(m_loop);
        pa_context_disconnect(m_context);
        pa_context_unref(m_context);
        pa_threaded_mainloop_unlock(m_loop);
        pa_threaded_mainloop_stop(m_loop);
        pa_threaded_mainloop_free(m_loop);
    }
    SoundWatch(const SoundWatch&) = delete;
    SoundWatch& operator=(const SoundWatch&) = delete;

    bool waitReady() {
        std::unique_lock lock(m_mutex);
        return m_woken.wait_for(lock, kBound, [this] { return m_ready; });
    }

    // Does `act` and answers how long until the server reported an output changed; none after the
    // bound.
    std::optional<double> timeChange(const std::function<void()>& act,
                                     std::chrono::milliseconds bound = kBound) {
        std::size_t before = 0;
        {
            std::lock_guard lock(m_mutex);
            before = m_changes.size();
        }
        const Clock::time_point start = Clock::now();
        act();
        std::unique_lock lock(m_mutex);
        if (!m_woken.wait_for(lock, bound, [&] { return m_changes.size() > before; }))
            return std::nullopt;
        return std::chrono::duration<double, std::milli>(m_changes[before] - start).count();
    }

private:
    static void onState(pa_context* context, void* data) {
        auto* self = static_cast<SoundWatch*>(data);
        if (pa_context_get_state(context) != PA_CONTEXT_READY)
            return;
        pa_operation_unref(pa_context_subscribe(
            context, PA_SUBSCRIPTION_MASK_SINK,
            [](pa_context*, int, void* data) {
                auto* self = static_cast<SoundWatch*>(data);
                std::lock_guard lock(self->m_mutex);
                self->m_ready = true;
                self->m_woken.notify_all();
            },
            self));
    }
    static void onEvent(pa_context*, pa_subscription_event_type_t type, uint32_t, void* data) {
        const Clock::time_point at = Clock::now();
        if ((type & PA_SUBSCRIPTION_EVENT_TYPE_MASK) != PA_SUBSCRIPTION_EVENT_CHANGE)
            return;
        auto* self = static_cast<SoundWatch*>(data);
        std::lock_guard lock(self->m_mutex);
        self->m_changes.push_back(at);
        self->m_woken.notify_all();
    }

    pa_threaded_mainloop* m_loop;
    pa_context* m_context = nullptr;
    std::mutex m_mutex;
    std::condition_variable m_woken;
    bool m_ready = false;
    std::vector<Clock::time_point> m_changes;
};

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
    Keyboard(const Keyboard&) = delete;
    Keyboard& operator=(const Keyboard&) = delete;

    xcb_keycode_t code(xcb_keysym_t keysym) const {
        const std::unique_ptr<xcb_keycode_t, FreeReply> codes(xcb_key_symbols_get_keycode(m_symbols, keysym));
        return codes ? codes.get()[0] : xcb_keycode_t(XCB_NO_SYMBOL);
    }
    void send(uint8_t type, xcb_keycode_t key) const {
        xcb_test_fake_input(m_c, type, key, XCB_CURRENT_TIME, XCB_WINDOW_NONE, 0, 0, 0);
        xcb_flush(m_c);
    }

private:
    xcb_connection_t* m_c;
    xcb_key_symbols_t* m_symbols;
};

// A home past its onboarding.
bool prepareHome(const QString& home) {
    const QString config = home + QStringLiteral("/config/Corvane");
    QFile defaults(config + QStringLiteral("/defaults.json"));
    if (!QDir().mkpath(config) || !defaults.open(QIODevice::WriteOnly))
        return false;
    return defaults.write(R"({"hasCompletedOnboarding": true, "showSettingsOnLaunch": false})") > 0;
}

struct Case {
    testing::SoundServer server;
    QTemporaryDir home;
    Keyboard keys;
    std::unique_ptr<SoundWatch> watch;
    Child corvane;
    Child floor;
    xcb_keycode_t up = keys.code(XKB_KEY_XF86AudioRaiseVolume);
    xcb_keycode_t down = keys.code(XKB_KEY_XF86AudioLowerVolume);
    xcb_keycode_t alt = keys.code(XKB_KEY_Alt_L);
    xcb_keycode_t shift = keys.code(XKB_KEY_Shift_L);
    // A key no default shortcut uses, with Alt+Shift.
    xcb_keycode_t floorKey = keys.code(XKB_KEY_b);
    bool nextUp = true;

    std::string prepare() {
        if (!server.isRunning())
            return "no private sound server";
        server.setVolumePercent(50);
        watch = std::make_unique<SoundWatch>();
        if (!watch->waitReady())
            return "the sound server did not answer the watch";
        if (!prepareHome(home.path()))
            return "the settings could not be written";
        if (std::string error = startFloor(); !error.empty())
            return error;
        return startCorvane();
    }

    std::string startFloor() {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), desktop().displayName());
        floor.process.setProcessEnvironment(environment);
        floor.process.start(QStringLiteral(KEY_SET_VOLUME), {QString::number(floorKey)});
        if (!floor.process.waitForStarted(kStartMs) || !floor.process.waitForReadyRead(kStartMs) ||
            !floor.process.readAllStandardOutput().startsWith("ready"))
            return "the floor did not start: " + floor.process.readAllStandardError().toStdString();
        return {};
    }

    std::string startCorvane() {
        corvane.process.setProcessEnvironment(
            testing::corvaneEnvironment(home.path(), desktop().displayName()));
        corvane.process.start(QStringLiteral(CORVANE_BINARY), {});
        if (!corvane.process.waitForStarted(kStartMs))
            return "corvane did not start";
        // Its keys are taken some time after it starts, once its sound output answers: a key is
        // sent until the level moves. Untimed.
        for (int attempt = 0; attempt < 40; ++attempt) {
            if (timeKey(std::chrono::milliseconds(500)) && timeKey())
                return {};
        }
        return "the volume keys never moved the level: " +
               corvane.process.readAllStandardError().toStdString();
    }

    std::optional<double> timeKey(std::chrono::milliseconds bound = kBound) {
        const xcb_keycode_t key = nextUp ? up : down;
        const std::optional<double> ms = watch->timeChange([&] { keys.send(XCB_KEY_PRESS, key); }, bound);
        keys.send(XCB_KEY_RELEASE, key);
        std::this_thread::sleep_for(kSettle);
        if (ms)
            nextUp = !nextUp;
        return ms;
    }
    std::optional<double> timeFloor() {
        keys.send(XCB_KEY_PRESS, alt);
        keys.send(XCB_KEY_PRESS, shift);
        const std::optional<double> ms = watch->timeChange([&] { keys.send(XCB_KEY_PRESS, floorKey); });
        keys.send(XCB_KEY_RELEASE, floorKey);
        keys.send(XCB_KEY_RELEASE, shift);
        keys.send(XCB_KEY_RELEASE, alt);
        std::this_thread::sleep_for(kSettle);
        return ms;
    }
};

void BM_VolumeKeyBesideAGrabAndOneSet(benchmark::State& state) {
    Case run;
    if (const std::string error = run.prepare(); !error.empty())
        return state.SkipWithError(error.c_str());
    std::vector<double> subject, floor;
    for (auto _ : state) {
        for (int pair = 0; pair < kPairs; ++pair) {
            const bool subjectFirst = pair % 2 == 0;
            std::optional<double> floorMs = subjectFirst ? std::nullopt : run.timeFloor();
            const std::optional<double> keyMs = run.timeKey();
            if (subjectFirst)
                floorMs = run.timeFloor();
            if (!keyMs)
                return state.SkipWithError("a volume key changed no level");
            if (!floorMs)
                return state.SkipWithError("the floor's key changed no level");
            subject.push_back(keyMs.value_or(0));
            floor.push_back(floorMs.value_or(0));
        }
    }
    reportPaired(state, {medianOf(subject), medianOf(floor)});
    state.SetLabel("floor: a key grab and one plain libpulse set of the level");
}
BENCHMARK(BM_VolumeKeyBesideAGrabAndOneSet)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    return runBenchmarks(argc, argv);
}
