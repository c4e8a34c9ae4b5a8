#pragma once
// Loading a picture file: the format is found from the content, never from the name.

#include "platform/pictures/picture.h"

#include <QByteArray>
#include <QString>

namespace platform::files {
class Files;
}

namespace platform::pictures {

// Every place that takes a picture reads today's formats too; a caller that must keep to the suite's own
// asks for FormatSet::Suite.
enum class PictureFormat {
    Unknown,
    Bmp,
    Rle,
    Dib,
    Gif,
    Jpeg,
    Ico,
    Cur,
    Wmf,
    Png,
    Tiff,
    Webp,
    Heif,
    Avif,
    Svg
};

enum class FormatSet {
    Suite,      // BMP, RLE, DIB, GIF, JPEG, ICO, CUR, WMF
    WithTodays, // and PNG, TIFF, WebP, HEIF, AVIF, SVG
};

bool reads(FormatSet formats, PictureFormat format);

// The format the bytes are in, from their first bytes alone (Unknown for none of the above).
PictureFormat detectFormat(const QByteArray& bytes);

// "BMP", "RLE", "DIB", "GIF", "JPEG", "ICO", "CUR", "WMF", "PNG", "TIFF", "WebP", "HEIF", "AVIF", "SVG";
// "unknown".
QString formatName(PictureFormat format);

// The name of a picture format that the first bytes show and that none of ours reads ("PSD", "JPEG XL"),
// or an empty string.
QString otherFormatName(const QByteArray& bytes);

// PlatformError 481 for bytes that are no picture of the set: "unsupported format (PNG)" where the first
// bytes show a picture format, the plain invalid picture otherwise.
[[noreturn]] void refuseFormat(const QByteArray& head);

// Loads the bytes of a picture file of any format of the set, upright (its orientation applied) and in
// sRGB (its colour profile converted); PlatformError 481 for anything else or a damaged file (its text
// says "unsupported format (PSD)" for a picture of a format we do not read, and "too large ..." for one
// beyond the limits).
Picture loadPictureData(const QByteArray& bytes, FormatSet formats = FormatSet::WithTodays);

// Loads a picture file by host path, reading only a regular file and no more of it than its format needs
// (PNG, TIFF, WebP, HEIF and AVIF are read from the file as their readers ask): 53 when it does not exist,
// 75 when it cannot be read or is no file (a folder, a device, a pipe), else as above.
Picture loadPicture(const QString& hostPath, FormatSet formats = FormatSet::WithTodays);

// The same by Windows path ("C:\VASTO\Pictures\x.bmp", any case, relative to the current folder), through
// the drives of `files`: a path that is no Windows name fails as `Files` says (52), the rest as above.
Picture loadPicture(const files::Files& files, const QString& windowsPath,
                    FormatSet formats = FormatSet::WithTodays);

} // namespace platform::pictures
