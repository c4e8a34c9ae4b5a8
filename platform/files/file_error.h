#pragma once
// Turning a host failure into the classic error number, for every platform piece that touches files.

#include "platform/core/error.h"

#include <QString>

namespace platform::files {

// The number for a failed open or stat of hostPath, judged from what is there now:
// 76 when its folder does not exist, 53 when the entry itself is missing, 75 otherwise.
int errorNumberForPath(const QString& hostPath);

// The number for an errno value: ENOENT 53, ENOTDIR/ENAMETOOLONG 76, no device 68, else 75.
int errorNumberForErrno(int errnoValue);

// A PlatformError with the classic text of number.
PlatformError fileError(int number);

} // namespace platform::files
