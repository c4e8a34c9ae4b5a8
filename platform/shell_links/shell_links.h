#pragma once
// The shortcut library: program groups under C:\WINDOWS\Start Menu\Programs and the shortcut files
// NAME.lnk in them. The group "startup", in any case, is the Startup folder. Every routine answers 0
// for a failure and non-zero for success, and never throws: callers may ignore the result.

#include "platform/files/files.h"

#include <QString>
#include <cstdint>

namespace platform::shell_links {

class ShellLinks {
public:
    explicit ShellLinks(files::Files& files) : files_(files) {}

    int32_t fCreateShellFolder(const QString& group);
    int32_t fCreateShellLink(const QString& group, const QString& linkName, const QString& target,
                             const QString& arguments);
    int32_t fRemoveShellLink(const QString& group, const QString& linkName);

    // The Windows path of a group's folder.
    static QString groupFolder(const QString& group);

private:
    files::Files& files_;
};

} // namespace platform::shell_links
