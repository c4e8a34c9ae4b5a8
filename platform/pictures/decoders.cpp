#include "platform/pictures/decoders.h"

#include "platform/core/error.h"

#include <QBuffer>
#include <QImageReader>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <vector>

namespace platform::pictures {

namespace {

[[noreturn]] void invalid() {
    throw PlatformError(err::InvalidPicture, standardErrorText(err::InvalidPicture));
}

// Bounds-checked little-endian reads: any read past the end is an invalid picture.
class Bytes {
public:
    explicit Bytes(const QByteArray& b)
        : data(reinterpret_cast<const uint8_t*>(b.constData())), size(b.size()) {}

    bool has(qint64 offset, qint64 count) const {
        return offset >= 0 && count >= 0 && offset <= size - count;
    }
    uint8_t u8(qint64 off) const {
        if (!has(off, 1)) invalid();
        return data[off];
    }
    uint16_t u16(qint64 off) const {
        if (!has(off, 2)) invalid();
        return uint16_t(data[off] | data[off + 1] << 8);
    }
    uint32_t u32(qint64 off) const {
        if (!has(off, 4)) invalid();
        return uint32_t(data[off]) | uint32_t(data[off + 1]) << 8 | uint32_t(data[off + 2]) << 16 |
               uint32_t(data[off + 3]) << 24;
    }
    int32_t s32(qint64 off) const { return int32_t(u32(off)); }

    const uint8_t* data;
    qint64 size;
};

void checkDimensions(qint64 width, qint64 height) {
    checkPictureSize(width, height);
}

enum Compression : uint32_t { Rgb = 0, Rle8 = 1, Rle4 = 2, BitFields = 3, AlphaBitFields = 6 };

// One colour channel given by a bit mask, scaled to 0..255.
struct Channel {
    uint32_t mask = 0;
    int shift = 0;
    uint32_t max = 0;

    explicit Channel(uint32_t m = 0) : mask(m) {
        if (mask) {
            shift = std::countr_zero(mask);
            max = mask >> shift;
        }
    }
    uint32_t value(uint32_t px) const {
        return max ? uint32_t(uint64_t((px & mask) >> shift) * 255 / max) : 0;
    }
};

struct DibHeader {
    qint64 width = 0;
    qint64 height = 0; // rows stored (for an icon, the colour part only)
    bool topDown = false;
    int bpp = 0;
    uint32_t compression = Rgb;
    uint32_t sizeImage = 0;
    Channel red, green, blue, alpha;
    std::vector<QRgb> palette;
    qint64 end = 0; // first byte after the header, masks and colour table
};

// Reads the info header at `off` (Windows 3.x, V4, V5, OS/2 1.x and 2.x) with its masks and colour table.
DibHeader readDibHeader(const Bytes& b, qint64 off, bool icon) {
    DibHeader h;
    const uint32_t headerSize = b.u32(off);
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
        h.compression = headerSize >= 20 ? b.u32(off + 16) : Rgb;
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
    checkDimensions(h.width, h.height);

    const uint32_t c = h.compression;
    const bool fields = c == BitFields || c == AlphaBitFields;
    switch (h.bpp) {
    case 1:
    case 24:
        if (c != Rgb) invalid();
        break;
    case 4:
        if (c != Rgb && c != Rle4) invalid();
        break;
    case 8:
        if (c != Rgb && c != Rle8) invalid();
        break;
    case 16:
    case 32:
        if (c != Rgb && !fields) invalid();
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
        const qint64 at = headerSize >= 52 ? off + 40 : h.end;
        h.red = Channel(b.u32(at));
        h.green = Channel(b.u32(at + 4));
        h.blue = Channel(b.u32(at + 8));
        const bool withAlpha = c == AlphaBitFields || headerSize >= 56;
        if (withAlpha) h.alpha = Channel(b.u32(at + 12));
        if (headerSize < 52) h.end += withAlpha ? 16 : 12;
    }

    if (h.bpp <= 8) {
        const uint32_t used = core || headerSize < 36 ? 0 : b.u32(off + 32);
        const qint64 count = used == 0 || used > (1u << h.bpp) ? (1 << h.bpp) : used;
        const int entry = core ? 3 : 4;
        if (!b.has(h.end, count * entry)) invalid();
        h.palette.resize(1u << h.bpp, qRgb(0, 0, 0));
        for (qint64 i = 0; i < count; ++i) {
            const qint64 at = h.end + i * entry;
            h.palette[i] = qRgb(b.data[at + 2], b.data[at + 1], b.data[at]);
        }
        h.end += count * entry;
    }
    return h;
}

qint64 strideOf(qint64 width, int bpp) {
    return (width * bpp + 31) / 32 * 4;
}

// One stored row of uncompressed pixels. `rawAlpha`: the fourth byte of a 32-bit pixel is alpha (icons); in a
// plain bitmap it is unused. Returns whether any pixel came out with a non-zero alpha.
bool decodeRow(const DibHeader& h, const uint8_t* src, QRgb* dst, bool rawAlpha) {
    // One loop for each depth: the depth is the same all along the row.
    switch (h.bpp) {
    case 1:
        for (qint64 x = 0; x < h.width; ++x)
            dst[x] = h.palette[(src[x >> 3] >> (7 - (x & 7))) & 1];
        return false;
    case 4:
        for (qint64 x = 0; x < h.width; ++x)
            dst[x] = h.palette[(src[x >> 1] >> ((x & 1) ? 0 : 4)) & 15];
        return false;
    case 8:
        for (qint64 x = 0; x < h.width; ++x)
            dst[x] = h.palette[src[x]];
        return false;
    case 24:
        for (qint64 x = 0; x < h.width; ++x)
            dst[x] = qRgb(src[3 * x + 2], src[3 * x + 1], src[3 * x]);
        return false;
    }
    bool alphaUsed = false;
    const bool alphaMask = h.alpha.mask != 0;
    for (qint64 x = 0; x < h.width; ++x) {
        const uint32_t px = h.bpp == 16 ? uint32_t(src[2 * x] | src[2 * x + 1] << 8)
                                        : uint32_t(src[4 * x]) | uint32_t(src[4 * x + 1]) << 8 |
                                              uint32_t(src[4 * x + 2]) << 16 | uint32_t(src[4 * x + 3]) << 24;
        uint32_t a = 255;
        if (alphaMask)
            a = h.alpha.value(px);
        else if (rawAlpha)
            a = px >> 24;
        if ((alphaMask || rawAlpha) && a != 0) alphaUsed = true;
        dst[x] = qRgba(int(h.red.value(px)), int(h.green.value(px)), int(h.blue.value(px)), int(a));
    }
    return alphaUsed;
}

// Uncompressed rows. Returns whether any pixel came out with a non-zero alpha.
bool readRows(const Bytes& b, const DibHeader& h, qint64 pixels, QImage& out, bool rawAlphaWanted) {
    const qint64 stride = strideOf(h.width, h.bpp);
    if (!b.has(pixels, stride * h.height)) invalid();
    bool alphaUsed = false;
    const bool rawAlpha = rawAlphaWanted && h.bpp == 32 && h.compression == Rgb;
    for (qint64 row = 0; row < h.height; ++row) {
        auto* dst = reinterpret_cast<QRgb*>(out.scanLine(int(h.topDown ? row : h.height - 1 - row)));
        alphaUsed |= decodeRow(h, b.data + pixels + row * stride, dst, rawAlpha);
    }
    return alphaUsed;
}

// RLE4 and RLE8 streams. Pixels the stream skips stay transparent, as they do when drawn.
void readRle(const Bytes& b, const DibHeader& h, qint64 pos, QImage& out) {
    out.fill(Qt::transparent);
    qint64 end = b.size;
    if (h.sizeImage > 0 && b.has(pos, h.sizeImage)) end = pos + h.sizeImage;
    const bool four = h.compression == Rle4;
    qint64 x = 0, y = 0;
    auto put = [&](int index) {
        if (x < h.width && y < h.height)
            reinterpret_cast<QRgb*>(out.scanLine(int(h.height - 1 - y)))[x] = h.palette[index];
        ++x;
    };
    for (;;) {
        if (pos + 2 > end) {
            if (y >= h.height) return; // the last row is done; only the end marker is missing
            invalid();
        }
        const int count = b.data[pos], value = b.data[pos + 1];
        pos += 2;
        if (count > 0) {
            for (int i = 0; i < count; ++i)
                put(four ? (i & 1 ? value & 15 : value >> 4) : value);
        } else if (value == 0) {
            x = 0;
            ++y;
        } else if (value == 1) {
            return;
        } else if (value == 2) {
            if (pos + 2 > end) invalid();
            x += b.data[pos];
            y += b.data[pos + 1];
            pos += 2;
        } else {
            const qint64 bytes = four ? (value + 1) / 2 : value;
            if (pos + bytes > end) invalid();
            for (int i = 0; i < value; ++i) {
                const int byte = b.data[pos + (four ? i / 2 : i)];
                put(four ? (i & 1 ? byte & 15 : byte >> 4) : byte);
            }
            pos += bytes + (bytes & 1);
        }
        if (y > h.height) return; // past the top: nothing more can show
    }
}

// Where the pixels of a bitmap start: the file header's offset, unless that points into the header or past
// the end of the file.
qint64 pixelStart(const DibHeader& h, qint64 pixelOff, qint64 fileSize) {
    return pixelOff < h.end || pixelOff >= fileSize ? h.end : pixelOff;
}

QImage decodeDibAt(const Bytes& b, qint64 headerOff, qint64 pixelOff, bool icon) {
    const DibHeader h = readDibHeader(b, headerOff, icon);
    pixelOff = pixelStart(h, pixelOff, b.size);
    const bool rle = h.compression == Rle4 || h.compression == Rle8;
    // Uncompressed rows must all be there before anything is allocated for them.
    if (!rle && !b.has(pixelOff, strideOf(h.width, h.bpp) * h.height)) invalid();
    QImage out(int(h.width), int(h.height), QImage::Format_ARGB32);
    if (out.isNull()) refuseForMemory();
    if (rle) {
        readRle(b, h, pixelOff, out);
        return out;
    }
    const bool alphaUsed = readRows(b, h, pixelOff, out, icon);
    if (!icon) {
        // An alpha mask that is zero everywhere means "no alpha", not "all transparent".
        if (h.alpha.mask && !alphaUsed)
            for (int y = 0; y < out.height(); ++y) {
                auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
                for (int x = 0; x < out.width(); ++x)
                    line[x] |= 0xFF000000u;
            }
        return out;
    }
    if (h.bpp == 32 && alphaUsed) return out; // the alpha channel is the mask
    const qint64 maskStride = strideOf(h.width, 1);
    const qint64 maskOff = pixelOff + strideOf(h.width, h.bpp) * h.height;
    if (!b.has(maskOff, maskStride * h.height)) invalid();
    for (qint64 row = 0; row < h.height; ++row) {
        const uint8_t* m = b.data + maskOff + row * maskStride;
        auto* dst = reinterpret_cast<QRgb*>(out.scanLine(int(h.height - 1 - row)));
        for (qint64 x = 0; x < h.width; ++x)
            dst[x] = (m[x >> 3] >> (7 - (x & 7))) & 1 ? qRgba(0, 0, 0, 0) : (dst[x] | 0xFF000000u);
    }
    return out;
}

Picture bitmap(QImage image) {
    if (image.isNull()) invalid();
    // In place where the formats allow it: a large photo is not held twice.
    Picture p{std::move(image).convertToFormat(QImage::Format_ARGB32), Picture::Kind::Bitmap};
    if (p.image.isNull()) refuseForMemory();
    return p;
}

// An uncompressed bitmap, a block of rows read at a time.
class BmpRows final : public PictureRows {
public:
    BmpRows(QIODevice& device, const DibHeader& h)
        : device(device), h(h), stride(strideOf(h.width, h.bpp)),
          rowsPerBlock(int(std::clamp<qint64>((256 << 10) / stride, 1, h.height))),
          block(stride * rowsPerBlock), line(size_t(h.width)) {
        setGeometry(QSize(int(h.width), int(h.height)), 1);
    }

    const QRgb* next(int& y) override {
        if (row == h.height) return nullptr;
        if (row % rowsPerBlock == 0) {
            const qint64 wanted = std::min<qint64>(rowsPerBlock, h.height - row) * stride;
            const qint64 got = device.read(reinterpret_cast<char*>(block.data()), wanted);
            if (got < 0) throw PlatformError(err::PathFileAccess, standardErrorText(err::PathFileAccess));
            if (got != wanted) invalid();
        }
        decodeRow(h, block.data() + (row % rowsPerBlock) * stride, line.data(), false);
        y = int(h.topDown ? row : h.height - 1 - row);
        ++row;
        return line.data();
    }

private:
    QIODevice& device;
    const DibHeader h;
    const qint64 stride;
    const int rowsPerBlock;
    std::vector<uint8_t> block;
    std::vector<QRgb> line;
    qint64 row = 0;
};

// Qt's reader for one format, refusing absurd sizes before it allocates anything.
QImage readWithQt(const QByteArray& bytes, const char* format) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    reader.setAllocationLimit(int(maxPicturePixels * 4 / (1024 * 1024)));
    reader.setAutoTransform(false);
    if (!reader.canRead()) invalid();
    const QSize size = reader.size();
    if (size.isValid()) checkDimensions(size.width(), size.height());
    QImage image;
    if (!reader.read(&image)) {
        // A picture within the limits that Qt could not decode: for want of memory, or damaged.
        if (size.isValid() && QImage(size, QImage::Format_ARGB32).isNull()) refuseForMemory();
        invalid();
    }
    checkDimensions(image.width(), image.height());
    return image;
}

// Walks the markers in front of a JPEG's first scan, from just after its start marker: where the scan's
// marker is, or -1 when the markers do not follow one another. `read4(pos, bytes)` gives the four bytes at
// pos.
template <typename Read4> qint64 firstScanMarker(Read4 read4) {
    qint64 pos = 2;
    uint8_t m[4];
    while (read4(pos, m)) {
        if (m[0] != 0xFF) return -1;
        const uint8_t marker = m[1];
        if (marker == 0xFF) {
            ++pos;
            continue;
        }
        if (marker == 0xDA) return pos; // start of scan: entropy data follows
        if (marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {
            pos += 2;
            continue;
        }
        pos += 2 + (qint64(m[2]) << 8 | m[3]); // lengths are big-endian
    }
    return -1;
}

// True when the JPEG stream reaches its end-of-image marker after the first scan of the main picture.
// libjpeg pads a cut-off stream with grey and calls it a picture; we call it damaged.
bool jpegComplete(const Bytes& b) {
    const qint64 pos = firstScanMarker([&](qint64 at, uint8_t* m) {
        if (!b.has(at, 4)) return false;
        std::copy_n(b.data + at, 4, m);
        return true;
    });
    if (pos < 0) return false;
    for (qint64 i = b.size - 2; i > pos; --i)
        if (b.data[i] == 0xFF && b.data[i + 1] == 0xD9) return true;
    return false;
}

// True when the first frame's image data is all there, up to its closing empty sub-block.
// Qt's reader shows a cut-off frame as far as it goes; we call it damaged.
bool gifFirstFrameComplete(const Bytes& b) {
    qint64 pos = 13;
    const uint8_t flags = b.u8(10);
    if (flags & 0x80) pos += 3LL << ((flags & 7) + 1);
    auto skipSubBlocks = [&] {
        while (b.has(pos, 1)) {
            const uint8_t length = b.data[pos++];
            if (length == 0) return true;
            pos += length;
        }
        return false;
    };
    while (b.has(pos, 1)) {
        const uint8_t introducer = b.data[pos++];
        if (introducer == 0x21) { // extension: label, then sub-blocks
            ++pos;
            if (!skipSubBlocks()) return false;
        } else if (introducer == 0x2C) { // image descriptor, local colour table, code size, data
            if (!b.has(pos, 9)) return false;
            const uint8_t local = b.data[pos + 8];
            pos += 9;
            if (local & 0x80) pos += 3LL << ((local & 7) + 1);
            ++pos;
            return skipSubBlocks();
        } else {
            return false;
        }
    }
    return false;
}

} // namespace

void checkPictureSize(qint64 width, qint64 height) {
    if (width <= 0 || height <= 0) invalid();
    if (!withinPictureLimits(width, height))
        refuseTooLarge(QStringLiteral("%1 x %2 pixels (at most %3 on a side and %4 megapixels)")
                           .arg(width)
                           .arg(height)
                           .arg(maxPictureSide)
                           .arg(maxPicturePixels >> 20));
}

void refuseTooLarge(const QString& what) {
    throw PlatformError(err::InvalidPicture, QStringLiteral("too large: ") + what);
}

void refuseForMemory() {
    throw PlatformError(err::OutOfMemory, standardErrorText(err::OutOfMemory));
}

BitmapExtent bitmapExtent(const QByteArray& head, qint64 fileSize, bool fileHeader) {
    const Bytes b(head);
    if (fileHeader && (!b.has(0, 18) || b.data[0] != 'B' || b.data[1] != 'M')) invalid();
    const DibHeader h = readDibHeader(b, fileHeader ? 14 : 0, false);
    const qint64 pixels = fileHeader ? pixelStart(h, b.u32(10), fileSize) : h.end;
    // A run-length stream spends at most two bytes on each pixel it makes, and two on each row's end.
    const bool rle = h.compression == Rle4 || h.compression == Rle8;
    const qint64 pixelBytes =
        rle ? 2 * h.width * h.height + 2 * h.height + 2 : strideOf(h.width, h.bpp) * h.height;
    return {h.width, h.height, std::min(fileSize, pixels + pixelBytes)};
}

Picture decodeWithQt(const QByteArray& bytes, const char* format) {
    return bitmap(readWithQt(bytes, format));
}

Picture decodeBmp(const QByteArray& bytes) {
    const Bytes b(bytes);
    if (!b.has(0, 18) || b.data[0] != 'B' || b.data[1] != 'M') invalid();
    return bitmap(decodeDibAt(b, 14, b.u32(10), false));
}

std::unique_ptr<PictureRows> openBmpRows(QIODevice& device) {
    // The file header, info header, masks and colour table come first; the largest of them ends well inside
    // this.
    const qint64 start = device.pos(), size = device.size() - start;
    const QByteArray head = device.read(2048);
    const Bytes b(head);
    if (!b.has(0, 18) || b.data[0] != 'B' || b.data[1] != 'M') invalid();
    const DibHeader h = readDibHeader(b, 14, false);
    if (h.compression == Rle4 || h.compression == Rle8 || h.alpha.mask) return nullptr;
    const qint64 pixels = pixelStart(h, b.u32(10), size);
    // Every row must be there before the first is read, as when the file is decoded whole.
    if (pixels > size - strideOf(h.width, h.bpp) * h.height || !device.seek(start + pixels)) invalid();
    return std::make_unique<BmpRows>(device, h);
}

Picture decodeDib(const QByteArray& bytes) {
    const Bytes b(bytes);
    return bitmap(decodeDibAt(b, 0, 0, false));
}

Picture decodeGif(const QByteArray& bytes) {
    const bool gif = bytes.startsWith("GIF87a") || bytes.startsWith("GIF89a");
    if (!gif || !gifFirstFrameComplete(Bytes(bytes))) invalid();
    return bitmap(readWithQt(bytes, "gif"));
}

Picture decodeJpeg(const QByteArray& bytes) {
    const Bytes b(bytes);
    if (!b.has(0, 3) || b.data[0] != 0xFF || b.data[1] != 0xD8 || b.data[2] != 0xFF || !jpegComplete(b))
        invalid();
    return bitmap(readWithQt(bytes, "jpeg"));
}

qint64 jpegFirstScan(QIODevice& device) {
    const qint64 start = device.pos();
    const qint64 scan = firstScanMarker([&](qint64 at, uint8_t* m) {
        return device.seek(start + at) && device.read(reinterpret_cast<char*>(m), 4) == 4;
    });
    return device.seek(start) ? scan : -1;
}

Picture decodeIco(const QByteArray& bytes) {
    const Bytes b(bytes);
    const int type = b.u16(2);
    const int count = b.u16(4);
    if (b.u16(0) != 0 || (type != 1 && type != 2) || count == 0 || !b.has(6, qint64(count) * 16)) invalid();

    // The 32 x 32 entry of the most colours; else the first.
    int chosen = 0, chosenDepth = -1;
    for (int i = 0; i < count; ++i) {
        const qint64 e = 6 + qint64(i) * 16;
        if (b.data[e] != 32 || b.data[e + 1] != 32) continue;
        const qint64 at = b.u32(e + 12);
        int depth = 0;
        if (b.has(at, 16)) depth = b.u32(at) == 0x474E5089u ? 32 : b.u16(at + 14); // PNG: full colour
        if (depth > chosenDepth) chosen = i, chosenDepth = depth;
    }
    const qint64 e = 6 + qint64(chosen) * 16;
    const qint64 length = b.u32(e + 8), offset = b.u32(e + 12);
    if (!b.has(offset, 16)) invalid();
    const qint64 available = std::min<qint64>(length, b.size - offset);
    if (bytes.mid(offset, 8) == QByteArray("\x89PNG\r\n\x1a\n", 8)) {
        Picture p = bitmap(readWithQt(bytes.mid(offset, available), "png"));
        p.kind = Picture::Kind::Icon;
        return p;
    }
    // The entry's own bytes bound the image, so a damaged length cannot reach the next one.
    const QByteArray entry = bytes.mid(offset, available);
    const Bytes eb(entry);
    return Picture{decodeDibAt(eb, 0, 0, true), Picture::Kind::Icon};
}

} // namespace platform::pictures
