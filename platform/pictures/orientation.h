#pragma once
// The orientation a picture carries (Exif's 1 to 8), found in its file and applied to its pixels so that
// every window shows it upright.

#include <QByteArray>
#include <QIODevice>
#include <QImage>
#include <QSize>

namespace platform::pictures {

// The orientation tag of Exif data (a TIFF structure, with or without the "Exif\0\0" that starts it in a
// JPEG): 1 to 8, and 1 where there is none or it is damaged.
int exifOrientation(const QByteArray& exif);

// The orientation of a PNG (its eXIf chunk) or a WebP (its EXIF chunk), read from `device`'s start by
// walking the chunks, never reading more of them than the Exif data; 1 where there is none. The device is
// left at its start.
int pngOrientation(QIODevice& device);
int webpOrientation(QIODevice& device);

// The picture as it is shown: turned and mirrored as `orientation` says.
QImage oriented(QImage image, int orientation);

// A stored size as it is shown: sides swapped where the orientation turns it a quarter.
inline QSize orientedSize(QSize size, int orientation) {
    return orientation >= 5 && orientation <= 8 ? size.transposed() : size;
}

} // namespace platform::pictures
