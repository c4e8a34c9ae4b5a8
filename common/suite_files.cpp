/*
 * Works out where the suite's programs, share folder and data folder are. The running program's
 * own folder decides between an installed suite, whose paths are derived from that folder, and a
 * build tree, whose paths are fixed when compiling.
 */
#include "common/suite_files.h"

#include "platform/files/files.h"
#include "platform/files/host_paths.h"

#include <QCoreApplication>
#include <QDir>

using namespace Qt::StringLiterals;

namespace common {

QString dataFolder() {
    return platform::files::Files::defaultDataFolder(u"vasto-tile"_s);
}

platform::shell_links::AutostartEntry startupEntry() {
    return {u"vasto-tile-startup.desktop"_s, u"VASTO-TILE Startup folder"_s,
            u"Starts the shortcuts of the VASTO-TILE Startup folder at log-on"_s};
}

SuiteFiles SuiteFiles::installedIn(const QString& binFolder) {
    const QDir bin(binFolder);
    // The share path is given relative to the program folder at compile time; cleanPath folds any
    // ".." in the joined path.
    return {bin.filePath(u"vasto-tile"_s), bin.filePath(u"vasto-support"_s), bin.filePath(u"vasto-startup"_s),
            QDir::cleanPath(bin.filePath(QStringLiteral(VASTO_SHARE_FROM_BIN)))};
}

SuiteFiles SuiteFiles::ofThisProgram() {
    // Installed programs lie side by side under their installed names; in the build tree each program
    // has a folder of its own.
    const QString bin = QCoreApplication::applicationDirPath();
    // Both must be there: in a build tree a program's folder holds just its own.
    if (platform::files::isHostExecutable(bin + u"/vasto-tile"_s) &&
        platform::files::isHostExecutable(bin + u"/vasto-support"_s))
        return installedIn(bin);
    return {QStringLiteral(VASTO_BUILT_TILE), QStringLiteral(VASTO_BUILT_SUPPORT),
            QStringLiteral(VASTO_BUILT_STARTUP), QStringLiteral(VASTO_BUILT_SHARE)};
}

} // namespace common
