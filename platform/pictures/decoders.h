#pragma once
// The decoders of each picture format, one per format. Each takes the whole file's bytes, checks every size
// and offset against them, and throws PlatformError 481 for anything it cannot read; none ever reads out of
// bounds.

#include "platform/pictures/core/pixels.h"
#include "platform/pictures/picture.h"
#include "platform/pictures/picture_rows.h"

#include <QByteArray>
#include <QIODevice>
#include <QSize>

#include <memory>

namespace platform::pictures {

// The largest picture any decoder makes (see core/pixels.h).
using core::maxPicturePixels;
using core::maxPictureSide;
using core::withinPictureLimits;

// Throws PlatformError 481 unless the size is within the limits: "too large" with the limits when it is
// beyond them, the plain invalid picture when a side is zero or less.
void checkPictureSize(qint64 width, qint64 height);

// PlatformError 481 told as "too large: ...", for a picture or a file beyond what is read.
[[noreturn]] void refuseTooLarge(const QString& what);

// PlatformError 7 ("Out of memory"): a picture within the limits whose pixels could not be had.
[[noreturn]] void refuseForMemory();

// From the first bytes of a BMP (with `fileHeader`) or a packed DIB: the picture's size and where the bytes
// that its decoder reads end, counted from the start (never past `fileSize`). 481 for a damaged header,
// "too large" for one beyond the limits.
struct BitmapExtent {
    qint64 width = 0, height = 0;
    qint64 end = 0;
};
BitmapExtent bitmapExtent(const QByteArray& head, qint64 fileSize, bool fileHeader);

// A BMP file ("BM" file header): 1, 4, 8, 16, 24 and 32 bits per pixel, bottom-up or top-down, RLE4 and RLE8,
// bit fields, Windows and OS/2 headers. Also what a .VTI, .DIB or .RLE file holds.
Picture decodeBmp(const QByteArray& bytes);

// The rows of a BMP file read straight from `device` (from its current position), in the order they are
// stored, decoded exactly as decodeBmp decodes them; nullptr for one that only decodeBmp reads (RLE, an alpha
// channel). The device must outlive the rows.
std::unique_ptr<PictureRows> openBmpRows(QIODevice& device);

// The rows of a JPEG file decoded by libjpeg at the smallest of 1/2, 1/4 and 1/8 that still leaves at least
// `least` pixels each way (else at full size), read from `device` a block at a time; nullptr for one that
// only decodeJpeg reads (CMYK). The device must outlive the rows.
std::unique_ptr<PictureRows> openJpegRows(QIODevice& device, int least);

// A JPEG's size from its header alone, read from `device`'s current position: 481 for a damaged header,
// "too large" beyond the limits.
QSize jpegHeaderSize(QIODevice& device);

// A packed DIB: the info header, colour table and pixels with no file header in front.
Picture decodeDib(const QByteArray& bytes);

// The first frame of a GIF file; its transparent colour comes out transparent.
Picture decodeGif(const QByteArray& bytes);

// Walks a GIF's blocks to the end of its first frame: where that ends (just past its closing empty
// sub-block), or -1 when the blocks break off or go wrong before it. `has(end)` tells whether the bytes up to
// `end` are there, `byteAt(pos)` gives one of them.
template <typename Has, typename ByteAt> qint64 gifFirstFrameEnd(Has has, ByteAt byteAt) {
    if (!has(13)) return -1;
    qint64 pos = 13;
    const uint8_t flags = byteAt(10);
    if (flags & 0x80) pos += 3LL << ((flags & 7) + 1);
    auto skipSubBlocks = [&] {
        while (has(pos + 1)) {
            const uint8_t length = byteAt(pos++);
            if (length == 0) return true;
            pos += length;
        }
        return false;
    };
    while (has(pos + 1)) {
        const uint8_t introducer = byteAt(pos++);
        if (introducer == 0x21) { // extension: label, then sub-blocks
            ++pos;
            if (!skipSubBlocks()) return -1;
        } else if (introducer == 0x2C) { // image descriptor, local colour table, code size, data
            if (!has(pos + 9)) return -1;
            const uint8_t local = byteAt(pos + 8);
            pos += 9;
            if (local & 0x80) pos += 3LL << ((local & 7) + 1);
            ++pos;
            return skipSubBlocks() ? pos : -1;
        } else {
            return -1;
        }
    }
    return -1;
}

// A JPEG or JIF file, baseline or progressive, upright by its Exif orientation and in sRGB; a file cut short
// is refused, and so is one of more scans than any encoder writes.
Picture decodeJpeg(const QByteArray& bytes);

// A PNG, TIFF or WebP file through Qt's image readers ("png", "tiff", "webp"), upright and in sRGB.
Picture decodeWithQt(const QByteArray& bytes, const char* format);

// Qt's reader of one format (its plug-in alone) on `device`, refusing a size beyond the limits before it
// allocates anything; `upright` lets it apply the orientation it reads (JPEG, TIFF).
QImage readWithQt(QIODevice& device, const char* format, bool upright);

// A bitmap picture of the image, as ARGB32: 481 for a null image, 7 where it cannot be converted.
Picture bitmapPicture(QImage image);

// An ICO or CUR file: its 32 x 32 image when it has one (the deepest of them), else its first image.
// Pixels of the AND mask (or of alpha 0) come out transparent.
Picture decodeIco(const QByteArray& bytes);

} // namespace platform::pictures
