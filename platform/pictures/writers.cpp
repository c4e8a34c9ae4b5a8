#include "platform/pictures/writers.h"

#include "platform/core/error.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QPainter>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

using namespace Qt::StringLiterals;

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

[[noreturn]] void cannotWrite() {
    throw PlatformError(err::PathFileAccess, standardErrorText(err::PathFileAccess));
}

// What a new file's permissions are: all that the user's file-creation mask leaves.
mode_t newFileMode() {
    static const mode_t mode = [] {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        return 0666 & ~mask;
    }();
    return mode;
}

// A 32-bit image as an ICO entry: its info header, the colour rows with alpha and the AND mask, bottom-up.
QByteArray dibEntry(const QImage& argb) {
    const int width = argb.width(), height = argb.height();
    const qint64 maskStride = (qint64(width) + 31) / 32 * 4;
    QByteArray b;
    const qint64 imageSize = qint64(width) * height * 4 + maskStride * height;
    put32(b, 40);
    put32(b, width);
    put32(b, 2 * height); // the colour part and the mask
    put16(b, 1);
    put16(b, 32);
    put32(b, 0);
    put32(b, imageSize);
    for (int i = 0; i < 4; ++i)
        put32(b, 0);
    for (int y = height - 1; y >= 0; --y) {
        const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            const QRgb px = qAlpha(line[x]) == 0 ? 0 : line[x];
            b.append(char(qBlue(px)));
            b.append(char(qGreen(px)));
            b.append(char(qRed(px)));
            b.append(char(qAlpha(px)));
        }
    }
    for (int y = height - 1; y >= 0; --y) {
        const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        QByteArray row(maskStride, '\0');
        for (int x = 0; x < width; ++x)
            if (qAlpha(line[x]) < 128) row[x >> 3] = char(row[x >> 3] | (0x80 >> (x & 7)));
        b.append(row);
    }
    return b;
}

QByteArray pngEntry(const QImage& argb) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    writer.setQuality(80); // Qt's scale for zlib's level 1: nearly as small as its default, many times faster
    if (!writer.write(argb)) cannotWrite();
    return bytes;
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

QByteArray encodeIcoImages(const std::vector<QImage>& images) {
    std::vector<QByteArray> entries;
    for (const QImage& image : images) {
        requireImage(image);
        if (image.width() > 256 || image.height() > 256)
            throw PlatformError(err::InvalidPicture, standardErrorText(err::InvalidPicture));
        const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
        entries.push_back(argb.width() == 256 && argb.height() == 256 ? pngEntry(argb) : dibEntry(argb));
    }
    QByteArray b;
    put16(b, 0); // ICONDIR
    put16(b, 1);
    put16(b, int(entries.size()));
    qint64 offset = 6 + 16 * qint64(entries.size());
    for (size_t i = 0; i < entries.size(); ++i) { // ICONDIRENTRY: 0 stands for 256
        b.append(char(images[i].width() & 0xFF));
        b.append(char(images[i].height() & 0xFF));
        b.append(char(0));
        b.append(char(0));
        put16(b, 1);
        put16(b, 32);
        put32(b, entries[i].size());
        put32(b, offset);
        offset += entries[i].size();
    }
    for (const QByteArray& entry : entries)
        b.append(entry);
    return b;
}

void writeAtomically(const QString& hostPath, const QByteArray& bytes, Durability durability) {
    const QByteArray target = QFile::encodeName(hostPath);
    const QFileInfo info(hostPath);
    QByteArray temporary = QFile::encodeName(info.absolutePath() + u"/."_s + info.fileName()) + ".XXXXXX";
    // A file that is replaced keeps its permissions exactly (the new one takes its place by a rename).
    struct stat old {};
    const bool replacing = ::stat(target.constData(), &old) == 0;
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) cannotWrite();
    bool written = ::fchmod(fd, replacing ? old.st_mode & 0777 : newFileMode()) == 0;
    for (qint64 done = 0; written && done < bytes.size();) {
        const ssize_t got = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (got < 0 && errno == EINTR) continue;
        written = got > 0;
        done += got;
    }
    if (written && durability == Durability::Synced) written = ::fdatasync(fd) == 0;
    written = ::close(fd) == 0 && written;
    if (!written || ::rename(temporary.constData(), target.constData()) != 0) {
        ::unlink(temporary.constData());
        cannotWrite();
    }
}

void syncFileSystemOf(const QString& folder) {
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const bool synced = fd >= 0 && ::syncfs(fd) == 0;
    if (fd >= 0) ::close(fd);
    if (!synced) cannotWrite();
}

void saveBmp(const QImage& image, const QString& hostPath) {
    writeAtomically(hostPath, encodeBmp(image), Durability::Synced);
}

void saveIco(const QImage& icon, const QString& hostPath) {
    writeAtomically(hostPath, encodeIco(icon), Durability::Synced);
}

} // namespace platform::pictures
