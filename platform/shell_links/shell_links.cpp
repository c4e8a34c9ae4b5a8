/*
 * Makes program group folders and writes or removes the shortcuts in them, answering 1 or 0. The
 * work of each routine runs inside answer, which turns a thrown standard exception into 0. Names
 * are checked before a path is built from them, and a change in the startup group is followed by
 * syncStartup, so that the log-on entry keeps up with the folder.
 */
#include "platform/shell_links/shell_links.h"

#include "platform/shell_links/link_file.h"
#include "platform/system/windows_folder.h"

#include <exception>

namespace platform::shell_links {

namespace {

// One name inside a folder: never a way out of the group's folder.
bool isPlainName(const QString& name) {
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           files::Files::isWindowsName(name);
}

bool isStartup(const QString& group) {
    return group.compare(QLatin1String("startup"), Qt::CaseInsensitive) == 0;
}

QString linkPath(const QString& group, const QString& linkName) {
    return ShellLinks::groupFolder(group) + QLatin1Char('\\') + linkName + QLatin1String(".lnk");
}

// Runs one routine's work; a failure of any kind is the answer 0.
template <typename Fn> int32_t answer(Fn&& work) {
    try {
        return work() ? 1 : 0;
    } catch (const std::exception&) {
        return 0;
    }
}

} // namespace

// Joins the group on unchecked, so a name from a caller has to pass isPlainName first.
QString ShellLinks::groupFolder(const QString& group) {
    const QString programs = system::windowsFolder() + QLatin1String("\\Start Menu\\Programs\\");
    if (isStartup(group)) return programs + QLatin1String("StartUp");
    return programs + group;
}

int32_t ShellLinks::fCreateShellFolder(const QString& group) {
    return answer([&] {
        if (!isPlainName(group)) return false;
        // A folder that is already there counts as success.
        if (!files_.folderExists(groupFolder(group))) files_.makeFolder(groupFolder(group));
        return true;
    });
}

int32_t ShellLinks::fCreateShellLink(const QString& group, const QString& linkName, const QString& target,
                                     const QString& arguments) {
    return answer([&] {
        if (!isPlainName(group) || !isPlainName(linkName) || !files_.folderExists(groupFolder(group)))
            return false;
        const std::optional<QByteArray> bytes = encodeShellLink(target, arguments);
        if (!bytes) return false;
        files_.writeAtomic(linkPath(group, linkName), *bytes);
        // The answer is dropped on purpose of the order: the shortcut is already written, so a
        // failing bridge does not turn the result into 0.
        if (isStartup(group)) syncStartup();
        return true;
    });
}

int32_t ShellLinks::fRemoveShellLink(const QString& group, const QString& linkName) {
    return answer([&] {
        if (!isPlainName(group) || !isPlainName(linkName)) return false;
        const QString path = linkPath(group, linkName);
        // Removing a shortcut that does not exist answers 0.
        if (!files_.fileExists(path)) return false;
        files_.removeFile(path);
        if (isStartup(group)) syncStartup();
        return true;
    });
}

int32_t ShellLinks::syncStartup() {
    return answer([&] {
        if (bridge_) bridge_->sync(files_);
        return true;
    });
}

} // namespace platform::shell_links
