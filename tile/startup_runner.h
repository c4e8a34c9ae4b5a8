#pragma once
// What the log-on bridge's entry starts: the target of every shortcut in the Startup folder.

#include "platform/files/files.h"
#include "platform/system/launcher.h"

#include <QStringList>

namespace tile {

// Starts, in name order, what each shortcut of the Startup folder points at: a program by path with
// the shortcut's arguments, a folder or document with the desktop's opener. One shortcut that fails
// does not keep the others from starting; the answer holds a line for each that failed, and for each
// file in the folder that is no shortcut that can be read. A Startup folder that is there but cannot be
// listed (no permission, a named pipe, a loop of links) is the one line; none at all is no failure.
QStringList startStartupShortcuts(const platform::files::Files& files, platform::system::Launcher& launcher);

} // namespace tile
