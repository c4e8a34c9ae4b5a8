#pragma once
// The system's version number: lowest byte the major version, next byte the minor version.

#include <QtGlobal>

namespace platform::system {

quint32 systemVersionNumber(); // 4 (4.00) unless a test set another
void setSystemVersionNumberForTests(quint32 number);

} // namespace platform::system
