#pragma once
// Between the pictures' Qt-free core and the Qt side: its errors as the classic ones, its images as QImages,
// a Qt device as its source, its rows as PictureRows.

#include "platform/pictures/core/bytes.h"
#include "platform/pictures/core/pixels.h"
#include "platform/pictures/core/rows.h"
#include "platform/pictures/core/source.h"
#include "platform/pictures/picture_rows.h"

#include <QByteArray>
#include <QIODevice>
#include <QImage>

#include <memory>

namespace platform::pictures {

// Throws the core's failure as PlatformError: 75, 481 (with "too large: ..." as its text where it is so),
// 7.
[[noreturn]] void rethrowAsPlatform(const core::Failure& failure);

// Runs `work`, its core failures thrown as PlatformError.
template <typename Work> decltype(auto) bridged(Work&& work) {
    try {
        return work();
    } catch (const core::Failure& failure) {
        rethrowAsPlatform(failure);
    }
}

// The bytes read through the core's bounds-checked reader.
inline core::Bytes bytesOf(const QByteArray& b) {
    return core::Bytes(b.constData(), b.size());
}

core::Image toCore(const QImage& image);
QImage fromCore(const core::Image& image);

// A Qt device read from its current position; its positions are counted from there.
class DeviceSource final : public core::Source {
public:
    explicit DeviceSource(QIODevice& device) : device_(device), start_(device.pos()) {}
    std::int64_t read(void* into, std::int64_t count) override {
        return device_.read(static_cast<char*>(into), count);
    }
    bool seek(std::int64_t position) override { return device_.seek(start_ + position); }
    std::int64_t position() const override { return device_.pos() - start_; }
    std::int64_t size() const override { return device_.size() - start_; }

private:
    QIODevice& device_;
    const qint64 start_;
};

// The core's rows as PictureRows, reading from the device they keep.
std::unique_ptr<PictureRows> fromCore(std::unique_ptr<DeviceSource> source, std::unique_ptr<core::Rows> rows);

} // namespace platform::pictures
