/*
 * Turns images into BMP or ICO bytes and hands bytes to the core functions that put them on disk.
 * Each encoder refuses a null image with InvalidPicture before converting anything. The save
 * functions join the two halves and ask for Durability::Synced, while a caller that writes with
 * Durability::Later finishes with syncWritten.
 */
#include "platform/pictures/writers.h"

#include "platform/core/error.h"

#include "platform/pictures/core_bridge.h"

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

} // namespace

QByteArray encodeBmp(const QImage& image) {
    requireImage(image);
    // RGB32 keeps no alpha, so the image is blended onto white first: black at alpha 128 comes out
    // as a grey of about 127.
    QImage rgb(image.size(), QImage::Format_RGB32);
    rgb.fill(Qt::white);
    {
        // The inner scope ends the painter before toCore reads the pixels.
        QPainter painter(&rgb);
        painter.drawImage(0, 0, image);
    }
    return bytesOf(core::encodeBmp24(toCore(rgb)));
}

QByteArray encodeIco(const QImage& icon) {
    requireImage(icon);
    QImage argb = icon.convertToFormat(QImage::Format_ARGB32);
    // Both sides go to 32 whatever the proportions, so 64 x 32 is squeezed. Nearest pixel invents
    // no in-between alpha values that would blur the mask's edge.
    if (argb.size() != QSize(32, 32))
        argb = argb.scaled(32, 32, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    return bytesOf(core::encodeIco32(toCore(argb)));
}

QByteArray encodeIcoImages(const std::vector<QImage>& images) {
    std::vector<core::Image> converted;
    for (const QImage& image : images) {
        // A single null image refuses the whole icon.
        requireImage(image);
        converted.push_back(toCore(image));
    }
    return bridged([&] { return bytesOf(core::encodeIcoImages(converted)); });
}

void writeAtomically(const QString& hostPath, const QByteArray& bytes, Durability durability) {
    bridged([&] {
        // The size goes along with the pointer, so zero bytes in the data do not end it early.
        core::writeAtomically(QFile::encodeName(hostPath).toStdString(),
                              reinterpret_cast<const unsigned char*>(bytes.constData()), size_t(bytes.size()),
                              durability);
    });
}

void syncWritten(const QStringList& files) {
    std::vector<std::string> paths;
    for (const QString& file : files)
        paths.push_back(QFile::encodeName(file).toStdString());
    bridged([&] { core::syncWritten(paths); });
}

void saveBmp(const QImage& image, const QString& hostPath) {
    // The encoding is done before writeAtomically starts, so a refused image leaves the old file
    // untouched.
    writeAtomically(hostPath, encodeBmp(image), Durability::Synced);
}

void saveIco(const QImage& icon, const QString& hostPath) {
    writeAtomically(hostPath, encodeIco(icon), Durability::Synced);
}

} // namespace platform::pictures
