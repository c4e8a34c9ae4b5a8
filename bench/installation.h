#pragma once
// An installer on a data folder of its own, working in C:\VASTO, for the benchmarks of its windows.

#include "installer/installer.h"
#include "platform/files/files.h"
#include "platform/forms/qt_desktop.h"
#include "platform/settings/store.h"
#include "platform/shell_links/shell_links.h"
#include "platform/system/recording_launcher.h"

#include <QTemporaryDir>

#include <memory>

struct BenchInstallation {
    QTemporaryDir dir;
    platform::files::Files files{dir.path()};
    platform::settings::Store store{dir.filePath(QStringLiteral("settings.db"))};
    platform::shell_links::ShellLinks links{files};
    platform::system::RecordingLauncher launcher;
    platform::forms::QtDesktop desktop{QStringLiteral("VastoInstall"), launcher};
    std::unique_ptr<installer::Installer> app;

    BenchInstallation() {
        files.makeFolder(QStringLiteral("C:\\VASTO"));
        files.chDir(QStringLiteral("C:\\VASTO"));
    }
};
