/*
 * Carries pictures between the core and Qt: failures become PlatformErrors, images are copied row
 * by row in both directions, and core rows are wrapped as PictureRows. The wrapper owns the device
 * source together with the rows reading from it. Each row it hands out is fetched through
 * bridged(), so damage found halfway through a picture also arrives as a PlatformError.
 */
#include "platform/pictures/core_bridge.h"

#include "platform/core/error.h"

namespace platform::pictures {

namespace {

class CoreRows final : public PictureRows {
public:
    CoreRows(std::unique_ptr<DeviceSource> source, std::unique_ptr<core::Rows> rows)
        : source(std::move(source)), rows(std::move(rows)) {
        // Needs this->, as the bare name is the parameter, already moved from and null.
        setGeometry(QSize(this->rows->fullWidth(), this->rows->fullHeight()), this->rows->scale());
    }
    const QRgb* next(int& y) override {
        return bridged([&] { return rows->next(y); });
    }

private:
    // Declared before the rows, so destroyed after them: they may refer to it for as long as they
    // live.
    std::unique_ptr<DeviceSource> source;
    std::unique_ptr<core::Rows> rows;
};

} // namespace

void rethrowAsPlatform(const core::Failure& failure) {
    switch (failure.kind()) {
    case core::Failure::Kind::Unreadable:
        throw PlatformError(err::PathFileAccess, standardErrorText(err::PathFileAccess));
    case core::Failure::Kind::Unwritable:
        throw PlatformError(err::PathFileAccess, standardErrorText(err::PathFileAccess) +
                                                     QStringLiteral(": ") +
                                                     QString::fromUtf8(failure.what()));
    case core::Failure::Kind::TooLarge:
        throw PlatformError(err::InvalidPicture,
                            QStringLiteral("too large: ") + QString::fromUtf8(failure.what()));
    case core::Failure::Kind::NoMemory:
        throw PlatformError(err::OutOfMemory, standardErrorText(err::OutOfMemory));
    case core::Failure::Kind::Invalid:
        // A damaged picture is told as such; one refused for what it holds says why.
        if (*failure.what()) throw PlatformError(err::InvalidPicture, QString::fromUtf8(failure.what()));
        break;
    }
    // Reached by an Invalid without text; the function is [[noreturn]], so no path may fall off
    // its end.
    throw PlatformError(err::InvalidPicture, standardErrorText(err::InvalidPicture));
}

core::Image toCore(const QImage& image) {
    // ARGB32 holds each pixel as 0xAARRGGBB with its alpha not multiplied in, as core::Rgb does,
    // so rows copy unchanged.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    core::Image out{argb.width(), argb.height(),
                    std::vector<core::Rgb>(size_t(argb.width()) * size_t(argb.height()))};
    for (int y = 0; y < argb.height(); ++y)
        std::copy_n(reinterpret_cast<const QRgb*>(argb.constScanLine(y)), argb.width(),
                    out.pixels.data() + size_t(y) * size_t(argb.width()));
    return out;
}

// Expects pixels to hold width x height entries, since row() checks no bounds.
QImage fromCore(const core::Image& image) {
    QImage out(image.width, image.height, QImage::Format_ARGB32);
    for (int y = 0; y < image.height; ++y)
        std::copy_n(image.row(y), image.width, reinterpret_cast<QRgb*>(out.scanLine(y)));
    return out;
}

std::unique_ptr<PictureRows> fromCore(std::unique_ptr<DeviceSource> source,
                                      std::unique_ptr<core::Rows> rows) {
    return std::make_unique<CoreRows>(std::move(source), std::move(rows));
}

} // namespace platform::pictures
