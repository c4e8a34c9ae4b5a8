#pragma once
// Loading a picture file: the format is found from the content, never from the name.

#include "platform/pictures/picture.h"

#include <QByteArray>
#include <QString>

namespace platform::pictures {

enum class PictureFormat { Unknown, Bmp, Rle, Dib, Gif, Jpeg, Ico, Cur, Wmf };

// The format the bytes are in, from their first bytes alone (Unknown for none of ours).
PictureFormat detectFormat(const QByteArray& bytes);

// "BMP", "RLE", "DIB", "GIF", "JPEG", "ICO", "CUR", "WMF"; "unknown".
QString formatName(PictureFormat format);

// Loads the bytes of a picture file of any known format; PlatformError 481 for anything else or a damaged
// file.
Picture loadPictureData(const QByteArray& bytes);

// Loads a picture file by host path: 53 when it does not exist, 75 when it cannot be read, else as above.
Picture loadPicture(const QString& hostPath);

} // namespace platform::pictures
