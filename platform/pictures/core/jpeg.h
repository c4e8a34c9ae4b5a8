#pragma once
// JPEG rows straight from libjpeg, and the walk over the markers in front of a JPEG's first scan.

#include "platform/pictures/core/bytes.h"
#include "platform/pictures/core/rows.h"
#include "platform/pictures/core/source.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

namespace platform::pictures::core {

// Walks the markers in front of a JPEG's first scan, from just after its start marker: where the scan's
// marker is, or -1 when the markers do not follow one another. `read4(pos, bytes)` gives the four bytes at
// pos, or false past the end. `segment(marker, pos, length)` is told of every marker with a length of at
// least 2 before the scan (its length counts the two length bytes; its data starts at pos + 4).
template <typename Read4, typename Segment> std::int64_t firstScanMarker(Read4 read4, Segment segment) {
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
        const int length = Bytes(m, 4).u16be(2); // lengths are big-endian
        if (length >= 2) segment(marker, pos, length);
        pos += 2 + length;
    }
    return -1;
}

template <typename Read4> std::int64_t firstScanMarker(Read4 read4) {
    return firstScanMarker(read4, [](std::uint8_t, std::int64_t, int) {});
}

// The most scans a JPEG may have. Real encoders write a few dozen at most (libjpeg's own progressive script
// writes 10 for a colour picture), while every scan, even an empty one, costs a pass over the whole picture:
// a few kilobytes of empty scans in a large picture would otherwise cost minutes.
inline constexpr int maxJpegScans = 500;
// What a JPEG of more scans than that is told with, on every path that reads JPEG.
std::string tooManyScansText();

// How a picture's stored rows are turned to show it upright: its Exif orientation, 1 to 8 (1: as stored).
// `tiff` is the TIFF structure of an Exif block (from its "II" or "MM"); anything damaged or missing is 1.
int exifOrientation(const std::uint8_t* tiff, std::size_t size);

// Whether an orientation turns the picture a quarter, so that its width and height trade places.
constexpr bool orientationTransposes(int orientation) {
    return orientation >= 5 && orientation <= 8;
}

// Where a JPEG's first scan starts (counted from the source's current position, to which it goes back); -1
// when the markers in front of it do not follow one another, which makes the file damaged.
std::int64_t jpegFirstScan(Source& source);

// A JPEG's width and height as it is shown (its Exif orientation applied) from its header alone, read from
// the source's current position.
std::pair<int, int> jpegHeaderSize(Source& source);

// The rows of a JPEG as it is shown: upright by its Exif orientation and in sRGB (converted from the colour
// profile it carries, if any), decoded by libjpeg at the smallest of 1/2, 1/4 and 1/8 that still leaves at
// least `least` pixels each way (else at full size), read from the source a block at a time; nullptr for
// one that only the whole-picture decoder reads (CMYK). The source must outlive the rows. Like the
// whole-picture decoder, it calls a file damaged unless an end marker follows its first scan, and refuses
// one of more than maxJpegScans scans, saying so, before it decodes any.
std::unique_ptr<Rows> openJpegRows(Source& source, int least);

} // namespace platform::pictures::core
