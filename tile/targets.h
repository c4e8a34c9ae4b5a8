#pragma once
// What a VASTO-TILE or a Startup shortcut opens, found from its Windows path.

#include "platform/files/files.h"

#include <QString>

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

} // namespace tile
