#pragma once
// The readers of today's pixel formats, fed from the open file as they ask for its bytes, so that a file
// is never read whole only to be decoded: PNG, TIFF and WebP through Qt's readers (the plug-in of that
// format alone), HEIF and AVIF through libheif.

#include "platform/pictures/loader.h"
#include "platform/pictures/picture.h"

#include <QByteArray>
#include <QIODevice>
#include <QSize>

namespace platform::pictures {

// The picture of `format` (PNG, TIFF, WebP, HEIF or AVIF) read from `device`, a file or a buffer read from
// its start: upright, in sRGB, with its alpha. PlatformError 481 for a damaged picture or one beyond the
// limits (before its pixels are allocated), 7 when they cannot be had.
Picture decodeFromDevice(QIODevice& device, PictureFormat format);

// The size of that picture as it is shown (turned where its orientation says so), from its header alone.
QSize deviceHeaderSize(QIODevice& device, PictureFormat format);

// A window [0, end) onto a random-access device, read a block at a time; what the reader behind it asks
// for past `end` is not there.
class DeviceWindow final : public QIODevice {
public:
    DeviceWindow(QIODevice& base, qint64 end);
    bool isSequential() const override { return false; }
    qint64 size() const override { return end_; }
    bool seek(qint64 pos) override;

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    static constexpr qint64 blockBytes = 64 * 1024;
    QIODevice& base_;
    qint64 end_;
    qint64 at_ = 0;
    QByteArray block_; // the bytes from blockStart_
    qint64 blockStart_ = 0;
};

} // namespace platform::pictures
