#pragma once
// Files written whole or not at all, and put on the disk when the caller says.

#include "platform/files/host/atomic_write.h"

#include <string>
#include <vector>

namespace platform::pictures::core {

// When a file written is on the disk.
enum class Durability {
    Synced, // the file, then its name in its folder, before the write returns
    Later,  // the file before it is named; its folder when the files are synced together (see syncWritten)
};

// Writes the bytes through the suite's one atomic writer (platform/files/host/atomic_write.h): the target is
// always either the old file or the whole new one; only a regular file is replaced, and only when told (a
// symbolic link stays, the file it leads to replaced), keeping its mode and, where the process may, its
// owner. Failure Unwritable, its text the reason, when it is not written (nothing is left behind).
void writeAtomically(const std::string& path, const unsigned char* bytes, std::size_t size,
                     Durability durability, files::host::Replace replace = files::host::Replace::Yes);

// Puts on the disk files written with Durability::Later, and their names in their folders: the end of many
// writes, one sync for each file and folder once they are all written, when the first of them has already
// carried most of the others' data to the disk. Failure Unwritable when any fails.
void syncWritten(const std::vector<std::string>& files);

} // namespace platform::pictures::core
