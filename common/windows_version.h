#pragma once

#include <QString>
#include <QtGlobal>

namespace common {

// The Windows version as text with two decimals: "4.00", "4.10", "3.10".
QString WindowsVersion();
QString WindowsVersion(quint32 versionNumber);

} // namespace common
