#pragma once
// The shortcut library: program groups under C:\WINDOWS\Start Menu\Programs and the shortcut files
// NAME.lnk in them. The group "startup", in any case, is the Startup folder. Every routine answers 0
// for a failure and non-zero for success, and never throws: callers may ignore the result.

#include "platform/files/files.h"
#include "platform/shell_links/startup_bridge.h"

#include <QString>
#include <cstdint>
#include <optional>

namespace platform::shell_links {

class ShellLinks {
public:
    // bridge: what makes the Startup folder's shortcuts start at log-on; without one (as in tests)
    // the Startup folder is only a folder.
    explicit ShellLinks(files::Files& files, std::optional<StartupBridge> bridge = {})
        : files_(files), bridge_(std::move(bridge)) {}

    int32_t fCreateShellFolder(const QString& group);
    int32_t fCreateShellLink(const QString& group, const QString& linkName, const QString& target,
                             const QString& arguments);
    int32_t fRemoveShellLink(const QString& group, const QString& linkName);
    // Brings the log-on bridge in step with the Startup folder after shortcuts were copied into it or
    // taken out by other means than the routines above (which do it themselves): its entry is there
    // exactly while the folder holds a shortcut. Answers 1 without a bridge.
    int32_t syncStartup();

    // The Windows path of a group's folder.
    static QString groupFolder(const QString& group);

private:
    files::Files& files_;
    std::optional<StartupBridge> bridge_;
};

} // namespace platform::shell_links
