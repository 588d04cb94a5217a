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
#include "XTestKeyboard.h"

#include "support/SoundServer.h"

#include <QTemporaryDir>

#include <pulse/pulseaudio.h>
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

struct Case {
    testing::SoundServer server;
    QTemporaryDir home;
    XTestKeyboard keys;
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
        if (!prepareHomePastOnboarding(home.path()))
            return "the settings could not be written";
        if (std::string error = startFloor(); !error.empty())
            return error;
        return startCorvane();
    }

    std::string startFloor() {
        return startReadyFloor(floor, QStringLiteral(KEY_SET_VOLUME), {QString::number(floorKey)});
    }

    std::string startCorvane() {
        if (std::string error = launchCorvane(corvane, QStringLiteral(CORVANE_BINARY), home.path());
            !error.empty())
            return error;
        // Its keys are taken some time after it starts, once its sound output answers: a key is
        // sent until the level moves. Untimed.
        for (int attempt = 0; attempt < 40; ++attempt) {
            if (timeKey(std::chrono::milliseconds(500)) && timeKey())
                return {};
        }
        return "the volume keys never moved the level: " + corvane.errors();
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
    const std::optional<PairedMedians> medians =
        timeAlternating(state, kPairs, {[&] { return run.timeKey(); }, "a volume key changed no level"},
                        {[&] { return run.timeFloor(); }, "the floor's key changed no level"});
    if (!medians)
        return;
    reportPaired(state, *medians);
    state.SetLabel("floor: a key grab and one plain libpulse set of the level");
}
BENCHMARK(BM_VolumeKeyBesideAGrabAndOneSet)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
