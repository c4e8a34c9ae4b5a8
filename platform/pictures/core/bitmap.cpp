#include "platform/pictures/core/bitmap.h"

#include <algorithm>

namespace platform::pictures::core {

// Reads the info header at `off` (Windows 3.x, V4, V5, OS/2 1.x and 2.x) with its masks and colour table.
DibHeader readDibHeader(const Bytes& b, std::int64_t off, bool icon) {
    DibHeader h;
    const std::uint32_t headerSize = b.u32(off);
    if (!b.has(off, headerSize)) invalid();
    const bool core = headerSize == 12;
    if (core) {
        h.width = b.u16(off + 4);
        h.height = b.u16(off + 6);
        h.bpp = b.u16(off + 10);
    } else if (headerSize >= 16 && headerSize <= 124) {
        h.width = b.s32(off + 4);
        const int64_t height = b.s32(off + 8);
        h.bpp = b.u16(off + 14);
        h.compression = headerSize >= 20 ? b.u32(off + 16) : Rgb888;
        h.sizeImage = headerSize >= 24 ? b.u32(off + 20) : 0;
        h.topDown = height < 0;
        h.height = height < 0 ? -height : height;
        // OS/2 2.x headers (16 to 64 bytes, other than the Windows sizes) use 3 and 4 for Huffman and RLE24.
        const bool os2 = headerSize != 40 && headerSize != 52 && headerSize != 56 && headerSize < 108;
        if (os2 && h.compression > Rle4) invalid();
    } else {
        invalid();
    }
    if (icon) {
        if (h.topDown) invalid();
        h.height /= 2;
    }
    checkPictureSize(h.width, h.height);

    const std::uint32_t c = h.compression;
    const bool fields = c == BitFields || c == AlphaBitFields;
    switch (h.bpp) {
    case 1:
    case 24:
        if (c != Rgb888) invalid();
        break;
    case 4:
        if (c != Rgb888 && c != Rle4) invalid();
        break;
    case 8:
        if (c != Rgb888 && c != Rle8) invalid();
        break;
    case 16:
    case 32:
        if (c != Rgb888 && !fields) invalid();
        break;
    default:
        invalid();
    }
    if ((c == Rle4 || c == Rle8) && (h.topDown || icon)) invalid();

    h.end = off + headerSize;
    if (h.bpp == 16) {
        h.red = Channel(0x7C00);
        h.green = Channel(0x03E0);
        h.blue = Channel(0x001F);
    } else if (h.bpp == 32) {
        h.red = Channel(0xFF0000);
        h.green = Channel(0xFF00);
        h.blue = Channel(0xFF);
    }
    if (fields) {
        // The masks sit inside a V2+ header, or follow a 40-byte one.
        const std::int64_t at = headerSize >= 52 ? off + 40 : h.end;
        h.red = Channel(b.u32(at));
        h.green = Channel(b.u32(at + 4));
        h.blue = Channel(b.u32(at + 8));
        const bool withAlpha = c == AlphaBitFields || headerSize >= 56;
        if (withAlpha) h.alpha = Channel(b.u32(at + 12));
        if (headerSize < 52) h.end += withAlpha ? 16 : 12;
    }

    if (h.bpp <= 8) {
        const std::uint32_t used = core || headerSize < 36 ? 0 : b.u32(off + 32);
        const std::int64_t count = used == 0 || used > (1u << h.bpp) ? (1 << h.bpp) : used;
        const int entry = core ? 3 : 4;
        if (!b.has(h.end, count * entry)) invalid();
        h.palette.resize(1u << h.bpp, rgba(0, 0, 0));
        for (std::int64_t i = 0; i < count; ++i) {
            const std::int64_t at = h.end + i * entry;
            h.palette[i] = rgba(b.data[at + 2], b.data[at + 1], b.data[at]);
        }
        h.end += count * entry;
    }
    return h;
}

std::int64_t strideOf(std::int64_t width, int bpp) {
    return (width * bpp + 31) / 32 * 4;
}

// One stored row of uncompressed pixels. `rawAlpha`: the fourth byte of a 32-bit pixel is alpha (icons); in a
// plain bitmap it is unused. Returns whether any pixel came out with a non-zero alpha.
bool decodeRow(const DibHeader& h, const std::uint8_t* src, Rgb* dst, bool rawAlpha) {
    // One loop for each depth: the depth is the same all along the row.
    switch (h.bpp) {
    case 1:
        for (std::int64_t x = 0; x < h.width; ++x)
            dst[x] = h.palette[(src[x >> 3] >> (7 - (x & 7))) & 1];
        return false;
    case 4:
        for (std::int64_t x = 0; x < h.width; ++x)
            dst[x] = h.palette[(src[x >> 1] >> ((x & 1) ? 0 : 4)) & 15];
        return false;
    case 8:
        for (std::int64_t x = 0; x < h.width; ++x)
            dst[x] = h.palette[src[x]];
        return false;
    case 24:
        for (std::int64_t x = 0; x < h.width; ++x)
            dst[x] = rgba(src[3 * x + 2], src[3 * x + 1], src[3 * x]);
        return false;
    }
    bool alphaUsed = false;
    const bool alphaMask = h.alpha.mask != 0;
    for (std::int64_t x = 0; x < h.width; ++x) {
        const std::uint32_t px =
            h.bpp == 16 ? std::uint32_t(src[2 * x] | src[2 * x + 1] << 8)
                        : std::uint32_t(src[4 * x]) | std::uint32_t(src[4 * x + 1]) << 8 |
                              std::uint32_t(src[4 * x + 2]) << 16 | std::uint32_t(src[4 * x + 3]) << 24;
        std::uint32_t a = 255;
        if (alphaMask)
            a = h.alpha.value(px);
        else if (rawAlpha)
            a = px >> 24;
        if ((alphaMask || rawAlpha) && a != 0) alphaUsed = true;
        dst[x] = rgba(int(h.red.value(px)), int(h.green.value(px)), int(h.blue.value(px)), int(a));
    }
    return alphaUsed;
}

std::int64_t pixelStart(const DibHeader& h, std::int64_t pixelOff, std::int64_t fileSize) {
    return pixelOff < h.end || pixelOff >= fileSize ? h.end : pixelOff;
}

namespace {

// An uncompressed bitmap, a block of rows read at a time.
class BmpRows final : public Rows {
public:
    BmpRows(Source& source, const DibHeader& h)
        : source(source), h(h), stride(strideOf(h.width, h.bpp)),
          rowsPerBlock(int(std::clamp<std::int64_t>((256 << 10) / stride, 1, h.height))),
          block(std::size_t(stride * rowsPerBlock)), line(std::size_t(h.width)) {
        setGeometry(int(h.width), int(h.height), 1);
    }

    const Rgb* next(int& y) override {
        if (row == h.height) return nullptr;
        if (row % rowsPerBlock == 0) {
            const std::int64_t wanted = std::min<std::int64_t>(rowsPerBlock, h.height - row) * stride;
            std::int64_t got = 0;
            while (got < wanted) {
                const std::int64_t more = source.read(block.data() + got, wanted - got);
                if (more < 0) throw Failure(Failure::Kind::Unreadable);
                if (more == 0) invalid();
                got += more;
            }
        }
        decodeRow(h, block.data() + (row % rowsPerBlock) * stride, line.data(), false);
        y = int(h.topDown ? row : h.height - 1 - row);
        ++row;
        return line.data();
    }

private:
    Source& source;
    const DibHeader h;
    const std::int64_t stride;
    const int rowsPerBlock;
    std::vector<std::uint8_t> block;
    std::vector<Rgb> line;
    std::int64_t row = 0;
};

} // namespace

std::unique_ptr<Rows> openBmpRows(Source& source) {
    // The file header, info header, masks and colour table come first; the largest of them ends well inside
    // this.
    const std::int64_t start = source.position(), size = source.size() - start;
    std::uint8_t head[2048];
    std::int64_t got = 0;
    while (got < std::int64_t(sizeof head)) {
        const std::int64_t more = source.read(head + got, std::int64_t(sizeof head) - got);
        if (more < 0) throw Failure(Failure::Kind::Unreadable);
        if (more == 0) break;
        got += more;
    }
    const Bytes b(head, got);
    if (!b.has(0, 18) || b.data[0] != 'B' || b.data[1] != 'M') invalid();
    const DibHeader h = readDibHeader(b, 14, false);
    if (h.runLength() || h.alpha.mask) return nullptr;
    const std::int64_t pixels = pixelStart(h, b.u32(10), size);
    // Every row must be there before the first is read, as when the file is decoded whole.
    if (pixels > size - strideOf(h.width, h.bpp) * h.height || !source.seek(start + pixels)) invalid();
    return std::make_unique<BmpRows>(source, h);
}

} // namespace platform::pictures::core
