#pragma once
// The Windows folder of this platform: a fixed place on drive C.

#include <QString>

namespace platform::system {

inline QString windowsFolder() {
    return QStringLiteral("C:\\WINDOWS");
}

} // namespace platform::system
