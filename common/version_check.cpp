#include "common/version_check.h"

#include "common/windows_version.h"

namespace common {

void EndIfOlderThanWindows95(platform::forms::Desktop& desktop) {
    if (WindowsVersion().toDouble() >= 4) return;
    desktop.msgBox(QStringLiteral("You cannot run this in Windows 3.11. It is designed for Windows95 only!"),
                   platform::forms::mb::OkOnly, QStringLiteral("Sorry about that!"));
    desktop.endProgram();
}

} // namespace common
