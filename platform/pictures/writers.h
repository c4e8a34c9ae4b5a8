#pragma once
// Our own writers: BMP (24 bits per pixel, bottom-up; 32 with alpha for a prepared image that has
// transparency) and ICO (one 32 x 32 image with its AND mask, or every size with alpha).
// Files are written beside the target and renamed over it, so a failed write leaves the old file as it was; a
// file that is replaced keeps its permissions.

#include "platform/pictures/core/encoders.h"
#include "platform/pictures/core/file_writes.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>

#include <vector>

namespace platform::files {
class Files;
}

namespace platform::pictures {

// The BMP bytes of an image; partly transparent pixels are laid on white, as when drawn on paper.
QByteArray encodeBmp(const QImage& image);

// The BMP bytes of an image that keeps its transparency: an image with any pixel less than fully opaque is
// a 32-bit bitmap (version 5 header, bit fields with an alpha mask, the alpha not premultiplied, bottom-up);
// an opaque one is exactly what encodeBmp makes.
QByteArray encodeBmpKeepingAlpha(const QImage& image);

// The ICO bytes of an icon: pixels with alpha below half are masked (and black in the colour part), the rest
// opaque. An image of another size is first scaled to 32 x 32 (nearest pixel).
QByteArray encodeIco(const QImage& icon);

// The ICO bytes of an icon with one image for each of `images`, at its own size (1 to 256 each way), in
// today's form: 32-bit colour with its alpha and the AND mask (set where alpha is below half); an image of
// 256 is PNG-compressed, as current systems read it.
QByteArray encodeIcoImages(const std::vector<QImage>& images);

// Throw PlatformError 481 for an empty image, 75 when the file cannot be written.
void saveBmp(const QImage& image, const QString& hostPath);
void saveIco(const QImage& icon, const QString& hostPath);
void saveBmpKeepingAlpha(const QImage& image, const QString& hostPath);
void saveIcoImages(const std::vector<QImage>& images, const QString& hostPath);

// The same by Windows path, through the drives of `files` (any case; a name that is not a Windows one fails
// with 52 and writes nothing).
void saveBmp(const QImage& image, const files::Files& files, const QString& windowsPath);
void saveIco(const QImage& icon, const files::Files& files, const QString& windowsPath);
void saveBmpKeepingAlpha(const QImage& image, const files::Files& files, const QString& windowsPath);

using core::Durability;

// Writes the bytes under a temporary name beside the target and renames that over it, so that the target is
// always either the old file or the whole new one; a file that is replaced keeps its permissions, and a
// symbolic link stays, the file it leads to replaced. 75 when it cannot be written (nothing is left behind).
void writeAtomically(const QString& hostPath, const QByteArray& bytes, Durability durability);

// Puts on the disk files written with Durability::Later, and their names (see core/file_writes.h). 75 when
// it fails.
void syncWritten(const QStringList& files);

} // namespace platform::pictures
