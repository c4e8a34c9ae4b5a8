#pragma once
// A picture file opened for reading. Only a regular file is read (a folder, a device or a pipe is refused at
// once, by what it is); a file is refused for its size before it is read where its format cannot be that
// large; and no more of it is read than its format needs: a bitmap up to its last row, a GIF up to the end
// of its first frame, an icon up to its last image, today's compressed formats as their readers ask.

#include "platform/pictures/decoders.h"
#include "platform/pictures/loader.h"

#include <QIODevice>
#include <QSize>
#include <QString>

#include <memory>

namespace platform::pictures {

// The most bytes of a picture file that are ever read (see core/pixels.h).
using core::maxPictureFileBytes;

class PictureFile {
public:
    // Throws PlatformError: 53 when the file does not exist; 75 when it cannot be read, or is no regular
    // file (the text says what it is: "a folder, not a file"); 481 when its first bytes are no picture of
    // the set ("unsupported format (PNG)" for a format we do not read) or it is too large for its format.
    // A path starting with ":" is one of the programs' own built-in pictures.
    static PictureFile open(const QString& hostPath, FormatSet formats);

    // Standard input: a regular file is read as any file; anything else (a pipe) is read up to the largest
    // picture file and no further. Throws as open does.
    static PictureFile standardInput(FormatSet formats);

    PictureFile(PictureFile&&) noexcept;
    PictureFile& operator=(PictureFile&&) noexcept;
    ~PictureFile();

    PictureFormat format() const { return format_; }
    qint64 size() const { return size_; }

    // The file, positioned at its start. It stays open as long as this object.
    QIODevice& device() { return *device_; }

    // The bytes from the start that the format needs, and never more than its limit: 481 for a file whose
    // header shows it damaged or too large, 75 when it cannot be read.
    QByteArray readNeeded();

    // The picture's size from its header alone, as its decoder would give it (turned as its orientation
    // says; an icon's chosen image): 481 for a damaged header, "too large" for a size beyond the limits.
    QSize headerSize();

    // The picture, as loadPictureData gives it: a PNG, TIFF, WebP, HEIF or AVIF is read from the file as
    // its reader asks, never whole; any other from the bytes readNeeded gives.
    Picture load();

private:
    PictureFile(std::unique_ptr<QIODevice> device, qint64 size, FormatSet formats);
    QByteArray readFromStart(qint64 count);
    QSize iconHeaderSize();

    std::unique_ptr<QIODevice> device_;
    qint64 size_ = 0;
    QByteArray head_; // the first bytes, for the format and its header
    PictureFormat format_ = PictureFormat::Unknown;
};

} // namespace platform::pictures
