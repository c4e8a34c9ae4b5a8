#pragma once
// The real launcher: programs are started directly; a restart is asked of the login manager.

#include "platform/system/launcher.h"

namespace platform::system {

class HostLauncher : public Launcher {
public:
    // systemBusAddress: empty for the system bus; any other D-Bus address is used instead.
    explicit HostLauncher(QString systemBusAddress = {}) : busAddress_(std::move(systemBusAddress)) {}

    // A missing file is PlatformError 53, one that cannot be run (a folder, not executable) 75.
    void startProgram(const QString& hostPath) override;
    // The login manager's Reboot, allowed to ask the user for authorisation. A refused or failed call
    // is PlatformError 68.
    void restartComputer() override;

private:
    QString busAddress_;
};

} // namespace platform::system
