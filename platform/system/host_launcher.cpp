#include "platform/system/host_launcher.h"

#include "platform/core/error.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryFile>

using namespace Qt::StringLiterals;

namespace platform::system {

void HostLauncher::startProgram(const QString& hostPath, const QStringList& arguments) {
    const QFileInfo file(hostPath);
    const QString name = QDir::toNativeSeparators(hostPath);
    if (!file.exists()) throw PlatformError(err::FileNotFound, u"File not found: %1"_s.arg(name));
    if (!file.isFile() || !file.isExecutable())
        throw PlatformError(err::PathFileAccess, u"%1 is not a program that can be started"_s.arg(name));
    // An absolute path, so the name is never looked up on the search path.
    if (!QProcess::startDetached(file.absoluteFilePath(), arguments))
        throw PlatformError(err::PathFileAccess, u"%1 could not be started"_s.arg(name));
}

namespace {

// How long the opener may take to hand a file over: starting a program through D-Bus can take a while.
constexpr int openerLimitMs = 60000;

// Why the opener could not open the file, from what it said: its last line without the opener's name
// and the file's address ("gio: file:///x.txt: Failed to find default application ...").
QString openerReason(const QByteArray& said, const QString& opener, int status) {
    QString line = QString::fromLocal8Bit(said).trimmed().section(QLatin1Char('\n'), -1).trimmed();
    if (line.startsWith(u"gio: "_s)) line = line.mid(5);
    if (line.startsWith(u"file://"_s) && line.contains(u": "_s)) line = line.section(u": "_s, 1);
    if (!line.isEmpty()) return line;
    return u"%1 ended with status %2"_s.arg(QDir::toNativeSeparators(opener)).arg(status);
}

} // namespace

void HostLauncher::openDocument(const QString& hostPath) {
    const QFileInfo file(hostPath);
    const QString name = QDir::toNativeSeparators(hostPath);
    if (!file.exists()) throw PlatformError(err::FileNotFound, u"File not found: %1"_s.arg(name));
    const QString opener = opener_.isEmpty() ? QStandardPaths::findExecutable(u"gio"_s) : opener_;
    auto cannotOpen = [&](const QString& reason) {
        throw PlatformError(err::DeviceUnavailable, u"%1 cannot be opened: %2"_s.arg(name, reason));
    };
    if (opener.isEmpty()) cannotOpen(u"this desktop has no program to open it with (gio)"_s);

    // gio hands the file to the desktop's program for it and says whether that worked. What it says
    // goes to a file rather than a pipe: the program it starts keeps gio's standard error as its own,
    // and would die writing to a pipe that nobody reads any more.
    QTemporaryFile said;
    const bool heard = said.open(); // without it, the exit status alone tells
    QProcess gio;
    gio.setProgram(opener);
    // The absolute path, so it is never read as an option.
    gio.setArguments({u"open"_s, file.absoluteFilePath()});
    gio.setStandardInputFile(QProcess::nullDevice());
    gio.setStandardOutputFile(QProcess::nullDevice());
    gio.setStandardErrorFile(heard ? said.fileName() : QProcess::nullDevice());
    gio.start();
    if (!gio.waitForStarted()) cannotOpen(u"%1 could not be started"_s.arg(QDir::toNativeSeparators(opener)));
    if (!gio.waitForFinished(openerLimitMs)) {
        gio.kill();
        gio.waitForFinished();
        cannotOpen(u"the desktop gave no answer within %1 seconds"_s.arg(openerLimitMs / 1000));
    }
    if (gio.exitStatus() != QProcess::NormalExit || gio.exitCode() != 0)
        cannotOpen(openerReason(heard ? said.read(4096) : QByteArray(), opener, gio.exitCode()));
}

void HostLauncher::restartComputer() {
    static const QString connectionName = u"vasto-restart"_s;
    QDBusConnection bus = busAddress_.isEmpty() ? QDBusConnection::systemBus()
                                                : QDBusConnection::connectToBus(busAddress_, connectionName);
    const auto fail = [&](const QString& reason) {
        if (!busAddress_.isEmpty()) QDBusConnection::disconnectFromBus(connectionName);
        throw PlatformError(err::DeviceUnavailable, u"The computer cannot be restarted: %1"_s.arg(reason));
    };
    if (!bus.isConnected()) fail(u"the system bus is not available"_s);

    QDBusMessage call =
        QDBusMessage::createMethodCall(u"org.freedesktop.login1"_s, u"/org/freedesktop/login1"_s,
                                       u"org.freedesktop.login1.Manager"_s, u"Reboot"_s);
    call << true; // interactive: the user may be asked to allow it
    call.setInteractiveAuthorizationAllowed(true);
    const QDBusMessage reply = bus.call(call, QDBus::Block, 60000);
    if (reply.type() == QDBusMessage::ErrorMessage) fail(reply.errorMessage());
    if (!busAddress_.isEmpty()) QDBusConnection::disconnectFromBus(connectionName);
}

} // namespace platform::system
