/*
 * Works out from a Windows path how the thing it names is opened, and what a drop on it starts.
 * findTarget looks at what exists first and at the name's extension second, and pairs the kind
 * with a host path. launchForDrop builds on it, asking again for a shortcut's own target. Neither
 * starts anything; the caller acts on the answer.
 */
#include "tile/targets.h"

#include "platform/core/error.h"
#include "platform/shell_links/link_file.h"
#include "platform/system/command_split.h"

namespace tile {

using namespace Qt::StringLiterals;

Target findTarget(const platform::files::Files& files, const QString& windowsPath) {
    Target t;
    if (windowsPath.trimmed().isEmpty()) return t;
    try {
        if (files.folderExists(windowsPath)) {
            t.kind = Target::Kind::Folder;
        } else if (files.fileExists(windowsPath)) {
            // The dot is sought in the last component alone: C:\v1.exe\notes has no extension, so
            // it is a Document unless isHostProgram accepts it.
            const QString name = QString(windowsPath)
                                     .replace(QLatin1Char('/'), QLatin1Char('\\'))
                                     .section(QLatin1Char('\\'), -1);
            const QString extension =
                name.contains(QLatin1Char('.')) ? name.section(QLatin1Char('.'), -1).toUpper() : QString();
            t.kind = extension == QLatin1String("EXE") || files.isHostProgram(windowsPath)
                         ? Target::Kind::Program
                     : extension == QLatin1String("HLP") ? Target::Kind::Help
                                                         : Target::Kind::Document;
        } else {
            return t;
        }
        t.hostPath = files.toHost(windowsPath);
    } catch (const platform::PlatformError&) {
        // The kind is already set when toHost throws; without this reset it would go out with an
        // empty host path.
        t = {}; // a path that names no place on a drive
    }
    return t;
}

std::optional<DropLaunch> launchForDrop(const platform::files::Files& files, const QString& windowsPath,
                                        const QStringList& dropped) {
    Target t = findTarget(files, windowsPath);
    QStringList arguments;
    if (t.kind == Target::Kind::Document && windowsPath.trimmed().endsWith(u".lnk"_s, Qt::CaseInsensitive)) {
        QString fault;
        const auto link = platform::shell_links::readShellLinkFile(t.hostPath, &fault);
        if (!link) return std::nullopt;
        // One link is followed, not a chain: a shortcut to another shortcut is not read further.
        t = findTarget(files, link->target);
        // Split as a command line is, never by a shell.
        arguments = platform::system::splitCommandLine(link->arguments);
    }
    if (t.kind != Target::Kind::Program) return std::nullopt;
    return DropLaunch{t.hostPath, arguments + dropped};
}

} // namespace tile
