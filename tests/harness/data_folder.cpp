/*
 * Backs a test's Windows-style drives with a temporary host directory, which also holds the path
 * for its settings database.
 */
#include "tests/harness/data_folder.h"

#include "platform/core/error.h"

using namespace Qt::StringLiterals;

namespace harness {

TempDataFolder::TempDataFolder() {
    // Checked first because the Files object below is built on this directory's path.
    if (!dir_.isValid()) throw platform::PlatformError(platform::err::PathFileAccess, dir_.errorString());
    files_ = std::make_unique<platform::files::Files>(dir_.path());
    files_->makeFolder(u"C:\\VASTO"_s);
    files_->chDir(u"C:\\VASTO"_s);
}

QString TempDataFolder::path() const {
    return dir_.path();
}

QString TempDataFolder::settingsPath() const {
    return dir_.path() + u"/settings.db"_s;
}

QString TempDataFolder::hostPath(const QString& windowsPath) const {
    return files_->toHost(windowsPath);
}

} // namespace harness
