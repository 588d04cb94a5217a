// Corvane's entry: one instance per user, the real platform, the composition root, the event loop.
#include "app/AppDelegate.h"
#include "app/AppState.h"
#include "app/ApplicationIdentity.h"
#include "app/MenuBarExtra.h"
#include "app/SingleInstance.h"
#include "app/TerminationSignals.h"
#include "core/EventTapThread.h"
#include "core/PermissionManager.h"
#include "core/QtAnimator.h"
#include "core/Settings.h"
#include "platform/linux/LinuxPlatform.h"
#include "platform/linux/LinuxSystemShell.h"
#include "runtime/Log.h"
#include "runtime/QtScheduler.h"
#include "runtime/WorkerQueue.h"
#include "windows/AXWindowService.h"

#include <QApplication>
#include <QScopeGuard>
#include <QThreadPool>
#include <QTimer>

using namespace corvane;

// Builds the program in dependency order as locals. At return they are destroyed in reverse order,
// so the menu bar extra, the delegate and the state go before the services and platform they were
// built on.
int main(int argc, char** argv) {
    // Before any thread reads the environment.
    LinuxSystemShell::setAsideVirtualDesktopMark();
    Log::installMessagePattern();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Corvane"));
    QApplication::setApplicationVersion(QStringLiteral(CORVANE_VERSION));
    setApplicationIdentity();
    // Closing the settings or onboarding window never ends the process.
    QApplication::setQuitOnLastWindowClosed(false);

    // SingleInstance and the reopen hand-over both run on this scheduler, so it is made before
    // anything else.
    QtScheduler scheduler;
    SingleInstance instance(scheduler);
    // A failed claim comes in two kinds. A non-empty refusal means this launch cannot run at all.
    // An empty one means another process holds the claim and is asked to reopen.
    if (!instance.becomePrimary()) {
        if (!instance.refusal().isEmpty()) {
            qCCritical(lcApp,
                       "Corvane cannot start: %s. Remove it, or set XDG_RUNTIME_DIR to a private folder.",
                       qUtf8Printable(instance.refusal()));
            return 1;
        }
        // Another Corvane runs for this user: it brings its settings window forward, as it was.
        const HandOver handOver = QCoro::waitFor(instance.sendReopen(scheduler));
        switch (handOver.outcome) {
        case HandOver::Outcome::accepted:
            // Arguments past the program name are never forwarded to the running process; they are
            // only reported as ignored.
            if (QApplication::arguments().size() > 1)
                qCInfo(lcApp, "Corvane is already running: its settings window comes forward as it "
                              "was; launch arguments count only when Corvane starts");
            return 0;
        case HandOver::Outcome::refused:
            qCCritical(lcApp, "Corvane is already running and refused this launch: %s",
                       qUtf8Printable(handOver.reason));
            return 1;
        case HandOver::Outcome::unanswered:
            qCCritical(lcApp, "Corvane is already running but did not answer within %d seconds",
                       SingleInstance::answerSeconds);
            return 1;
        }
        // Reached only for an outcome outside the three cases, which counts as a failed launch.
        return 1;
    }

    NotificationCenter notifications;
    ThreadPoolExecutor background;
    QtAnimator animator;
    SerialWorkerQueue pictures(QStringLiteral("clipboard-pics"));
    // Runtime is given these services and the picture queue's address. Being declared earlier,
    // they are destroyed after everything declared below.
    Runtime runtime{scheduler, notifications, background, animator, &pictures};

    // Declared before poolDrained, so at return the guard waits for the shared pool before the
    // platform is destroyed.
    auto platform = makeLinuxPlatform(scheduler, QApplication::arguments());
    // Work still running on the shared pool (window-list reads, listings) uses the platform: at
    // quit it finishes before the platform goes.
    const auto poolDrained = qScopeGuard([] { QThreadPool::globalInstance()->waitForDone(); });
    // Set before Settings and the window service are built from the same platform.
    PermissionManager::setProbeForFirstRead(platform->permissions.get());
    Settings settings(*platform->defaults, notifications);
    // Each setShared hands out the address of a local. The matching setShared(nullptr) after exec
    // clears it before that local is destroyed.
    Settings::setShared(&settings);
    SerialWorkerQueue axQueue(QStringLiteral("corvane.ax"));
    AXWindowService ax(*platform->accessibility, axQueue, scheduler,
                       static_cast<int32_t>(QCoreApplication::applicationPid()), &animator);
    AXWindowService::setShared(&ax);

    EventTapThread eventTaps(platform->makeKeyTaps);
    EventTapThread::setShared(&eventTaps);

    AppState state(*platform, runtime);
    AppDelegate delegate(state);
    MenuBarExtra menuBarExtra(state);

    QObject::connect(&instance, &SingleInstance::reopenRequested,
                     [&] { delegate.applicationShouldHandleReopen(); });
    TerminationSignals signals;
    // A signal quits as the Quit item does: windows closing now close for good.
    QObject::connect(&signals, &TerminationSignals::terminationRequested, &app,
                     [&platform](int) { platform->host->terminate(); });
    QObject::connect(&app, &QCoreApplication::aboutToQuit, [&] { delegate.applicationWillTerminate(); });
    TerminationSignals::setExitFlush([&] { delegate.applicationLostDisplay(); });
    // A zero-delay timer fires once the event loop below is running, after every connection above
    // is made.
    QTimer::singleShot(0, &app, [&] { delegate.applicationDidFinishLaunching(); });

    const int status = QApplication::exec();
    // Cleared while the delegate it captures is still alive, so no flush can reach it once main's
    // locals go.
    TerminationSignals::setExitFlush(nullptr);
    qCInfo(lcApp, "Corvane stopped");

    // The three shared pointers are cleared in reverse order of registration.
    AXWindowService::setShared(nullptr);
    EventTapThread::setShared(nullptr);
    Settings::setShared(nullptr);
    return status;
}
