#include "platform/system/host_launcher.h"

#include "platform/core/error.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

using namespace Qt::StringLiterals;

namespace platform::system {

void HostLauncher::startProgram(const QString& hostPath) {
    const QFileInfo file(hostPath);
    const QString name = QDir::toNativeSeparators(hostPath);
    if (!file.exists()) throw PlatformError(err::FileNotFound, u"File not found: %1"_s.arg(name));
    if (!file.isFile() || !file.isExecutable())
        throw PlatformError(err::PathFileAccess, u"%1 is not a program that can be started"_s.arg(name));
    // An absolute path, so the name is never looked up on the search path.
    if (!QProcess::startDetached(file.absoluteFilePath(), {}))
        throw PlatformError(err::PathFileAccess, u"%1 could not be started"_s.arg(name));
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
