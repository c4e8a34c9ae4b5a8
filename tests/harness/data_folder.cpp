#include "tests/harness/data_folder.h"

#include "platform/core/error.h"

namespace harness {

TempDataFolder::TempDataFolder() {
    if (!dir_.isValid()) throw platform::PlatformError(platform::err::PathFileAccess, dir_.errorString());
    files_ = std::make_unique<platform::files::Files>(dir_.path());
    files_->makeFolder(QStringLiteral("C:\\VASTO"));
    files_->chDir(QStringLiteral("C:\\VASTO"));
}

QString TempDataFolder::path() const {
    return dir_.path();
}

QString TempDataFolder::settingsPath() const {
    return dir_.path() + QStringLiteral("/settings.db");
}

QString TempDataFolder::hostPath(const QString& windowsPath) const {
    return files_->toHost(windowsPath);
}

} // namespace harness
