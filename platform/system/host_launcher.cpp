#include "platform/system/host_launcher.h"

#include "platform/core/error.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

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

void HostLauncher::openDocument(const QString& hostPath) {
    const QFileInfo file(hostPath);
    const QString name = QDir::toNativeSeparators(hostPath);
    if (!file.exists()) throw PlatformError(err::FileNotFound, u"File not found: %1"_s.arg(name));
    const QString opener = opener_.isEmpty() ? QStandardPaths::findExecutable(u"xdg-open"_s) : opener_;
    if (opener.isEmpty())
        throw PlatformError(
            err::DeviceUnavailable,
            u"%1 cannot be opened: this desktop has no program to open it with (xdg-open)"_s.arg(name));
    // The absolute path is the opener's one argument, so it is never read as an option.
    if (!QProcess::startDetached(opener, {file.absoluteFilePath()}))
        throw PlatformError(err::DeviceUnavailable, u"%1 cannot be opened: %2 could not be started"_s.arg(
                                                        name, QDir::toNativeSeparators(opener)));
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
