#include "platform/pictures/orientation.h"

#include "platform/pictures/core/jpeg.h"
#include "platform/pictures/core_bridge.h"

#include <QTransform>

#include <algorithm>
#include <cstdint>

namespace platform::pictures {

namespace {

// Exif orientation needs only the first directory: 64 KB holds it in any file we have seen.
constexpr qint64 exifBytesRead = 64 * 1024;

// The most chunks walked to find the Exif data: far more than any real file holds.
constexpr int chunksWalked = 1 << 20;

// The start of a chunk's data that is Exif, read up to what the tag needs.
QByteArray readExif(QIODevice& device, qint64 at, qint64 length) {
    if (!device.seek(at)) return {};
    return device.read(std::min(length, exifBytesRead));
}

} // namespace

int exifOrientation(const QByteArray& exifData) {
    const QByteArray exif = exifData.startsWith(QByteArray("Exif\0\0", 6)) ? exifData.mid(6) : exifData;
    return core::exifOrientation(reinterpret_cast<const std::uint8_t*>(exif.constData()),
                                 std::size_t(exif.size()));
}

int pngOrientation(QIODevice& device) {
    int orientation = 1;
    qint64 at = 8;
    for (int chunk = 0; chunk < chunksWalked; ++chunk) {
        if (!device.seek(at)) break;
        const QByteArray header = device.read(8);
        if (header.size() < 8) break;
        const qint64 length = bytesOf(header).u32be(0);
        const QByteArray type = header.mid(4, 4);
        if (type == "eXIf") {
            orientation = exifOrientation(readExif(device, at + 8, length));
            break;
        }
        if (type == "IEND") break;
        at += 12 + length;
    }
    device.seek(0);
    return orientation;
}

int webpOrientation(QIODevice& device) {
    int orientation = 1;
    qint64 at = 12;
    for (int chunk = 0; chunk < chunksWalked; ++chunk) {
        if (!device.seek(at)) break;
        const QByteArray header = device.read(8);
        if (header.size() < 8) break;
        const qint64 length = bytesOf(header).u32(4);
        if (header.startsWith("EXIF")) {
            orientation = exifOrientation(readExif(device, at + 8, length));
            break;
        }
        at += 8 + length + (length & 1);
    }
    device.seek(0);
    return orientation;
}

QImage oriented(QImage image, int orientation) {
    switch (orientation) {
    case 2:
        return std::move(image).mirrored(true, false);
    case 3:
        return std::move(image).mirrored(true, true);
    case 4:
        return std::move(image).mirrored(false, true);
    case 5: // mirrored, then turned a quarter anticlockwise
        return image.mirrored(true, false).transformed(QTransform().rotate(270));
    case 6:
        return image.transformed(QTransform().rotate(90));
    case 7: // mirrored, then turned a quarter clockwise
        return image.mirrored(true, false).transformed(QTransform().rotate(90));
    case 8:
        return image.transformed(QTransform().rotate(270));
    default:
        return image;
    }
}

} // namespace platform::pictures
