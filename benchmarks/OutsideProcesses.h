#pragma once

// What the benchmarks that time the real `corvane` binary from outside share: the home it starts
// in, the programs they start, and whether a window of theirs is on screen, asked of the server.
#include "BenchmarkDesktop.h"

#include "support/CorvaneProcess.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <xcb/xcb.h>

#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace corvane::benchmarks {

// How long a program the benchmark starts may take to start and to say it is ready.
constexpr int kStartMs = 20000;

struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};

inline bool isViewable(xcb_window_t window) {
    xcb_connection_t* c = desktop().connection();
    const std::unique_ptr<xcb_get_window_attributes_reply_t, FreeReply> attributes(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr));
    return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
}

// Asks until `window` is (or is not) viewable; false after the bound.
inline bool waitViewable(xcb_window_t window, bool viewable, std::chrono::milliseconds bound) {
    const auto until = std::chrono::steady_clock::now() + bound;
    while (isViewable(window) != viewable) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// A home past its onboarding, whose settings hold `settings` besides (JSON members, comma
// separated, or nothing); false when they could not be written.
inline bool prepareHomePastOnboarding(const QString& home, const QByteArray& settings = {}) {
    const QString config = home + QStringLiteral("/config/Corvane");
    QFile defaults(config + QStringLiteral("/defaults.json"));
    if (!QDir().mkpath(config) || !defaults.open(QIODevice::WriteOnly))
        return false;
    QByteArray json = R"({"hasCompletedOnboarding": true, "showSettingsOnLaunch": false)";
    if (!settings.isEmpty())
        json += ", " + settings;
    return defaults.write(json + "}") > 0;
}

// A program the benchmark started, stopped when it goes.
struct Child {
    ~Child() {
        if (process.state() == QProcess::NotRunning)
            return;
        ::kill(static_cast<pid_t>(process.processId()), SIGTERM);
        if (!process.waitForFinished(5000)) {
            process.kill();
            process.waitForFinished(2000);
        }
    }

    // Starts `program` on the benchmark's desktop; what it first wrote to its output, none when it
    // did not start or wrote nothing in time.
    std::optional<QByteArray> startOnDesktop(const QString& program, const QStringList& arguments) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), desktop().displayName());
        process.setProcessEnvironment(environment);
        process.start(program, arguments);
        if (!process.waitForStarted(kStartMs) || !process.waitForReadyRead(kStartMs))
            return std::nullopt;
        return process.readAllStandardOutput();
    }
    std::string errors() { return process.readAllStandardError().toStdString(); }

    QProcess process;
};

// A floor that says "ready" once it holds its key; empty when it did, else what went wrong.
inline std::string startReadyFloor(Child& floor, const QString& program, const QStringList& arguments) {
    const std::optional<QByteArray> said = floor.startOnDesktop(program, arguments);
    if (!said || !said->startsWith("ready"))
        return "the floor did not start: " + floor.errors();
    return {};
}

// A floor that names the window it maps on its key, into `window`; empty when it did, else what
// went wrong.
inline std::string startWindowFloor(Child& floor, const QString& program, const QStringList& arguments,
                                    xcb_window_t& window) {
    const std::optional<QByteArray> said = floor.startOnDesktop(program, arguments);
    if (!said)
        return "the floor did not start: " + floor.errors();
    window = said->trimmed().toUInt();
    if (window == XCB_WINDOW_NONE)
        return "the floor named no window";
    return {};
}

// The real binary `binary`, started in `home` on the benchmark's desktop; empty when it started.
inline std::string launchCorvane(Child& corvane, const QString& binary, const QString& home) {
    corvane.process.setProcessEnvironment(testing::corvaneEnvironment(home, desktop().displayName()));
    corvane.process.start(binary, {});
    if (!corvane.process.waitForStarted(kStartMs))
        return "corvane did not start";
    return {};
}

// Its hot keys are grabbed some time after it starts, and a key typed before is lost: `press` is
// done until a window of `corvane` that `matches` shows, half a second each time, 40 times at
// most. Untimed. The window, none when it never showed.
inline xcb_window_t pressUntilShown(const Child& corvane, const std::function<void()>& press,
                                    const std::function<bool(const testing::ClientWindow&)>& matches) {
    const qint64 pid = corvane.process.processId();
    const auto isOurs = [&](const testing::ClientWindow& client) {
        return client.pid == pid && matches(client);
    };
    for (int attempt = 0; attempt < 40; ++attempt) {
        press();
        if (const auto client = desktop().waitForShownWindow(isOurs, std::chrono::milliseconds(500)))
            return client->window;
    }
    return XCB_WINDOW_NONE;
}

} // namespace corvane::benchmarks
