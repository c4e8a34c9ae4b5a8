#pragma once
// The bitmap's info header (Windows 3.x, V4, V5, OS/2 1.x and 2.x) with its masks and colour table, its
// rows decoded, and the rows of an uncompressed bitmap read straight from its file.

#include "platform/pictures/core/bytes.h"
#include "platform/pictures/core/rows.h"
#include "platform/pictures/core/source.h"

#include <bit>
#include <cstdint>
#include <memory>
#include <vector>

namespace platform::pictures::core {

enum Compression : std::uint32_t { Rgb888 = 0, Rle8 = 1, Rle4 = 2, BitFields = 3, AlphaBitFields = 6 };

// One colour channel given by a bit mask, scaled to 0..255.
struct Channel {
    std::uint32_t mask = 0;
    int shift = 0;
    std::uint32_t max = 0;

    explicit Channel(std::uint32_t m = 0) : mask(m) {
        if (mask) {
            shift = std::countr_zero(mask);
            max = mask >> shift;
        }
    }
    std::uint32_t value(std::uint32_t px) const {
        return max ? std::uint32_t(std::uint64_t((px & mask) >> shift) * 255 / max) : 0;
    }
};

struct DibHeader {
    std::int64_t width = 0;
    std::int64_t height = 0; // rows stored (for an icon, the colour part only)
    bool topDown = false;
    int bpp = 0;
    std::uint32_t compression = Rgb888;
    std::uint32_t sizeImage = 0;
    Channel red, green, blue, alpha;
    std::vector<Rgb> palette;
    std::int64_t end = 0; // first byte after the header, masks and colour table

    bool runLength() const { return compression == Rle4 || compression == Rle8; }
};

// Reads the info header at `off` with its masks and colour table; `icon`: an icon's, whose height counts its
// mask too. Invalid for a damaged header, TooLarge beyond the limits.
DibHeader readDibHeader(const Bytes& b, std::int64_t off, bool icon);

std::int64_t strideOf(std::int64_t width, int bpp);

// Where the pixels of a bitmap start: the file header's offset, unless that points into the header or past
// the end of the file.
std::int64_t pixelStart(const DibHeader& h, std::int64_t pixelOff, std::int64_t fileSize);

// One stored row of uncompressed pixels. `rawAlpha`: the fourth byte of a 32-bit pixel is alpha (icons); in a
// plain bitmap it is unused. Returns whether any pixel came out with a non-zero alpha.
bool decodeRow(const DibHeader& h, const std::uint8_t* src, Rgb* dst, bool rawAlpha);

// The rows of a BMP file read straight from `source` (from its current position), in the order they are
// stored; nullptr for one whose rows are not all the same and must be decoded whole (RLE, an alpha channel).
// The source must outlive the rows.
std::unique_ptr<Rows> openBmpRows(Source& source);

} // namespace platform::pictures::core
