#include "platform/pictures/decoders.h"

#include "platform/core/error.h"
#include "platform/pictures/colour.h"
#include "platform/pictures/core/bitmap.h"
#include "platform/pictures/core/jpeg.h"
#include "platform/pictures/core_bridge.h"
#include "platform/pictures/device_readers.h"

#include <QBuffer>
#include <QColorSpace>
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

using core::AlphaBitFields;
using core::BitFields;
using core::Bytes;
using core::decodeRow;
using core::DibHeader;
using core::pixelStart;
using core::readDibHeader;
using core::Rle4;
using core::Rle8;
using core::strideOf;

// Uncompressed rows. Returns whether any pixel came out with a non-zero alpha.
bool readRows(const Bytes& b, const DibHeader& h, qint64 pixels, QImage& out, bool rawAlphaWanted) {
    const qint64 stride = strideOf(h.width, h.bpp);
    if (!b.has(pixels, stride * h.height)) invalid();
    bool alphaUsed = false;
    const bool rawAlpha = rawAlphaWanted && h.bpp == 32 && h.compression == core::Rgb888;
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
    return bitmapPicture(std::move(image));
}

QImage readBytesWithQt(const QByteArray& bytes, const char* format, bool upright = false) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return readWithQt(buffer, format, upright);
}

// Refuses a JPEG with more scans than any encoder writes, before any is decoded: each scan of a large
// picture costs a pass over all its coefficients, so a small file of empty scans costs minutes.
void checkJpegScans(const Bytes& b) {
    qint64 at = 2;
    int scans = 0;
    while (at + 4 <= b.size) {
        if (b.data[at] != 0xFF) return; // damaged: the decoder tells
        const uint8_t marker = b.data[at + 1];
        if (marker == 0xFF) { // fill
            ++at;
            continue;
        }
        if (marker == 0xD9) return;
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) {
            at += 2;
            continue;
        }
        const qint64 length = b.u16be(at + 2);
        at += 2 + length;
        if (marker != 0xDA) continue;
        if (++scans > core::maxJpegScans)
            throw PlatformError(err::InvalidPicture, QString::fromStdString(core::tooManyScansText()));
        // The scan's coded data runs to the next marker that is neither a stuffed byte nor a restart.
        while (at + 1 < b.size && !(b.data[at] == 0xFF && b.data[at + 1] != 0 &&
                                    (b.data[at + 1] < 0xD0 || b.data[at + 1] > 0xD7)))
            ++at;
    }
}

// True when the JPEG stream reaches its end-of-image marker after the first scan of the main picture.
// libjpeg pads a cut-off stream with grey and calls it a picture; we call it damaged.
bool jpegComplete(const Bytes& b) {
    const qint64 pos = core::firstScanMarker([&](qint64 at, uint8_t* m) {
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
    return gifFirstFrameEnd([&](qint64 end) { return b.has(0, end); },
                            [&](qint64 at) { return b.data[at]; }) >= 0;
}

} // namespace

Picture bitmapPicture(QImage image) {
    if (image.isNull()) invalid();
    // In place where the formats allow it: a large photo is not held twice.
    Picture p{std::move(image).convertToFormat(QImage::Format_ARGB32), Picture::Kind::Bitmap, {}};
    if (p.image.isNull()) refuseForMemory();
    return p;
}

QImage readWithQt(QIODevice& device, const char* format, bool upright) {
    QImageReader reader(&device, format);
    reader.setAutoDetectImageFormat(false); // only that format's plugin is loaded, no other asked
    reader.setAllocationLimit(int(maxPicturePixels * 4 / (1024 * 1024)));
    reader.setAutoTransform(upright);
    if (!reader.canRead()) invalid();
    const QSize size = reader.size();
    if (size.isValid()) checkPictureSize(size.width(), size.height());
    QImage image;
    if (!reader.read(&image)) {
        // A picture within the limits that Qt could not decode: for want of memory, or damaged.
        if (size.isValid() && QImage(size, QImage::Format_ARGB32).isNull()) refuseForMemory();
        invalid();
    }
    checkPictureSize(image.width(), image.height());
    return image;
}

void checkPictureSize(qint64 width, qint64 height) {
    bridged([&] { core::checkPictureSize(width, height); });
}

void refuseTooLarge(const QString& what) {
    throw PlatformError(err::InvalidPicture, QStringLiteral("too large: ") + what);
}

void refuseForMemory() {
    throw PlatformError(err::OutOfMemory, standardErrorText(err::OutOfMemory));
}

BitmapExtent bitmapExtent(const QByteArray& head, qint64 fileSize, bool fileHeader) {
    return bridged([&]() -> BitmapExtent {
        const Bytes b = bytesOf(head);
        if (fileHeader && (!b.has(0, 18) || b.data[0] != 'B' || b.data[1] != 'M')) invalid();
        const DibHeader h = readDibHeader(b, fileHeader ? 14 : 0, false);
        const qint64 pixels = fileHeader ? pixelStart(h, b.u32(10), fileSize) : h.end;
        // A run-length stream spends at most two bytes on each pixel it makes, and two on each row's end.
        const bool rle = h.compression == Rle4 || h.compression == Rle8;
        const qint64 pixelBytes =
            rle ? 2 * h.width * h.height + 2 * h.height + 2 : strideOf(h.width, h.bpp) * h.height;
        return {h.width, h.height, std::min(fileSize, pixels + pixelBytes)};
    });
}

Picture decodeWithQt(const QByteArray& bytes, const char* format) {
    const QByteArray name(format);
    const PictureFormat which = name == "png"    ? PictureFormat::Png
                                : name == "tiff" ? PictureFormat::Tiff
                                : name == "webp" ? PictureFormat::Webp
                                                 : PictureFormat::Unknown;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return decodeFromDevice(buffer, which);
}

Picture decodeBmp(const QByteArray& bytes) {
    return bridged([&]() -> Picture {
        const Bytes b = bytesOf(bytes);
        if (!b.has(0, 18) || b.data[0] != 'B' || b.data[1] != 'M') invalid();
        return bitmap(decodeDibAt(b, 14, b.u32(10), false));
    });
}

std::unique_ptr<PictureRows> openBmpRows(QIODevice& device) {
    auto source = std::make_unique<DeviceSource>(device);
    auto rows = bridged([&] { return core::openBmpRows(*source); });
    return rows ? fromCore(std::move(source), std::move(rows)) : nullptr;
}

std::unique_ptr<PictureRows> openJpegRows(QIODevice& device, int least) {
    auto source = std::make_unique<DeviceSource>(device);
    auto rows = bridged([&] { return core::openJpegRows(*source, least); });
    return rows ? fromCore(std::move(source), std::move(rows)) : nullptr;
}

QSize jpegHeaderSize(QIODevice& device) {
    DeviceSource source(device);
    const auto [width, height] = bridged([&] { return core::jpegHeaderSize(source); });
    return QSize(width, height);
}

Picture decodeDib(const QByteArray& bytes) {
    return bridged([&]() -> Picture {
        const Bytes b = bytesOf(bytes);
        return bitmap(decodeDibAt(b, 0, 0, false));
    });
}

Picture decodeGif(const QByteArray& bytes) {
    return bridged([&]() -> Picture {
        const bool gif = bytes.startsWith("GIF87a") || bytes.startsWith("GIF89a");
        if (!gif || !gifFirstFrameComplete(bytesOf(bytes))) invalid();
        return bitmap(readBytesWithQt(bytes, "gif"));
    });
}

Picture decodeJpeg(const QByteArray& bytes) {
    return bridged([&]() -> Picture {
        const Bytes b = bytesOf(bytes);
        if (!b.has(0, 3) || b.data[0] != 0xFF || b.data[1] != 0xD8 || b.data[2] != 0xFF || !jpegComplete(b))
            invalid();
        checkJpegScans(b);
        // Qt's reader turns it upright by its Exif orientation.
        QImage image = readBytesWithQt(bytes, "jpeg", true);
        const QByteArray profile = image.colorSpace().isValid() ? QByteArray() : jpegProfile(bytes);
        return bitmap(inSrgb(std::move(image), profile));
    });
}

Picture decodeIco(const QByteArray& bytes) {
    return bridged([&]() -> Picture {
        const Bytes b = bytesOf(bytes);
        const int type = b.u16(2);
        const int count = b.u16(4);
        if (b.u16(0) != 0 || (type != 1 && type != 2) || count == 0 || !b.has(6, qint64(count) * 16))
            invalid();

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
            Picture p = bitmap(readBytesWithQt(bytes.mid(offset, available), "png"));
            p.kind = Picture::Kind::Icon;
            return p;
        }
        // The entry's own bytes bound the image, so a damaged length cannot reach the next one.
        const QByteArray entry = bytes.mid(offset, available);
        const Bytes eb = bytesOf(entry);
        return Picture{decodeDibAt(eb, 0, 0, true), Picture::Kind::Icon, {}};
    });
}

} // namespace platform::pictures
