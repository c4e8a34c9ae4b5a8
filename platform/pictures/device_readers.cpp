#include "platform/pictures/device_readers.h"

#include "platform/core/error.h"
#include "platform/pictures/colour.h"
#include "platform/pictures/core_bridge.h"
#include "platform/pictures/decoders.h"
#include "platform/pictures/heif_reader.h"
#include "platform/pictures/orientation.h"

#include <QColorSpace>
#include <QImageReader>

#include <algorithm>

namespace platform::pictures {

namespace {

[[noreturn]] void invalid() {
    throw PlatformError(err::InvalidPicture, standardErrorText(err::InvalidPicture));
}

const char* qtFormat(PictureFormat format) {
    switch (format) {
    case PictureFormat::Png:
        return "png";
    case PictureFormat::Tiff:
        return "tiff";
    case PictureFormat::Webp:
        return "webp";
    default:
        return nullptr;
    }
}

// What Qt's reader of a format may see of the file: a WebP's RIFF chunk says where it ends (and Qt's
// reader takes all it is given); the others are read as far as their readers ask.
qint64 readableEnd(QIODevice& device, PictureFormat format) {
    const qint64 size = device.size();
    if (format != PictureFormat::Webp) return size;
    device.seek(0);
    const QByteArray header = device.read(8);
    device.seek(0);
    if (header.size() < 8) return size;
    const qint64 riff = bytesOf(header).u32(4);
    return std::min(size, riff + 8);
}

// Qt's own readers turn a JPEG and a TIFF upright; a PNG's and a WebP's Exif are ours to read.
int ownOrientation(QIODevice& device, PictureFormat format) {
    if (format == PictureFormat::Png) return pngOrientation(device);
    if (format == PictureFormat::Webp) return webpOrientation(device);
    return 1;
}

QByteArray ownProfile(QIODevice& device, PictureFormat format) {
    if (format == PictureFormat::Png) return pngProfile(device);
    if (format == PictureFormat::Webp) return webpProfile(device);
    return {};
}

} // namespace

DeviceWindow::DeviceWindow(QIODevice& base, qint64 end) : base_(base), end_(end) {
    // Unbuffered for Qt: the window keeps its own block, so that its place is always the reader's.
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

bool DeviceWindow::seek(qint64 pos) {
    if (pos < 0 || pos > end_ || !QIODevice::seek(pos)) return false;
    at_ = pos;
    return true;
}

qint64 DeviceWindow::readData(char* data, qint64 maxSize) {
    // All that is asked for, up to the end: Qt's readers take a short read for the end of the file.
    const qint64 count = std::min(maxSize, end_ - at_);
    qint64 done = 0;
    while (done < count) {
        const bool cached = at_ >= blockStart_ && at_ < blockStart_ + block_.size();
        if (!cached && count - done >= blockBytes) { // a large read goes straight to the file
            if (!base_.seek(at_)) return done ? done : -1;
            const qint64 got = base_.read(data + done, count - done);
            if (got <= 0) return done ? done : got;
            at_ += got;
            done += got;
            continue;
        }
        if (!cached) {
            if (!base_.seek(at_)) return done ? done : -1;
            block_ = base_.read(std::min(blockBytes, end_ - at_));
            blockStart_ = at_;
            if (block_.isEmpty()) break; // the file has shrunk since: its reader finds it cut short
        }
        const qint64 offset = at_ - blockStart_;
        const qint64 got = std::min(count - done, qint64(block_.size()) - offset);
        std::copy_n(block_.constData() + offset, got, data + done);
        at_ += got;
        done += got;
    }
    return done;
}

Picture decodeFromDevice(QIODevice& device, PictureFormat format) {
    if (format == PictureFormat::Heif || format == PictureFormat::Avif) {
        DeviceWindow buffered(device, device.size()); // libheif reads a box at a time
        return decodeHeif(buffered);
    }
    const char* name = qtFormat(format);
    if (!name) invalid();
    DeviceWindow window(device, readableEnd(device, format));
    const bool qtTurns = format == PictureFormat::Tiff;
    QImage image = readWithQt(window, name, qtTurns);
    const int orientation = ownOrientation(window, format);
    const QByteArray profile = image.colorSpace().isValid() ? QByteArray() : ownProfile(window, format);
    Picture p = bitmapPicture(oriented(inSrgb(std::move(image), profile), orientation));
    return p;
}

QSize deviceHeaderSize(QIODevice& device, PictureFormat format) {
    if (format == PictureFormat::Heif || format == PictureFormat::Avif) return heifSize(device);
    const char* name = qtFormat(format);
    if (!name) invalid();
    DeviceWindow window(device, readableEnd(device, format));
    QSize size;
    int orientation = 1;
    {
        QImageReader reader(&window, name);
        reader.setAutoDetectImageFormat(false); // only that format's plugin is loaded
        reader.setAutoTransform(false);
        size = reader.size();
        if (format == PictureFormat::Tiff &&
            reader.transformation() & QImageIOHandler::TransformationRotate90)
            orientation = 6;
    }
    if (!size.isValid()) invalid();
    checkPictureSize(size.width(), size.height());
    if (format != PictureFormat::Tiff) orientation = ownOrientation(window, format);
    return orientedSize(size, orientation);
}

} // namespace platform::pictures
