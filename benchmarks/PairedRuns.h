#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>
#include <vector>

namespace corvane::benchmarks {

// The medians of a subject and of its floor, timed in turn in the same run, in milliseconds.
struct PairedMedians {
    double subject = 0;
    double floor = 0;
};

inline double medianOf(std::vector<double> samples) {
    if (samples.empty())
        return 0;
    const auto middle = samples.begin() + static_cast<std::ptrdiff_t>(samples.size() / 2);
    std::nth_element(samples.begin(), middle, samples.end());
    return *middle;
}

// Times `subject` and `floor` one after the other, `runs` times each, so that whatever else the
// machine does weighs on both alike.
inline PairedMedians timePaired(int runs, const std::function<void()>& subject,
                                const std::function<void()>& floor) {
    using Clock = std::chrono::steady_clock;
    const auto time = [](const std::function<void()>& run) {
        const Clock::time_point start = Clock::now();
        run();
        return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    };
    std::vector<double> subjects, floors;
    // The order alternates, so that neither always runs on caches (or a CPU clock) the other warmed.
    for (int i = 0; i < runs; ++i) {
        if (i % 2 == 0) {
            subjects.push_back(time(subject));
            floors.push_back(time(floor));
        } else {
            floors.push_back(time(floor));
            subjects.push_back(time(subject));
        }
    }
    return {medianOf(subjects), medianOf(floors)};
}

// One side of a pair of runs that time themselves: `time` answers the milliseconds it measured,
// none when what it waits for never came, which `failure` says.
struct TimedSide {
    std::function<std::optional<double>()> time;
    const char* failure;
};

// Times `subject` and `floor` in turn, `pairs` times each, in the benchmark's loop; the subject
// goes first in every other pair. The medians; none, with the benchmark skipped with the side's
// failure, once a run came to nothing.
inline std::optional<PairedMedians> timeAlternating(benchmark::State& state, int pairs,
                                                    const TimedSide& subject, const TimedSide& floor) {
    std::vector<double> subjects, floors;
    for (auto _ : state) {
        for (int pair = 0; pair < pairs; ++pair) {
            const bool subjectFirst = pair % 2 == 0;
            std::optional<double> floorMs = subjectFirst ? std::nullopt : floor.time();
            const std::optional<double> subjectMs = subject.time();
            if (subjectFirst)
                floorMs = floor.time();
            if (!subjectMs) {
                state.SkipWithError(subject.failure);
                return std::nullopt;
            }
            if (!floorMs) {
                state.SkipWithError(floor.failure);
                return std::nullopt;
            }
            subjects.push_back(*subjectMs);
            floors.push_back(*floorMs);
        }
    }
    return PairedMedians{medianOf(subjects), medianOf(floors)};
}

// Reports both medians and how far above its floor the subject is.
inline void reportPaired(benchmark::State& state, const PairedMedians& medians) {
    state.counters["median_ms"] = medians.subject;
    state.counters["floor_median_ms"] = medians.floor;
    state.counters["ratio"] = medians.floor > 0 ? medians.subject / medians.floor : 0;
}

} // namespace corvane::benchmarks
