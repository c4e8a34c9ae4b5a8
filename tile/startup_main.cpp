// vasto-startup DATAFOLDER: started at log-on by the Startup folder's autostart entry; starts the target
// of every shortcut in that data folder's Startup folder, then ends.

#include "common/command_line.h"
#include "platform/core/error.h"
#include "platform/files/files.h"
#include "platform/files/host_paths.h"
#include "platform/system/host_launcher.h"
#include "tile/startup_runner.h"
#include "vasto-startup_help.h"

#include <QCoreApplication>
#include <QDir>
#include <cstdio>

using namespace Qt::StringLiterals;

int main(int argc, char** argv) {
    if (const auto answered = common::answerHelpAndVersion(argc, argv, "vasto-startup", helpText))
        return *answered;
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 2 || !QDir::isAbsolutePath(args[1])) {
        std::fprintf(stderr, "usage: vasto-startup DATAFOLDER\n");
        return 2;
    }
    if (!platform::files::isHostFolder(args[1])) {
        std::fprintf(stderr, "vasto-startup: there is no data folder %s\n", qPrintable(args[1]));
        return 1;
    }
    // The programs it starts find their settings in the same data folder.
    if (platform::files::hostFileName(args[1]) == u"vasto-tile"_s)
        qputenv("XDG_DATA_HOME", platform::files::hostEncoded(platform::files::hostFolderOf(args[1])));
    try {
        platform::files::Files files(platform::files::absoluteHostPath(args[1]));
        platform::system::HostLauncher launcher;
        const QStringList failures = tile::startStartupShortcuts(files, launcher);
        for (const QString& line : failures)
            std::fprintf(stderr, "vasto-startup: %s\n", qPrintable(line));
        return failures.isEmpty() ? 0 : 1;
    } catch (const platform::PlatformError& e) {
        std::fprintf(stderr, "vasto-startup: %s\n", qPrintable(e.text()));
        return 1;
    }
}
