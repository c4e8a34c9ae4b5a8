/*
 * Picks an error number either by looking at the path after a failure or from errno, and wraps it
 * with its standard text.
 */
#include "platform/files/file_error.h"

#include <QFileInfo>
#include <cerrno>

namespace platform::files {

int errorNumberForPath(const QString& hostPath) {
    const QFileInfo info(hostPath);
    if (!QFileInfo(info.absolutePath()).isDir()) return err::PathNotFound;
    // exists() follows links, so a dangling link is caught by isSymLink() and gives 75, not 53.
    if (!info.exists() && !info.isSymLink()) return err::FileNotFound;
    return err::PathFileAccess;
}

int errorNumberForErrno(int errnoValue) {
    switch (errnoValue) {
    case ENOENT:
        return err::FileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
        return err::PathNotFound;
    case ENODEV:
    case ENXIO:
    case ENOMEDIUM:
        return err::DeviceUnavailable;
    default:
        return err::PathFileAccess;
    }
}

PlatformError fileError(int number) {
    return PlatformError(number, standardErrorText(number));
}

} // namespace platform::files
