#pragma once
// The real launcher: programs are started directly, documents are handed to the desktop's opener
// (gio open, which tells whether the desktop could open them), and a restart is asked of the login
// manager.

#include "platform/system/launcher.h"

namespace platform::system {

class HostLauncher : public Launcher {
public:
    // systemBusAddress: empty for the system bus; any other D-Bus address is used instead.
    explicit HostLauncher(QString systemBusAddress = {}) : busAddress_(std::move(systemBusAddress)) {}

    // A missing file is PlatformError 53, one that cannot be run (a folder, not executable) 75.
    void startProgram(const QString& hostPath, const QStringList& arguments = {}) override;
    // Waits until the opener has handed the file over. A missing file or folder is PlatformError 53;
    // no opener on this desktop, or one that could not open it (no program for its kind), is 68 with
    // the opener's reason.
    void openDocument(const QString& hostPath) override;
    // The login manager's Reboot, allowed to ask the user for authorisation. A refused or failed call
    // is PlatformError 68.
    void restartComputer() override;

    // The program that opens documents as "PROGRAM open PATH" does, in place of gio from the search path.
    void setOpener(const QString& hostPath) { opener_ = hostPath; }

private:
    QString busAddress_;
    QString opener_;
};

} // namespace platform::system
