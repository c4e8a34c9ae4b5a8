#include "common/windows_version.h"

#include "platform/system/version.h"

namespace common {

QString WindowsVersion() {
    return WindowsVersion(platform::system::systemVersionNumber());
}

QString WindowsVersion(quint32 versionNumber) {
    const quint32 major = versionNumber & 0xFF;
    const quint32 minor = (versionNumber >> 8) & 0xFF;
    // "Fixed": major + minor / 100 with exactly two decimals.
    return QString::number(major + minor / 100.0, 'f', 2);
}

} // namespace common
