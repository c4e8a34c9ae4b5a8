#pragma once
// What a VASTO-TILE or a Startup shortcut opens, found from its Windows path.

#include "platform/files/files.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace tile {

struct Target {
    enum class Kind {
        Missing,  // nothing there (or no path at all)
        Folder,   // opened in the file manager
        Program,  // an EXE file, or a host program of any name, started by path
        Help,     // an HLP file, shown in the help window
        Document, // any other file, opened in the desktop's program for it
    };
    Kind kind = Kind::Missing;
    QString hostPath;
};

Target findTarget(const platform::files::Files& files, const QString& windowsPath);

// What files dropped on a tile start, as a Windows desktop shortcut does: the target when it is a
// program, or the program of a shortcut (.lnk) to one, the shortcut's arguments first and then each
// dropped file as its own argument. Nothing for any other target (a folder or document takes no drop).
struct DropLaunch {
    QString hostPath;
    QStringList arguments;
};
std::optional<DropLaunch> launchForDrop(const platform::files::Files& files, const QString& windowsPath,
                                        const QStringList& dropped);

} // namespace tile
