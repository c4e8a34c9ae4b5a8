#include "platform/pictures/picture_rows.h"

#include "platform/core/error.h"
#include "platform/pictures/decoders.h"
#include "platform/pictures/loader.h"
#include "platform/pictures/picture_file.h"

#include <QFileDevice>

namespace platform::pictures {

namespace {

class ImageRows final : public PictureRows {
public:
    explicit ImageRows(QImage image) : image(std::move(image).convertToFormat(QImage::Format_ARGB32)) {
        if (this->image.isNull()) refuseForMemory();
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
    FileRows(std::unique_ptr<PictureFile> file, std::unique_ptr<PictureRows> rows)
        : file(std::move(file)), rows(std::move(rows)) {
        setGeometry(this->rows->fullSize(), this->rows->scale());
    }

    const QRgb* next(int& y) override { return rows->next(y); }

private:
    std::unique_ptr<PictureFile> file;
    std::unique_ptr<PictureRows> rows;
};

[[noreturn]] void fail(int number) {
    throw PlatformError(number, standardErrorText(number));
}

// The rows of a JPEG or an uncompressed bitmap straight from the device; nullptr for any other picture.
std::unique_ptr<PictureRows> streamedRows(QIODevice& device, PictureFormat format, int least) {
    if (format == PictureFormat::Jpeg) return openJpegRows(device, least);
    if (format == PictureFormat::Bmp) return openBmpRows(device);
    return nullptr;
}

} // namespace

std::unique_ptr<PictureRows> imageRows(QImage image) {
    return std::make_unique<ImageRows>(std::move(image));
}

std::unique_ptr<PictureRows> openPictureRows(QIODevice& device, int least) {
    const qint64 start = device.pos();
    if (auto rows = streamedRows(device, detectFormat(device.peek(64)), least)) return rows;
    // Any other picture is loaded whole; its bytes are let go before its rows are read.
    if (!device.seek(start)) fail(err::PathFileAccess);
    QImage image;
    {
        const QByteArray bytes = device.read(maxPictureFileBytes);
        const auto* file = qobject_cast<const QFileDevice*>(&device);
        if (file && file->error() != QFileDevice::NoError) fail(err::PathFileAccess);
        image = loadPictureData(bytes).image;
    }
    return imageRows(std::move(image));
}

std::unique_ptr<PictureRows> openPictureRows(PictureFile file, int least,
                                             [[maybe_unused]] FormatSet formats) {
    auto owned = std::make_unique<PictureFile>(std::move(file));
    if (auto rows = streamedRows(owned->device(), owned->format(), least))
        return std::make_unique<FileRows>(std::move(owned), std::move(rows));
    // Any other picture is loaded whole; its bytes are let go before its rows are read.
    QImage image = owned->load().image;
    owned.reset();
    return imageRows(std::move(image));
}

std::unique_ptr<PictureRows> openPictureRows(const QString& hostPath, int least) {
    return openPictureRows(PictureFile::open(hostPath, FormatSet::WithTodays), least, FormatSet::WithTodays);
}

} // namespace platform::pictures
