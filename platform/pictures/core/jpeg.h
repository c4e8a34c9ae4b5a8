#pragma once
// JPEG rows straight from libjpeg, and the walk over the markers in front of a JPEG's first scan.

#include "platform/pictures/core/rows.h"
#include "platform/pictures/core/source.h"

#include <cstdint>
#include <memory>
#include <utility>

namespace platform::pictures::core {

// Walks the markers in front of a JPEG's first scan, from just after its start marker: where the scan's
// marker is, or -1 when the markers do not follow one another. `read4(pos, bytes)` gives the four bytes at
// pos, or false past the end.
template <typename Read4> std::int64_t firstScanMarker(Read4 read4) {
    std::int64_t pos = 2;
    std::uint8_t m[4];
    while (read4(pos, m)) {
        if (m[0] != 0xFF) return -1;
        const std::uint8_t marker = m[1];
        if (marker == 0xFF) {
            ++pos;
            continue;
        }
        if (marker == 0xDA) return pos; // start of scan: entropy data follows
        if (marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {
            pos += 2;
            continue;
        }
        pos += 2 + (std::int64_t(m[2]) << 8 | m[3]); // lengths are big-endian
    }
    return -1;
}

// Where a JPEG's first scan starts (counted from the source's current position, to which it goes back); -1
// when the markers in front of it do not follow one another, which makes the file damaged.
std::int64_t jpegFirstScan(Source& source);

// A JPEG's width and height from its header alone, read from the source's current position.
std::pair<int, int> jpegHeaderSize(Source& source);

// The rows of a JPEG decoded by libjpeg at the smallest of 1/2, 1/4 and 1/8 that still leaves at least
// `least` pixels each way (else at full size), read from the source a block at a time; nullptr for one that
// only the whole-picture decoder reads (CMYK). The source must outlive the rows. Like the whole-picture
// decoder, it calls a file damaged unless an end marker follows its first scan.
std::unique_ptr<Rows> openJpegRows(Source& source, int least);

} // namespace platform::pictures::core
