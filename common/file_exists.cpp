/*
 * Hands the test to Files and adds no rule of its own.
 */
#include "common/file_exists.h"

#include "platform/files/files.h"

namespace common {

bool FileExists(const platform::files::Files& files, const QString& path) {
    return files.fileExists(path);
}

} // namespace common
