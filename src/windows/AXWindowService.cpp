/*
 * Reads and changes other programs' windows through the Accessibility layer, and this program's
 * own windows through Qt. Reads turn each window element of a process into a snapshot keyed by its
 * window number. sweep reads many processes at once and sets aside any process whose read took
 * longer than slowThreshold until slowBackoff has passed. Writes find the element by number, or
 * take the focused or main window, unminimise it and set its frame with the enhanced-UI switch
 * turned off during the write. The asynchronous calls hand their work to run(), except that frames
 * for this program's own pid go to setOwnWindowFrame; setShared registers the instance that
 * shared() returns.
 */
#include "windows/AXWindowService.h"

#include "runtime/Log.h"
#include "windows/OwnWindowMotion.h"

#include <QGuiApplication>
#include <QWindow>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>

namespace corvane {
namespace {

// Set by setShared; shared() asserts that it is not null.
AXWindowService* sharedService = nullptr;

bool isFinite(QPointF point) {
    return std::isfinite(point.x()) && std::isfinite(point.y());
}
bool isFinite(QSizeF size) {
    return std::isfinite(size.width()) && std::isfinite(size.height());
}

// The first visible top-level window whose native number is `number`. Windows that were never
// created have no number, and asking one for it would create it: they are passed over.
QWindow* ownWindowNumbered(uint32_t number) {
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        if (!window->isVisible() || !window->handle())
            continue;
        // WId can be wider than a window number: an id beyond 32 bits is skipped rather than
        // truncated into a false match.
        const WId id = window->winId();
        if (id > std::numeric_limits<uint32_t>::max())
            continue;
        if (static_cast<uint32_t>(id) == number)
            return window;
    }
    return nullptr;
}

QWindow* activeTopLevelWindow() {
    QWindow* window = QGuiApplication::focusWindow();
    // Climbs to the top-level window, since focus may rest in a child window.
    while (window && window->parent())
        window = window->parent();
    return window;
}

} // namespace

AXWindowService::AXWindowService(Accessibility& accessibility, Executor& queue, Scheduler& clock,
                                 int32_t ownPID, Animator* animator)
    : m_accessibility(accessibility), m_queue(queue), m_clock(clock), m_ownPID(ownPID), m_animator(animator) {
    // The messaging timeout is set on the Accessibility layer once, when the service is
    // constructed.
    m_accessibility.setMessagingTimeout(Seconds(messagingTimeout));
}

AXWindowService& AXWindowService::shared() {
    assert(sharedService && "AXWindowService::setShared must run first");
    return *sharedService;
}

void AXWindowService::setShared(AXWindowService* service) {
    sharedService = service;
}

// --- Reading ---

std::optional<uint32_t> AXWindowService::numberOf(const AXElement& window) {
    const std::optional<uint32_t> number = m_accessibility.windowNumber(window);
    // A window number of 0 counts as none, so such windows never get a snapshot and never match
    // element().
    if (!number || *number == 0)
        return std::nullopt;
    return number;
}

std::optional<std::vector<AXElement>> AXWindowService::windowElements(int32_t pid) {
    AXRead<std::vector<AXElement>> list = m_accessibility.windows(pid);
    // ok gives the list, noValue and wrongKind give an empty list, and failed gives none. sweep
    // counts an empty answer as readable but does not count a failure.
    switch (list.status) {
    case AXStatus::ok:
        return std::move(list.value);
    case AXStatus::noValue:
    case AXStatus::wrongKind:
        // The program answered: it simply has no list of windows to give.
        return std::vector<AXElement>{};
    case AXStatus::failed:
        break;
    }
    return std::nullopt;
}

std::optional<QRectF> AXWindowService::readFrame(const AXElement& window) {
    const AXRead<QPointF> origin = m_accessibility.position(window);
    // Both position and size must read; if either fails there is no frame.
    if (!origin.ok())
        return std::nullopt;
    const AXRead<QSizeF> size = m_accessibility.size(window);
    if (!size.ok())
        return std::nullopt;
    return QRectF(origin.value, size.value);
}

std::optional<AXWindowSnapshot> AXWindowService::snapshot(int32_t pid, const AXElement& window) {
    const std::optional<uint32_t> number = numberOf(window);
    if (!number)
        return std::nullopt;
    // Title, minimised state and subrole are optional, and a failed read leaves the snapshot's
    // default. Only a missing number or frame drops the window.
    AXWindowReading read = m_accessibility.readWindow(window);
    if (!read.frame)
        return std::nullopt;

    AXWindowSnapshot made;
    made.windowID = *number;
    made.pid = pid;
    made.frame = *read.frame;
    if (read.title.ok())
        made.title = std::move(read.title.value);
    if (read.minimized.ok())
        made.isMinimized = read.minimized.value;
    if (read.subrole.ok())
        made.subrole = std::move(read.subrole.value);
    return made;
}

AXSweepResult AXWindowService::sweep(const std::vector<int32_t>& pids) {
    AXSweepResult result;
    // Keeps the earliest of all the return times; e.g. 5 and then 3 leave 3.
    const auto turnsAt = [&result](Instant when) {
        result.backOffTurns = std::min(result.backOffTurns.value_or(when), when);
    };
    const Instant now = m_clock.now();
    for (const int32_t pid : pids) {
        // A process still inside its back-off is not asked at all, and the end of its back-off
        // counts toward backOffTurns.
        if (auto slow = m_slowUntil.find(pid); slow != m_slowUntil.end() && slow->second > now) {
            turnsAt(slow->second);
            continue;
        }

        // Timing covers failed reads as well, so a program that fails slowly is also set aside.
        const Instant start = m_clock.now();
        if (const std::optional<std::vector<AXElement>> elements = windowElements(pid)) {
            result.readablePIDs.insert(pid);
            for (const AXElement& window : *elements) {
                if (std::optional<AXWindowSnapshot> made = snapshot(pid, window))
                    result.windows.push_back(std::move(*made));
            }
        }
        // A process found slow in this sweep reports the current time to backOffTurns, not the end
        // of its new back-off.
        if (noteSlowResponse(pid, start))
            turnsAt(m_clock.now());
    }
    return result;
}

bool AXWindowService::noteSlowResponse(int32_t pid, Instant start) {
    // Compared in the clock's own unit, so a read of exactly the threshold is not slow.
    if (m_clock.now() - start <= toInstant(Seconds(slowThreshold)))
        return false;
    // The back-off restarts from now and replaces any earlier end time for the pid.
    m_slowUntil[pid] = m_clock.now() + toInstant(Seconds(slowBackoff));
    qCInfo(lcAx, "pid %d is not responding to Accessibility; skipping for 20s", pid);
    return true;
}

// No back-off applies here, and a failed list returns an empty vector, which looks the same as a
// process with no windows.
std::vector<AXWindowSnapshot> AXWindowService::windowSnapshots(int32_t pid) {
    std::vector<AXWindowSnapshot> result;
    const std::optional<std::vector<AXElement>> elements = windowElements(pid);
    if (!elements)
        return result;
    for (const AXElement& window : *elements) {
        if (std::optional<AXWindowSnapshot> made = snapshot(pid, window))
            result.push_back(std::move(*made));
    }
    return result;
}

std::optional<AXElement> AXWindowService::focusedOrMainWindow(int32_t pid) {
    // The focused window is preferred; the main window is used only when reading the focused one
    // fails.
    if (AXRead<AXElement> focused = m_accessibility.focusedWindow(pid); focused.ok())
        return focused.value;
    if (AXRead<AXElement> main = m_accessibility.mainWindow(pid); main.ok())
        return main.value;
    return std::nullopt;
}

std::optional<AXFocusedWindow> AXWindowService::describe(const AXElement& window) {
    const std::optional<QRectF> frame = readFrame(window);
    if (!frame)
        return std::nullopt;
    // The number may be empty: a window without one is still described by its frame.
    return AXFocusedWindow{window.pid, numberOf(window), *frame};
}

std::optional<AXFocusedWindow> AXWindowService::focusedWindow(int32_t pid) {
    const std::optional<AXElement> window = focusedOrMainWindow(pid);
    return window ? describe(*window) : std::nullopt;
}

std::optional<AXFocusedWindow> AXWindowService::frontWindow() {
    const AXRead<AXElement> window = m_accessibility.frontWindow();
    return window.ok() ? describe(window.value) : std::nullopt;
}

AXWindowService::FrontPlacement
AXWindowService::placeFrontWindow(const std::function<std::optional<QRectF>(const AXFocusedWindow&)>& where) {
    // With no front window the result is empty. A window that belongs to this program is returned
    // without calling where, so it is never moved here. When where gives no frame, nothing is
    // written.
    const AXRead<AXElement> window = m_accessibility.frontWindow();
    if (!window.ok())
        return {};
    FrontPlacement result{describe(window.value), std::nullopt, false};
    if (!result.window || result.window->pid == m_ownPID)
        return result;
    result.frame = where(*result.window);
    if (result.frame)
        result.applied = place(window.value, window.value.pid, *result.frame);
    return result;
}

std::optional<AXElement> AXWindowService::element(int32_t pid, uint32_t windowNumber) {
    const std::optional<std::vector<AXElement>> elements = windowElements(pid);
    if (!elements)
        return std::nullopt;
    // The first element whose number matches is returned.
    for (const AXElement& window : *elements) {
        const std::optional<uint32_t> number = numberOf(window);
        if (number && *number == windowNumber)
            return window;
    }
    return std::nullopt;
}

// --- Changing windows ---

bool AXWindowService::setFrameSync(int32_t pid, std::optional<uint32_t> windowNumber, const QRectF& frame) {
    // With a number there is deliberately no fallback: moving some other window would be wrong.
    const std::optional<AXElement> window =
        windowNumber ? element(pid, *windowNumber) : focusedOrMainWindow(pid);
    // False when no window is found or the program refuses the write.
    return window && place(*window, pid, frame);
}

bool AXWindowService::place(const AXElement& window, int32_t pid, const QRectF& frame) {
    // The window is unminimised first, and the result of that write is not checked.
    if (const AXRead<bool> minimized = m_accessibility.minimized(window); minimized.ok() && minimized.value)
        m_accessibility.setMinimized(window, false);

    const bool applied = writeFrame(window, pid, frame);
    if (!applied)
        qCInfo(lcAx, "App %d refused resize (Electron/Java apps sometimes do)", pid);
    return applied;
}

bool AXWindowService::writeFrame(const AXElement& window, int32_t pid, const QRectF& frame) {
    // Some toolkits animate or veto frame writes while this switch is on.
    const AXRead<bool> enhanced = m_accessibility.enhancedUserInterface(pid);
    // The switch is turned off only when it reads as on, and turned back on afterwards only in
    // that case; a program whose switch is off or unreadable is left as it was.
    const bool switchedOff = enhanced.ok() && enhanced.value;
    if (switchedOff)
        m_accessibility.setEnhancedUserInterface(pid, false);

    // A frame with a non-finite number cannot be turned into a value to send: that write fails
    // without reaching the program.
    const std::optional<QSizeF> size = isFinite(frame.size()) ? std::optional(frame.size()) : std::nullopt;
    // A non-finite position or size is passed as none, each half separately.
    const std::optional<QPointF> origin =
        isFinite(frame.topLeft()) ? std::optional(frame.topLeft()) : std::nullopt;
    const bool applied = m_accessibility.setFrame(window, origin, size);

    if (switchedOff)
        m_accessibility.setEnhancedUserInterface(pid, true);
    return applied;
}

AXWindowService::RaiseResult AXWindowService::raise(int32_t pid, uint32_t windowNumber) {
    // A window that is not found gives the default RaiseResult.
    const std::optional<AXElement> window = element(pid, windowNumber);
    if (!window)
        return {};

    if (const AXRead<bool> minimized = m_accessibility.minimized(*window); minimized.ok() && minimized.value)
        m_accessibility.setMinimized(*window, false);
    // fronted reflects only bringToFront; the window is marked main and raised either way.
    const bool fronted = makeKeyWindow(pid, windowNumber);
    // Marked main and raised whether or not the window manager brought it to the front.
    m_accessibility.setMain(*window);
    m_accessibility.raise(*window);
    return {true, fronted};
}

bool AXWindowService::makeKeyWindow(int32_t pid, uint32_t windowNumber) {
    return m_accessibility.bringToFront(pid, windowNumber);
}

QCoro::Task<bool> AXWindowService::setFrame(int32_t pid, std::optional<uint32_t> windowNumber, QRectF frame) {
    // Own windows bypass Accessibility and are moved directly through Qt.
    if (pid == m_ownPID)
        co_return setOwnWindowFrame(windowNumber, frame);
    // The pid, number and frame are copied into the work, so it does not refer to the coroutine's
    // locals.
    auto work = [this, pid, windowNumber, frame] { return setFrameSync(pid, windowNumber, frame); };
    co_return co_await run(work);
}

QCoro::Task<void> AXWindowService::setMinimized(bool minimized, uint32_t windowNumber, int32_t pid) {
    // This program's own windows are never minimised from here.
    if (pid == m_ownPID)
        co_return;
    auto work = [this, minimized, windowNumber, pid] {
        // A window that can no longer be found is skipped without any error.
        if (const std::optional<AXElement> window = element(pid, windowNumber))
            m_accessibility.setMinimized(*window, minimized);
    };
    co_await run(work);
}

QCoro::Task<void> AXWindowService::close(uint32_t windowNumber, int32_t pid) {
    // This program's own windows are never closed from here.
    if (pid == m_ownPID)
        co_return;
    auto work = [this, windowNumber, pid] {
        if (const std::optional<AXElement> window = element(pid, windowNumber))
            m_accessibility.close(*window);
    };
    co_await run(work);
}

bool AXWindowService::setOwnWindowFrame(std::optional<uint32_t> windowNumber, const QRectF& frame) {
    // Non-finite values are refused before qRound turns them into integers.
    if (!isFinite(frame.topLeft()) || !isFinite(frame.size()))
        return false;

    // Unlike setFrameSync, a number that matches no visible own window falls back to the active
    // window.
    QWindow* window = windowNumber ? ownWindowNumbered(*windowNumber) : nullptr;
    if (!window)
        window = activeTopLevelWindow();
    if (!window)
        return false;
    // Floating panels place themselves; they are never moved as a window.
    if (window->type() == Qt::Tool)
        return false;

    // The frame is the outer one, decorations included, in the one top-left space.
    OwnWindowMotion::start(
        *window, QRect(qRound(frame.x()), qRound(frame.y()), qRound(frame.width()), qRound(frame.height())),
        m_animator);
    return true;
}

} // namespace corvane
