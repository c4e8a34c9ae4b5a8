#pragma once

#include <QString>

namespace platform::files {
class Files;
}

namespace common {

// True when path names a file that can be opened for reading; every failure is false.
bool FileExists(const platform::files::Files& files, const QString& path);

} // namespace common
