#pragma once
// The Windows folder of this platform: a fixed place on drive C.

#include <QString>

namespace platform::system {

using namespace Qt::StringLiterals;

inline QString windowsFolder() {
    return u"C:\\WINDOWS"_s;
}

} // namespace platform::system
