#include "runtime/QtScheduler.h"

#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace corvane {
namespace {

using std::chrono::nanoseconds;

nanoseconds monotonicNow() {
    return std::chrono::steady_clock::now().time_since_epoch();
}

// When a repeating timer that may fire up to `tolerance` late fires next, one interval after
// `last` (when it last was to fire, on the monotonic clock Qt's timers run on): on the next
// multiple of the interval where that is no later than allowed, else as late as allowed, which
// brings it that much closer. So timers of one interval, and of intervals that divide it, come to
// fire in the same wake-up however far apart they were started.
nanoseconds nextFiring(nanoseconds last, Seconds interval, Seconds tolerance) {
    const nanoseconds step = std::chrono::duration_cast<nanoseconds>(interval);
    // A loop held up past the whole interval fires at once, as Qt's repeating timers do.
    const nanoseconds due = std::max(last + step, monotonicNow());
    const nanoseconds multiple = (due + step - nanoseconds(1)) / step * step;
    return due + std::min(multiple - due, std::chrono::duration_cast<nanoseconds>(tolerance));
}

int millisecondsUntil(nanoseconds when) {
    const double ms = std::chrono::duration<double, std::milli>(when - monotonicNow()).count();
    return static_cast<int>(std::clamp(std::ceil(ms), 0.0, 2147483647.0));
}

class QtTimerControl final : public TimerHandle::Control {
public:
    QtTimerControl(Seconds interval, Seconds tolerance, bool repeating, std::function<void()> fn)
        : m_fn(std::move(fn)), m_repeating(repeating), m_interval(interval), m_tolerance(tolerance) {
        m_timer = new QTimer();
        // A repeating timer with a tolerance is armed anew for each firing (see nextFiring).
        m_timer->setSingleShot(!repeating || coalesces());
        // Qt's coarse timers may fire up to 5 % late, and keep to round fractions of a second.
        m_timer->setTimerType(tolerance.count() > 0 ? Qt::CoarseTimer : Qt::PreciseTimer);
        const double ms = interval.count() * 1000.0;
        if (coalesces())
            m_firing = nextFiring(monotonicNow(), m_interval, m_tolerance);
        m_timer->setInterval(coalesces() ? millisecondsUntil(m_firing)
                                         : static_cast<int>(std::min(ms, 2147483647.0)));
    }
    ~QtTimerControl() override { cancel(); }

    void start(const std::shared_ptr<QtTimerControl>& self) {
        std::weak_ptr<QtTimerControl> weak = self;
        QObject::connect(m_timer, &QTimer::timeout, m_timer, [weak] {
            if (auto control = weak.lock())
                control->fire();
        });
        m_timer->start();
    }

    void cancel() override {
        m_fn = nullptr;
        if (m_timer) {
            m_timer->stop();
            m_timer->deleteLater();
            m_timer = nullptr;
        }
    }
    bool isActive() const override { return m_timer != nullptr; }

private:
    void fire() {
        if (!m_fn)
            return;
        if (m_repeating) {
            if (coalesces()) {
                m_firing = nextFiring(m_firing, m_interval, m_tolerance);
                m_timer->start(millisecondsUntil(m_firing));
            }
            auto fn = m_fn; // the handler may invalidate its own timer
            fn();
            return;
        }
        auto fn = std::move(m_fn);
        cancel();
        fn();
    }

    bool coalesces() const { return m_repeating && m_tolerance.count() > 0; }

    std::function<void()> m_fn;
    QTimer* m_timer = nullptr;
    bool m_repeating;
    Seconds m_interval;
    Seconds m_tolerance;
    // When a timer that coalesces is to fire next.
    nanoseconds m_firing{0};
};

} // namespace

QtScheduler::QtScheduler() {
    m_clock.start();
}

Instant QtScheduler::now() const {
    return std::chrono::nanoseconds(m_clock.nsecsElapsed());
}

QDateTime QtScheduler::wallNow() const {
    return QDateTime::currentDateTime();
}

TimerHandle QtScheduler::schedule(Seconds delay, std::function<void()> fn) {
    auto control = std::make_shared<QtTimerControl>(sanitizedDelay(delay), Seconds(0), false, std::move(fn));
    control->start(control);
    return TimerHandle(control);
}

TimerHandle QtScheduler::scheduleRepeating(Seconds interval, Seconds tolerance, std::function<void()> fn) {
    Seconds safe = sanitizedDelay(interval);
    if (safe.count() < minimumInterval)
        safe = Seconds(minimumInterval);
    auto control = std::make_shared<QtTimerControl>(safe, sanitizedDelay(tolerance), true, std::move(fn));
    control->start(control);
    return TimerHandle(control);
}

} // namespace corvane
