#pragma once
// picsmith-batch's one command-line grammar and its one check of an output, without Qt: the tool's own path
// (main.cpp) and its Qt part (full.cpp) both take a command's words and its targets through here, so that a
// rule holds for both.

#include "platform/files/host/atomic_write.h"
#include "platform/pictures/core/area_average.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace batch {

struct Options {
    std::vector<std::string> files;
    std::optional<std::string> outDir;
    std::optional<std::uint32_t> mask, background; // classic colour values
    std::optional<std::pair<int, int>> size;       // --size W x H
    std::vector<int> sizes;                        // empty: the suite's one 32 x 32 icon
    platform::pictures::core::Shape shape = platform::pictures::core::Shape::Stretch;
    bool display = false;
    bool force = false;
    bool recursive = false;
};

// A colour's name as a classic colour value; nothing for a name that is none.
using ColourNamed = std::optional<std::uint32_t> (*)(const std::string& name);

// Splits the words after the command into files and options; the error text, or nothing. Without
// `named`, a colour given by name is such an error.
std::optional<std::string> parse(const std::vector<std::string>& words, Options& o, ColourNamed named);

// What the icon command refuses before any work, as a usage error (the options that do not go together,
// IN and OUT); nothing when it may go on.
std::optional<std::string> iconUsage(const Options& o);

inline const std::string standardStream = "-";

// An icon's name ends in .ico (in any case), as Picsmith names its icons.
bool namedAsIcon(const std::string& out);

// Why `out` is not to be written, or nothing: a folder, a folder that does not exist, a name that exists
// without `force`, anything but a regular file (a named pipe, a device, even through a symbolic link) with
// it, and a file the user may not write.
std::optional<std::string> checkTarget(const std::string& out, bool force);

// Why a write of `out` did not happen, in the words of writeTarget; nothing when it did.
std::optional<std::string> whyNotWritten(const std::string& out,
                                         const platform::files::host::Written& written);

// Writes `out` whole, replacing it only with `force`; the line that says why it was not, or nothing. Two
// runs writing one name at once: without `force`, one makes it and the other says it exists.
std::optional<std::string> writeTarget(const std::string& out, const void* bytes, std::size_t size,
                                       bool force, platform::files::host::Sync sync);

} // namespace batch
