#include "tile/startup_runner.h"

#include "platform/core/error.h"
#include "platform/shell_links/startup_bridge.h"
#include "tile/targets.h"

#include "platform/files/host/atomic_write.h"
#include "platform/files/host_paths.h"
#include "platform/shell_links/shell_links.h"
#include "platform/system/command_split.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <optional>

using namespace Qt::StringLiterals;

namespace tile {

namespace {

QString reason(int error) {
    return QString::fromStdString(platform::files::host::reasonOf(error));
}

// Why the Startup folder is there but cannot be listed; nothing when it can, or when there is none at all.
std::optional<QString> unreadableStartupFolder(const platform::files::Files& files) {
    const QString folder = platform::shell_links::ShellLinks::groupFolder(u"startup"_s);
    QByteArray host;
    try {
        host = platform::files::hostEncoded(files.toHost(folder));
    } catch (const platform::PlatformError&) {
        host = platform::files::hostEncoded(files.dataFolder() +
                                            u"/dosdevices/c:"_s); // drive C: itself cannot be had
    }
    if (DIR* dir = ::opendir(host.constData())) {
        ::closedir(dir);
        return std::nullopt;
    }
    const int error = errno;
    struct stat st {};
    if (error == ENOENT || (error == ENOTDIR && ::stat(host.constData(), &st) != 0)) return std::nullopt;
    const QString why = error == ENOTDIR ? u"it is %1, not a folder"_s.arg(QString::fromStdString(
                                               platform::files::host::kindOf(host.toStdString())))
                                         : reason(error);
    return u"the Startup folder %1 cannot be read (%2)"_s.arg(folder, why);
}

// A target that is not there: a symbolic link to nothing, or one of a loop of links, says so.
QString missing(const platform::files::Files& files, const QString& target) {
    try {
        const QByteArray host = platform::files::hostEncoded(files.toHost(target));
        struct stat st {};
        if (::lstat(host.constData(), &st) == 0 && S_ISLNK(st.st_mode) && ::stat(host.constData(), &st) != 0)
            return u"%1 is a link that leads nowhere"_s.arg(target);
    } catch (const platform::PlatformError&) {
        // no place on a drive
    }
    return u"%1 is not there"_s.arg(target);
}

} // namespace

QStringList startStartupShortcuts(const platform::files::Files& files, platform::system::Launcher& launcher) {
    QStringList failures;
    if (const auto why = unreadableStartupFolder(files)) return {*why};
    for (const auto& shortcut : platform::shell_links::startupShortcuts(files, &failures)) {
        const Target t = findTarget(files, shortcut.link.target);
        try {
            switch (t.kind) {
            case Target::Kind::Missing:
                failures << shortcut.fileName + u": "_s + missing(files, shortcut.link.target);
                break;
            case Target::Kind::Program:
                // The arguments as the shortcut holds them, split as a command line is, never by a shell.
                launcher.startProgram(t.hostPath,
                                      platform::system::splitCommandLine(shortcut.link.arguments));
                break;
            default:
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
