#pragma once
// The bitmap's info header (Windows 3.x, V4, V5, OS/2 1.x and 2.x) with its masks and colour table, its
// rows decoded, and the rows of an uncompressed bitmap read straight from its file.

#include "platform/pictures/core/rows.h"
#include "platform/pictures/core/source.h"

#include <bit>
#include <cstdint>
#include <memory>
#include <vector>

namespace platform::pictures::core {

// Bounds-checked little-endian reads: any read past the end is an invalid picture.
class Bytes {
public:
    Bytes(const void* data, std::int64_t size) : data(static_cast<const std::uint8_t*>(data)), size(size) {}

    bool has(std::int64_t offset, std::int64_t count) const {
        return offset >= 0 && count >= 0 && offset <= size - count;
    }
    std::uint8_t u8(std::int64_t off) const {
        if (!has(off, 1)) invalid();
        return data[off];
    }
    std::uint16_t u16(std::int64_t off) const {
        if (!has(off, 2)) invalid();
        return std::uint16_t(data[off] | data[off + 1] << 8);
    }
    std::uint32_t u32(std::int64_t off) const {
        if (!has(off, 4)) invalid();
        return std::uint32_t(data[off]) | std::uint32_t(data[off + 1]) << 8 |
               std::uint32_t(data[off + 2]) << 16 | std::uint32_t(data[off + 3]) << 24;
    }
    std::int32_t s32(std::int64_t off) const { return std::int32_t(u32(off)); }
    // For telling a file's kind from its first bytes, where a short header is no error: 0 past the end.
    std::uint16_t u16OrZero(std::int64_t off) const { return has(off, 2) ? u16(off) : 0; }
    std::uint32_t u32OrZero(std::int64_t off) const { return has(off, 4) ? u32(off) : 0; }

    const std::uint8_t* data;
    std::int64_t size;
};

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
