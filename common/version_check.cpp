/*
 * Ends the program, after a message, when the Windows version is below 4.
 */
#include "common/version_check.h"

#include "common/windows_version.h"

using namespace Qt::StringLiterals;

namespace common {

void endIfOlderThanWindows95(platform::forms::Desktop& desktop) {
    // "4.00" reads as 4 and passes; "3.10" reads as 3.1 and does not.
    if (WindowsVersion().toDouble() >= 4) return;
    desktop.msgBox(u"You cannot run this in Windows 3.11. It is designed for Windows95 only!"_s,
                   platform::forms::mb::OkOnly, u"Sorry about that!"_s);
    desktop.endProgram();
}

} // namespace common
