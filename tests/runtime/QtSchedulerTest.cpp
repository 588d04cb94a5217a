// The only runtime tests that wait on the real event loop: every wait is bounded.
#include "runtime/QtScheduler.h"

#include <QTest>

#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

using namespace corvane;

TEST(QtScheduler, OneShotFiresOnceAndDestroyedHandleNeverFires) {
    // Given a one-shot timer, and another whose handle is dropped at once
    QtScheduler scheduler;
    int fired = 0;
    int droppedFired = 0;
    TimerHandle once = scheduler.schedule(Seconds(0.01), [&] { ++fired; });
    {
        TimerHandle dropped = scheduler.schedule(Seconds(0), [&] { ++droppedFired; });
    }

    // When the event loop runs past its delay and then some more
    ASSERT_TRUE(QTest::qWaitFor([&] { return fired > 0; }, 10000));
    QTest::qWait(50);

    // Then it fired exactly once, the handle reads spent, and the dropped one stayed silent
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(once.isValid());
    EXPECT_EQ(droppedFired, 0);
}

TEST(QtScheduler, RepeatingTimerFiresUntilInvalidatedFromItsOwnHandler) {
    // Given a repeating timer that stops itself on its third tick
    QtScheduler scheduler;
    int ticks = 0;
    TimerHandle repeating;
    repeating = scheduler.scheduleRepeating(Seconds(0.005), Seconds(0), [&] {
        if (++ticks == 3)
            repeating.invalidate();
    });
    const Instant start = scheduler.now();

    // When the loop runs until it stopped, and a while after
    ASSERT_TRUE(QTest::qWaitFor([&] { return ticks >= 3; }, 10000));
    QTest::qWait(50);

    // Then it ticked exactly three times on the monotonic clock
    EXPECT_EQ(ticks, 3);
    EXPECT_FALSE(repeating.isValid());
    EXPECT_GE(scheduler.elapsedSince(start).count(), 0.01);
}

TEST(QtScheduler, RepeatingTimersOfOneIntervalComeToFireTogether) {
    // Given two repeating timers of one interval that may each fire a third of it late, started
    // a third of it apart
    QtScheduler scheduler;
    std::vector<Instant> first;
    std::vector<Instant> second;
    const Instant startOfFirst = scheduler.now();
    TimerHandle a =
        scheduler.scheduleRepeating(Seconds(0.3), Seconds(0.1), [&] { first.push_back(scheduler.now()); });
    QTest::qWait(100);
    const Instant startOfSecond = scheduler.now();
    TimerHandle b =
        scheduler.scheduleRepeating(Seconds(0.3), Seconds(0.1), [&] { second.push_back(scheduler.now()); });

    // When each has fired five times
    ASSERT_TRUE(QTest::qWaitFor([&] { return first.size() >= 6 && second.size() >= 5; }, 10000));

    // Then neither fired sooner than so many intervals after its start
    for (const auto& [start, firings] : {std::pair(startOfFirst, &first), std::pair(startOfSecond, &second)})
        for (size_t i = 0; i < firings->size(); ++i)
            EXPECT_GE(std::chrono::duration_cast<Seconds>((*firings)[i] - start).count(),
                      0.3 * (i + 1) - 0.001);
    // And the last firings came in one wake-up (they were a third of the interval apart)
    const Instant last = second[4];
    const auto closest = std::min_element(first.begin(), first.end(), [&](Instant x, Instant y) {
        return std::chrono::abs(x - last) < std::chrono::abs(y - last);
    });
    EXPECT_LT(std::chrono::duration_cast<Seconds>(std::chrono::abs(*closest - last)).count(), 0.03);
}
