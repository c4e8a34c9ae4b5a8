#pragma once
// Our own writers: BMP (24 bits per pixel, bottom-up) and ICO (one 32 x 32 image with its AND mask).
// Files are written beside the target and renamed over it, so a failed write leaves the old file as it was; a
// file that is replaced keeps its permissions.

#include <QByteArray>
#include <QImage>
#include <QString>

namespace platform::pictures {

// The BMP bytes of an image; partly transparent pixels are laid on white, as when drawn on paper.
QByteArray encodeBmp(const QImage& image);

// The ICO bytes of an icon: pixels with alpha below half are masked (and black in the colour part), the rest
// opaque. An image of another size is first scaled to 32 x 32 (nearest pixel).
QByteArray encodeIco(const QImage& icon);

// Throw PlatformError 481 for an empty image, 75 when the file cannot be written.
void saveBmp(const QImage& image, const QString& hostPath);
void saveIco(const QImage& icon, const QString& hostPath);

} // namespace platform::pictures
