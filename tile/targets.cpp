#include "tile/targets.h"

#include "platform/core/error.h"

#include <QFile>
#include <QFileInfo>

namespace tile {

namespace {

// A file this user may run that the host starts as a program: a binary or a script. A document
// that merely carries the permission (as every file of a FAT drive does) is still a document.
bool isHostProgram(const QString& hostPath) {
    const QFileInfo info(hostPath);
    if (!info.isFile() || !info.isExecutable()) return false;
    QFile file(hostPath);
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QByteArray start = file.read(4);
    return start == QByteArray::fromHex("7f454c46") /* ELF */ || start.startsWith("#!");
}

} // namespace

Target findTarget(const platform::files::Files& files, const QString& windowsPath) {
    Target t;
    if (windowsPath.trimmed().isEmpty()) return t;
    try {
        if (files.folderExists(windowsPath)) {
            t.kind = Target::Kind::Folder;
        } else if (files.fileExists(windowsPath)) {
            const QString name = QString(windowsPath)
                                     .replace(QLatin1Char('/'), QLatin1Char('\\'))
                                     .section(QLatin1Char('\\'), -1);
            const QString extension =
                name.contains(QLatin1Char('.')) ? name.section(QLatin1Char('.'), -1).toUpper() : QString();
            t.kind = extension == QLatin1String("EXE") || isHostProgram(files.toHost(windowsPath))
                         ? Target::Kind::Program
                     : extension == QLatin1String("HLP") ? Target::Kind::Help
                                                         : Target::Kind::Document;
        } else {
            return t;
        }
        t.hostPath = files.toHost(windowsPath);
    } catch (const platform::PlatformError&) {
        t = {}; // a path that names no place on a drive
    }
    return t;
}

} // namespace tile
