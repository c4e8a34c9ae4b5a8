/*
 * Resolves each Startup shortcut through findTarget and passes what it finds to the launcher,
 * gathering failures as lines of text for the caller.
 */
#include "tile/startup_runner.h"

#include "platform/core/error.h"
#include "platform/shell_links/startup_bridge.h"
#include "tile/targets.h"

#include <QProcess>

using namespace Qt::StringLiterals;

namespace tile {

QStringList StartStartupShortcuts(const platform::files::Files& files, platform::system::Launcher& launcher) {
    QStringList failures;
    for (const auto& shortcut : platform::shell_links::startupShortcuts(files, &failures)) {
        // This can stand outside the try, since findTarget turns a PlatformError into Missing.
        const Target t = findTarget(files, shortcut.link.target);
        try {
            switch (t.kind) {
            case Target::Kind::Missing:
                failures << u"%1: %2 is not there"_s.arg(shortcut.fileName, shortcut.link.target);
                break;
            case Target::Kind::Program:
                // The arguments as the shortcut holds them, split as a command line is, never by a shell.
                launcher.startProgram(t.hostPath, QProcess::splitCommand(shortcut.link.arguments));
                break;
            default:
                // Folder, Help and Document all land here, so an HLP file goes to the desktop's
                // opener, not to the help window.
                launcher.openDocument(t.hostPath);
                break;
            }
        } catch (const platform::PlatformError& e) {
            failures << shortcut.fileName + u": "_s + e.text();
        }
    }
    return failures;
}

} // namespace tile
