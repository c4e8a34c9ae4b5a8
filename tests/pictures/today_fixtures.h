#pragma once
// Pictures of today's formats made in code: PNG, TIFF and WebP through Qt's writers, HEIC and AVIF through
// libheif's encoders, with the Exif orientation and colour profiles real cameras and phones write.

#include <QBuffer>
#include <QByteArray>
#include <QColorSpace>
#include <QImage>
#include <QImageWriter>

#include "platform/pictures/heif_writer.h"

#include <libheif/heif.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <memory>

namespace fixtures {

inline QByteArray le16(uint32_t v) {
    const char b[] = {char(v & 0xFF), char((v >> 8) & 0xFF)};
    return QByteArray(b, 2);
}
inline QByteArray le24(uint32_t v) {
    const char b[] = {char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF)};
    return QByteArray(b, 3);
}
inline QByteArray le32(uint32_t v) {
    return le16(v & 0xFFFF) + le16(v >> 16);
}
inline QByteArray be32(uint32_t v) {
    const char b[] = {char(v >> 24), char((v >> 16) & 0xFF), char((v >> 8) & 0xFF), char(v & 0xFF)};
    return QByteArray(b, 4);
}

// 64 x 32: red top-left, green top-right, blue bottom-left, yellow bottom-right.
inline QImage quadrants(bool withAlpha = false) {
    QImage image(64, 32, withAlpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x) {
            const bool right = x >= 32, bottom = y >= 16;
            image.setPixel(x, y,
                           !bottom ? (right ? qRgb(0, 255, 0) : qRgb(255, 0, 0))
                                   : (right ? qRgb(255, 255, 0) : qRgb(0, 0, 255)));
        }
    return image;
}

// Through Qt's writer of `format`; quality 100 makes a lossless WebP.
inline QByteArray
encoded(const QImage& image, const char* format, int quality = -1,
        QImageIOHandler::Transformations transformation = QImageIOHandler::TransformationNone) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    writer.setTransformation(transformation);
    if (!writer.write(image)) return {};
    return bytes;
}

// Exif data (a little-endian TIFF structure) holding only the orientation.
inline QByteArray exifOrientation(int orientation) {
    return QByteArray("II*\0", 4) + le32(8) + le16(1) + le16(0x0112) + le16(3) + le32(1) + le16(orientation) +
           le16(0) + le32(0);
}

// A JPEG with an APP1 Exif segment right after its start.
inline QByteArray jpegWithExif(const QByteArray& jpeg, int orientation) {
    const QByteArray body = QByteArray("Exif\0\0", 6) + exifOrientation(orientation);
    const int length = int(body.size()) + 2;
    const char header[] = {char(0xFF), char(0xE1), char(length >> 8), char(length & 0xFF)};
    return jpeg.left(2) + QByteArray(header, 4) + body + jpeg.mid(2);
}

inline QByteArray pngChunk(const QByteArray& type, const QByteArray& data) {
    const QByteArray typed = type + data;
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(typed.constData()), uInt(typed.size()));
    return be32(uint32_t(data.size())) + typed + be32(uint32_t(crc));
}

// A PNG with an eXIf chunk after its header.
inline QByteArray pngWithExif(const QByteArray& png, int orientation) {
    const qsizetype afterHeader = 8 + 25; // signature, IHDR
    return png.left(afterHeader) + pngChunk("eXIf", exifOrientation(orientation)) + png.mid(afterHeader);
}

inline QByteArray riffChunk(const QByteArray& fourcc, const QByteArray& data) {
    QByteArray chunk = fourcc + le32(uint32_t(data.size())) + data;
    if (data.size() & 1) chunk += '\0';
    return chunk;
}

// The image chunk (VP8 or VP8L, with its header) of a simple WebP.
inline QByteArray webpImageChunk(const QByteArray& webp) {
    return webp.mid(12);
}

inline QByteArray riffWebp(const QByteArray& chunks) {
    return "RIFF" + le32(uint32_t(chunks.size() + 4)) + "WEBP" + chunks;
}

// VP8X flags: 0x02 animation, 0x08 Exif, 0x10 alpha, 0x20 ICC profile.
inline QByteArray vp8x(int flags, QSize canvas) {
    return riffChunk("VP8X", QByteArray(1, char(flags)) + QByteArray(3, '\0') +
                                 le24(uint32_t(canvas.width() - 1)) + le24(uint32_t(canvas.height() - 1)));
}

// An extended WebP of `image` with an EXIF chunk after the pixels.
inline QByteArray webpWithExif(const QImage& image, int orientation) {
    const QByteArray simple = encoded(image, "webp", 100);
    return riffWebp(vp8x(0x08 | (image.hasAlphaChannel() ? 0x10 : 0), image.size()) + webpImageChunk(simple) +
                    riffChunk("EXIF", exifOrientation(orientation)));
}

// An animation of the frames, each the whole canvas, a tenth of a second each.
inline QByteArray animatedWebp(const QList<QImage>& frames) {
    const QSize canvas = frames.front().size();
    QByteArray chunks = vp8x(0x02 | 0x10, canvas) + riffChunk("ANIM", le32(0) + le16(0));
    for (const QImage& frame : frames) {
        const QByteArray data = le24(0) + le24(0) + le24(uint32_t(canvas.width() - 1)) +
                                le24(uint32_t(canvas.height() - 1)) + le24(100) + QByteArray(1, '\0') +
                                webpImageChunk(encoded(frame, "webp", 100));
        chunks += riffChunk("ANMF", data);
    }
    return riffWebp(chunks);
}

// A HEIC (HEVC) or AVIF (AV1) of `image`; `orientation` written as rotation and mirror boxes, `icc` as its
// colour profile.
inline QByteArray heifEncoded(const QImage& source, heif_compression_format format,
                              heif_orientation orientation = heif_orientation_normal,
                              const QByteArray& icc = {}, int quality = 90, bool quickly = false,
                              heif_color_primaries primaries = heif_color_primaries_ITU_R_BT_709_5) {
    return platform::pictures::encodeHeif(source, format, {orientation, icc, quality, quickly, primaries});
}

} // namespace fixtures
