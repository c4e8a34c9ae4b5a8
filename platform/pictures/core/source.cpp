/*
 * Reads with pread at a position kept in the object, leaving the descriptor's own offset alone.
 */
#include "platform/pictures/core/source.h"

#include <unistd.h>

#include <cerrno>

namespace platform::pictures::core {

std::int64_t FileSource::read(void* into, std::int64_t count) {
    for (;;) {
        const ssize_t got = ::pread(fd_, into, std::size_t(count), off_t(position_));
        if (got < 0 && errno == EINTR) continue;
        if (got > 0) position_ += got;
        return got;
    }
}

bool FileSource::seek(std::int64_t position) {
    if (position < 0) return false;
    // Not checked against the size: a read past the end gives 0.
    position_ = position;
    return true;
}

} // namespace platform::pictures::core
