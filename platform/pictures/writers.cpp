/*
 * Turns images into BMP and ICO bytes and puts those bytes on disk. The encoders touch no file:
 * the 32-bit BMP is assembled here byte by byte, while the 24-bit BMP and the icons are laid out
 * by core. Each save function encodes first and passes the finished bytes to writeAtomically, so
 * an image that an encoder refuses leaves the target alone. The overloads taking a Windows path
 * resolve it to a host path and go on through the same route.
 */
#include "platform/pictures/writers.h"

#include "platform/core/error.h"
#include "platform/files/files.h"

#include "platform/pictures/core_bridge.h"
#include "platform/pictures/decoders.h"
#include "platform/pictures/picture_sizes.h"

#include <QFile>
#include <QPainter>

namespace platform::pictures {

namespace {

QByteArray bytesOf(const core::Bytes8& bytes) {
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
}

void requireImage(const QImage& image) {
    if (image.isNull()) throw PlatformError(err::InvalidPicture, standardErrorText(err::InvalidPicture));
}

// Low byte first whatever the host's byte order, and bits above the sixteenth are dropped: 0x1234
// is appended as 34 12.
void put16(QByteArray& b, quint32 v) {
    b.append(char(v & 0xFF));
    b.append(char((v >> 8) & 0xFF));
}

void put32(QByteArray& b, quint32 v) {
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}

} // namespace

QByteArray encodeBmpKeepingAlpha(const QImage& image) {
    requireImage(image);
    if (!hasTransparency(image)) return encodeBmp(image);
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    constexpr quint32 fileHeader = 14, infoHeader = 124, pixelsAt = fileHeader + infoHeader;
    const quint32 width = quint32(argb.width()), height = quint32(argb.height());
    // Widened before multiplying, since 40000 x 40000 x 4 is 6,400,000,000 and would wrap in 32
    // bits. Rows need no padding: at four bytes a pixel, each is already a multiple of four.
    const quint64 imageSize = quint64(width) * height * 4;
    // The file header holds the total size in a 32-bit field.
    if (pixelsAt + imageSize > 0xFFFFFFFFu) refuseForMemory();
    QByteArray b;
    b.reserve(qsizetype(pixelsAt + imageSize));
    b.append("BM", 2);
    put32(b, quint32(pixelsAt + imageSize));
    put32(b, 0);
    put32(b, pixelsAt);
    put32(b, infoHeader);
    put32(b, width);
    put32(b, height); // bottom-up
    put16(b, 1);
    put16(b, 32);
    put32(b, 3); // bit fields
    put32(b, quint32(imageSize));
    put32(b, 3780); // 96 dpi, as the 24-bit writer has it
    put32(b, 3780);
    put32(b, 0);
    put32(b, 0);
    // Red, green, blue, alpha; read as a little-endian number, each pixel below must match these
    // masks.
    for (quint32 mask : {0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u})
        put32(b, mask);
    put32(b, 0x73524742); // "sRGB"
    b.append(48, '\0');   // end points and gamma, unused with sRGB
    put32(b, 4);          // pictures' rendering intent
    put32(b, 0);          // no profile
    put32(b, 0);
    put32(b, 0);
    // Last row first, as the positive height in the header promises.
    for (int y = int(height) - 1; y >= 0; --y) {
        const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (quint32 x = 0; x < width; ++x) {
            const QRgb px = line[x];
            // Red at alpha 128 becomes 00 00 FF 80.
            const char pixel[] = {char(qBlue(px)), char(qGreen(px)), char(qRed(px)), char(qAlpha(px))};
            b.append(pixel, 4);
        }
    }
    return b;
}

QByteArray encodeBmp(const QImage& image) {
    requireImage(image);
    QImage rgb(image.size(), QImage::Format_RGB32);
    // A new QImage starts with undefined pixels, and the white is what partly transparent ones
    // blend with: black at alpha 128 ends as a grey near 127.
    rgb.fill(Qt::white);
    {
        // The inner block ends the painter before the image is read.
        QPainter painter(&rgb);
        painter.drawImage(0, 0, image);
    }
    return bytesOf(core::encodeBmp24(toCore(rgb)));
}

QByteArray encodeIco(const QImage& icon) {
    requireImage(icon);
    QImage argb = icon.convertToFormat(QImage::Format_ARGB32);
    // Proportions are not kept, so 64 x 16 is stretched to fill the square. Picking the nearest
    // pixel blends no new alpha values into the edge of the mask.
    if (argb.size() != QSize(32, 32))
        argb = argb.scaled(32, 32, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    return bytesOf(core::encodeIco32(toCore(argb)));
}

QByteArray encodeIcoImages(const std::vector<QImage>& images) {
    std::vector<core::Image> converted;
    for (const QImage& image : images) {
        // One null image refuses the whole icon before anything is encoded.
        requireImage(image);
        converted.push_back(toCore(image));
    }
    return bridged([&] { return bytesOf(core::encodeIcoImages(converted)); });
}

void writeAtomically(const QString& hostPath, const QByteArray& bytes, Durability durability) {
    bridged([&] {
        core::writeAtomically(QFile::encodeName(hostPath).toStdString(),
                              reinterpret_cast<const unsigned char*>(bytes.constData()), size_t(bytes.size()),
                              durability);
    });
}

void syncWritten(const QStringList& files) {
    std::vector<std::string> paths;
    // Encoded as in writeAtomically, so that the same names reach the same files.
    for (const QString& file : files)
        paths.push_back(QFile::encodeName(file).toStdString());
    bridged([&] { core::syncWritten(paths); });
}

void saveBmp(const QImage& image, const QString& hostPath) {
    writeAtomically(hostPath, encodeBmp(image), Durability::Synced);
}

void saveIco(const QImage& icon, const QString& hostPath) {
    writeAtomically(hostPath, encodeIco(icon), Durability::Synced);
}

// The path is resolved before the image is encoded, so a bad name fails first.
void saveBmp(const QImage& image, const files::Files& files, const QString& windowsPath) {
    saveBmp(image, files.toHost(windowsPath));
}

void saveIco(const QImage& icon, const files::Files& files, const QString& windowsPath) {
    saveIco(icon, files.toHost(windowsPath));
}

void saveBmpKeepingAlpha(const QImage& image, const QString& hostPath) {
    writeAtomically(hostPath, encodeBmpKeepingAlpha(image), Durability::Synced);
}

void saveBmpKeepingAlpha(const QImage& image, const files::Files& files, const QString& windowsPath) {
    saveBmpKeepingAlpha(image, files.toHost(windowsPath));
}

void saveIcoImages(const std::vector<QImage>& images, const QString& hostPath) {
    writeAtomically(hostPath, encodeIcoImages(images), Durability::Synced);
}

} // namespace platform::pictures
