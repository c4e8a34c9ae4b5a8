#pragma once
// The real launcher: programs are started directly, documents are handed to the desktop's opener
// (xdg-open), and a restart is asked of the login manager.

#include "platform/system/launcher.h"

namespace platform::system {

class HostLauncher : public Launcher {
public:
    // systemBusAddress: empty for the system bus; any other D-Bus address is used instead.
    explicit HostLauncher(QString systemBusAddress = {}) : busAddress_(std::move(systemBusAddress)) {}

    // A missing file is PlatformError 53, one that cannot be run (a folder, not executable) 75.
    void startProgram(const QString& hostPath, const QStringList& arguments = {}) override;
    // A missing file or folder is PlatformError 53; no opener on this desktop is 68.
    void openDocument(const QString& hostPath) override;
    // The login manager's Reboot, allowed to ask the user for authorisation. A refused or failed call
    // is PlatformError 68.
    void restartComputer() override;

    // The program that opens documents, in place of xdg-open from the search path.
    void setOpener(const QString& hostPath) { opener_ = hostPath; }

private:
    QString busAddress_;
    QString opener_;
};

} // namespace platform::system
