#include "platform/pictures/writers.h"

#include "platform/core/error.h"

#include <QFile>
#include <QPainter>
#include <QSaveFile>

#include <sys/stat.h>

namespace platform::pictures {

namespace {

void put16(QByteArray& b, int v) {
    b.append(char(v & 0xFF));
    b.append(char((v >> 8) & 0xFF));
}
void put32(QByteArray& b, qint64 v) {
    put16(b, int(v & 0xFFFF));
    put16(b, int((v >> 16) & 0xFFFF));
}

// BITMAPINFOHEADER for 24-bit uncompressed rows; icons leave the resolution at zero, as icon readers expect.
void putInfoHeader(QByteArray& b, int width, int height, qint64 imageSize, int pixelsPerMetre) {
    put32(b, 40);
    put32(b, width);
    put32(b, height);
    put16(b, 1);
    put16(b, 24);
    put32(b, 0);
    put32(b, imageSize);
    put32(b, pixelsPerMetre);
    put32(b, pixelsPerMetre);
    put32(b, 0);
    put32(b, 0);
}

qint64 rowBytes24(int width) {
    return (qint64(width) * 3 + 3) / 4 * 4;
}

// Rows bottom-up, blue-green-red, each padded to four bytes.
void putRows24(QByteArray& b, const QImage& rgb) {
    const qint64 stride = rowBytes24(rgb.width());
    for (int y = rgb.height() - 1; y >= 0; --y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        const qsizetype start = b.size();
        for (int x = 0; x < rgb.width(); ++x) {
            b.append(char(qBlue(line[x])));
            b.append(char(qGreen(line[x])));
            b.append(char(qRed(line[x])));
        }
        b.append(QByteArray(stride - (b.size() - start), '\0'));
    }
}

void requireImage(const QImage& image) {
    if (image.isNull()) throw PlatformError(err::InvalidPicture, standardErrorText(err::InvalidPicture));
}

void writeAtomically(const QString& hostPath, const QByteArray& bytes) {
    // A file that is replaced keeps its permissions exactly (the new one takes its place by a rename).
    struct stat old {};
    const bool replacing = ::stat(QFile::encodeName(hostPath).constData(), &old) == 0;
    QSaveFile file(hostPath);
    if (!file.open(QIODevice::WriteOnly) || (replacing && ::fchmod(file.handle(), old.st_mode & 0777) != 0) ||
        file.write(bytes) != bytes.size() || !file.commit())
        throw PlatformError(err::PathFileAccess, standardErrorText(err::PathFileAccess));
}

} // namespace

QByteArray encodeBmp(const QImage& image) {
    requireImage(image);
    QImage rgb(image.size(), QImage::Format_RGB32);
    rgb.fill(Qt::white);
    {
        QPainter painter(&rgb);
        painter.drawImage(0, 0, image);
    }
    const qint64 imageSize = rowBytes24(rgb.width()) * rgb.height();
    QByteArray b;
    b.reserve(54 + imageSize);
    b.append("BM");
    put32(b, 54 + imageSize);
    put32(b, 0);
    put32(b, 54);
    putInfoHeader(b, rgb.width(), rgb.height(), imageSize, 3780); // 96 dpi
    putRows24(b, rgb);
    return b;
}

QByteArray encodeIco(const QImage& icon) {
    requireImage(icon);
    QImage argb = icon.convertToFormat(QImage::Format_ARGB32);
    if (argb.size() != QSize(32, 32))
        argb = argb.scaled(32, 32, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    QImage colour(32, 32, QImage::Format_RGB32);
    QByteArray mask;
    for (int y = 31; y >= 0; --y) { // the AND mask, bottom-up, four bytes a row
        const auto* src = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        auto* dst = reinterpret_cast<QRgb*>(colour.scanLine(y));
        uint32_t bits = 0;
        for (int x = 0; x < 32; ++x) {
            const bool masked = qAlpha(src[x]) < 128;
            dst[x] = masked ? qRgb(0, 0, 0) : (src[x] | 0xFF000000u);
            if (masked) bits |= 0x80000000u >> x;
        }
        for (int i = 3; i >= 0; --i)
            mask.append(char((bits >> (8 * i)) & 0xFF));
    }
    const qint64 xorSize = rowBytes24(32) * 32;
    const qint64 resSize = 40 + xorSize + mask.size();
    QByteArray b;
    put16(b, 0); // ICONDIR
    put16(b, 1);
    put16(b, 1);
    b.append(char(32)); // ICONDIRENTRY
    b.append(char(32));
    b.append(char(0));
    b.append(char(0));
    put16(b, 1);
    put16(b, 24);
    put32(b, resSize);
    put32(b, 22);
    putInfoHeader(b, 32, 64, xorSize + mask.size(), 0); // height counts colour part and mask
    putRows24(b, colour);
    b.append(mask);
    return b;
}

void saveBmp(const QImage& image, const QString& hostPath) {
    writeAtomically(hostPath, encodeBmp(image));
}

void saveIco(const QImage& icon, const QString& hostPath) {
    writeAtomically(hostPath, encodeIco(icon));
}

} // namespace platform::pictures
