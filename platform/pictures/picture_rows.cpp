#include "platform/pictures/picture_rows.h"

#include "platform/core/error.h"
#include "platform/pictures/decoders.h"
#include "platform/pictures/loader.h"

#include <QFile>
#include <QFileInfo>

namespace platform::pictures {

namespace {

class ImageRows final : public PictureRows {
public:
    explicit ImageRows(QImage image) : image(std::move(image).convertToFormat(QImage::Format_ARGB32)) {
        setGeometry(this->image.size(), 1);
    }

    const QRgb* next(int& y) override {
        if (row == image.height()) return nullptr;
        y = row++;
        return reinterpret_cast<const QRgb*>(image.constScanLine(y));
    }

private:
    const QImage image;
    int row = 0;
};

// Rows that own the file they are read from.
class FileRows final : public PictureRows {
public:
    FileRows(std::unique_ptr<QFile> file, int least) : file(std::move(file)) {
        rows = openPictureRows(*this->file, least);
        setGeometry(rows->fullSize(), rows->scale());
    }

    const QRgb* next(int& y) override { return rows->next(y); }

private:
    std::unique_ptr<QFile> file;
    std::unique_ptr<PictureRows> rows;
};

[[noreturn]] void fail(int number) {
    throw PlatformError(number, standardErrorText(number));
}

} // namespace

std::unique_ptr<PictureRows> imageRows(QImage image) {
    return std::make_unique<ImageRows>(std::move(image));
}

std::unique_ptr<PictureRows> openPictureRows(QIODevice& device, int least) {
    const qint64 start = device.pos();
    const PictureFormat format = detectFormat(device.peek(64));
    std::unique_ptr<PictureRows> rows;
    if (format == PictureFormat::Jpeg)
        rows = openJpegRows(device, least);
    else if (format == PictureFormat::Bmp)
        rows = openBmpRows(device);
    if (rows) return rows;
    // Any other picture is loaded whole; its bytes are let go before its rows are read.
    if (!device.seek(start)) fail(err::PathFileAccess);
    QImage image;
    {
        const QByteArray bytes = device.readAll();
        const auto* file = qobject_cast<const QFileDevice*>(&device);
        if (file && file->error() != QFileDevice::NoError) fail(err::PathFileAccess);
        image = loadPictureData(bytes).image;
    }
    return imageRows(std::move(image));
}

std::unique_ptr<PictureRows> openPictureRows(const QString& hostPath, int least) {
    const QFileInfo info(hostPath);
    if (!info.exists()) fail(err::FileNotFound);
    auto file = std::make_unique<QFile>(hostPath);
    if (info.isDir() || !file->open(QIODevice::ReadOnly | QIODevice::Unbuffered)) fail(err::PathFileAccess);
    return std::make_unique<FileRows>(std::move(file), least);
}

} // namespace platform::pictures
