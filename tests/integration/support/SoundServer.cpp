/*
 * Runs a private pulseaudio daemon as a child QProcess, with HOME set to a temporary folder and
 * its own runtime folder, and reaches it only through pactl. start prepares the environment and
 * launches the daemon with a null sink and the native protocol on the chosen socket. It then polls
 * until the socket exists and pactl can read a volume. The address recorded there is what pactl
 * and PULSE_SERVER use afterwards. Both kill and the destructor stop the process, but only the
 * destructor clears PULSE_SERVER.
 */
#include "support/SoundServer.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>

namespace corvane::testing {

SoundServer::SoundServer(bool startNow, Socket socket) : m_socket(socket) {
    if (startNow)
        start();
}

QString SoundServer::runtimePath() const {
    return m_home.path() + QStringLiteral("/runtime");
}

QString SoundServer::socketPath() const {
    return runtimePath() +
           (m_socket == Socket::named ? QStringLiteral("/native") : QStringLiteral("/pulse/native"));
}

bool SoundServer::start() {
    const QString runtime = runtimePath();
    QDir().mkpath(runtime);
    // The runtime folder is kept owner-only.
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QString socket = socketPath();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), m_home.path());
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    // Removed so the daemon does not inherit a PULSE_SERVER set in this process, for example by an
    // earlier start.
    environment.remove(QStringLiteral("PULSE_SERVER"));
    m_server.setProcessEnvironment(environment);
    m_server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // -n skips the default startup script, so only the two modules loaded with -L run: a null sink
    // as the output, and the native protocol on either the named socket or its default place under
    // XDG_RUNTIME_DIR.
    m_server.start(QStringLiteral("pulseaudio"),
                   {QStringLiteral("-n"), QStringLiteral("--daemonize=no"),
                    QStringLiteral("--exit-idle-time=-1"), QStringLiteral("--log-level=error"),
                    QStringLiteral("-L"), QStringLiteral("module-null-sink"), QStringLiteral("-L"),
                    m_socket == Socket::named ? QStringLiteral("module-native-protocol-unix socket=") + socket
                                              : QStringLiteral("module-native-protocol-unix")});
    if (!m_server.waitForStarted(5000))
        return false;
    m_address = QStringLiteral("unix:") + socket;
    // Waits up to 30 s. The socket file alone may appear before the server answers, so a readable
    // volume is required as well.
    m_running = QTest::qWaitFor([&] { return QFileInfo::exists(socket) && volumePercent() >= 0; }, 30000);
    // Clients of a server at the session's own place find it without being told
    if (m_running && m_socket == Socket::named)
        qputenv("PULSE_SERVER", m_address.toLocal8Bit());
    return m_running;
}

void SoundServer::kill() {
    m_server.kill();
    m_server.waitForFinished(3000);
    m_running = false;
}

SoundServer::~SoundServer() {
    qunsetenv("PULSE_SERVER");
    m_server.terminate();
    if (!m_server.waitForFinished(3000))
        m_server.kill();
    m_server.waitForFinished(1000);
}

QString SoundServer::pactl(const QStringList& arguments) const {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Every call names this server explicitly, whatever PULSE_SERVER holds at the time.
    environment.insert(QStringLiteral("PULSE_SERVER"), m_address);
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral("pactl"), arguments);
    // A timeout or a non-zero exit gives an empty string, which volumePercent reads as -1 and
    // isMuted as not muted.
    if (!process.waitForFinished(5000) || process.exitCode() != 0)
        return {};
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

void SoundServer::setVolumePercent(int percent) const {
    pactl({QStringLiteral("set-sink-volume"), QStringLiteral("@DEFAULT_SINK@"),
           QStringLiteral("%1%").arg(percent)});
}

int SoundServer::volumePercent() const {
    const QString text = pactl({QStringLiteral("get-sink-volume"), QStringLiteral("@DEFAULT_SINK@")});
    const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("(\\d+)%")).match(text);
    // Takes the first "N%" in the output: "... 65536 / 100% / 0.00 dB ..." gives 100, the first
    // channel's volume.
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

bool SoundServer::isMuted() const {
    return pactl({QStringLiteral("get-sink-mute"), QStringLiteral("@DEFAULT_SINK@")})
        .contains(QLatin1String("yes"));
}

} // namespace corvane::testing
