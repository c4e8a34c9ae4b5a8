#pragma once
// A picture read a row at a time, for work that looks at each pixel once (an icon's area average):
// a JPEG is decoded only as far as that work needs and an uncompressed BMP is read straight from the file,
// neither ever whole; anything else is loaded whole, and its file's bytes let go before its rows are read.

#include <QIODevice>
#include <QImage>
#include <QSize>
#include <QString>

#include <memory>

namespace platform::pictures {

class PictureFile;
enum class FormatSet;

class PictureRows {
public:
    virtual ~PictureRows() = default;

    // The picture's own size.
    QSize fullSize() const { return fullSize_; }
    // Each pixel read stands for `scale` x `scale` pixels of the picture; those of the last column and row
    // stand for what is left of it. The rows read are the full size divided by the scale, rounded up.
    int scale() const { return scale_; }
    QSize size() const {
        return {(fullSize_.width() + scale_ - 1) / scale_, (fullSize_.height() + scale_ - 1) / scale_};
    }

    // The next row as ARGB32 pixels, and in `y` its place counted from the top (the rows of a bottom-up
    // file come last first); nullptr once every row has been read. Throws PlatformError 481 for a file that
    // turns out damaged on the way.
    virtual const QRgb* next(int& y) = 0;

protected:
    void setGeometry(QSize fullSize, int scale) {
        fullSize_ = fullSize;
        scale_ = scale;
    }

private:
    QSize fullSize_;
    int scale_ = 1;
};

// The rows of a picture already in memory (converted to ARGB32 first where it is not).
std::unique_ptr<PictureRows> imageRows(QImage image);

// The rows of an opened picture file, which they keep open. A JPEG is decoded at the smallest of the scales
// 1/2, 1/4 and 1/8 that still leaves at least `least` pixels each way (or at full size). Throws
// PlatformError as loadPicture does: 75 when it cannot be read, 481 when it is damaged or too large, 7 when
// its pixels cannot be had.
std::unique_ptr<PictureRows> openPictureRows(PictureFile file, int least, FormatSet formats);

// The same by host path, opened as PictureFile::open opens it (53 when it does not exist, 75 when it is no
// regular file).
std::unique_ptr<PictureRows> openPictureRows(const QString& hostPath, int least);

// The same from an open device, read from its current position.
std::unique_ptr<PictureRows> openPictureRows(QIODevice& device, int least);

} // namespace platform::pictures
