#pragma once
// The Startup folder at log-on. The desktop starts what its autostart folder names, not what lies in
// C:\WINDOWS\Start Menu\Programs\StartUp, so one autostart entry bridges the two: it starts the
// Startup runner, which starts the target of every shortcut in the Startup folder. The entry is there
// exactly while the folder holds a shortcut, so nothing starts at log-on that nobody asked for.

#include "platform/files/files.h"
#include "platform/shell_links/link_file.h"

#include <QString>
#include <vector>

namespace platform::shell_links {

// A shortcut in the Startup folder: its file name and what it starts.
struct StartupShortcut {
    QString fileName; // "Vasto1.exe.lnk"
    ShellLink link;
};

// Every shortcut file in the Startup folder whose target can be read, in name order. Each other entry
// named like a shortcut (damaged, too large, a folder, a pipe) is passed over, and named in `refused`
// with what is wrong with it: "Big.lnk is too large for a shortcut: ...".
std::vector<StartupShortcut> startupShortcuts(const files::Files& files, QStringList* refused = nullptr);

// What the desktop's list of startup applications shows of the entry, and its file name there.
struct AutostartEntry {
    QString fileName; // "program-startup.desktop"
    QString name;
    QString comment;
};

class StartupBridge {
public:
    // autostartFolder: the host folder of the desktop's autostart entries. runner: the host path of
    // the Startup runner, which the entry starts with the data folder as its one argument.
    StartupBridge(AutostartEntry entry, QString autostartFolder, QString runner);

    // $XDG_CONFIG_HOME/autostart, or ~/.config/autostart when that is not set.
    static QString defaultAutostartFolder();
    QString entryFile() const;
    QString runner() const { return runner_; }

    // The entry's text for the Startup folder of this data folder.
    QString entryText(const QString& dataFolder) const;
    // Writes the entry (when it differs) while the Startup folder holds a shortcut, removes it when it
    // holds none. An entry that the user has switched off (Hidden=true, or
    // X-GNOME-Autostart-enabled=false) is left as it is while there is a shortcut to start. PlatformError 75
    // when the entry cannot be written or removed, or the paths cannot be written into one.
    void sync(const files::Files& files) const;
    // Writes the entry again (as sync does) when the runner that it names is gone, as after the
    // programs were moved; an entry whose runner is there is left as it is.
    void repair(const files::Files& files) const;

private:
    AutostartEntry entry_;
    QString folder_;
    QString runner_;
};

} // namespace platform::shell_links
