#pragma once
// Where the suite's own files are: the programs that the install folder links to, and the share folder
// with the help files and the sample pictures. An installed suite has them beside the running program
// (bin/ and share/vasto-tile); a build tree has them where it builds them.

#include "platform/shell_links/startup_bridge.h"

#include <QString>

namespace common {

struct SuiteFiles {
    QString tileProgram;    // the desktop tile program, linked as Vasto1.exe .. Vasto4.exe
    QString supportProgram; // the slot editor, linked as Support.exe
    QString startupRunner;  // vasto-startup, which the log-on entry starts
    QString shareFolder;    // the help files (*.hlp) and the sample pictures (samples/)

    // The suite the running program belongs to.
    static SuiteFiles ofThisProgram();
    // The installed suite whose programs lie in binFolder.
    static SuiteFiles installedIn(const QString& binFolder);
};

// The suite's data folder on this host: its drives (C: with the install folder) and its settings.
QString dataFolder();

// The desktop's autostart entry that starts the suite's Startup runner at log-on.
platform::shell_links::AutostartEntry startupEntry();

} // namespace common
