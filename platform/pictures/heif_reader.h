#pragma once
// HEIF (HEIC) and AVIF pictures through libheif, read from the open file as it asks for its bytes.

#include "platform/pictures/picture.h"

#include <QIODevice>
#include <QSize>

namespace platform::pictures {

// The primary picture of a HEIF or AVIF file read from `device`'s start: turned and mirrored as its boxes
// say, in sRGB, with its alpha. 481 for a damaged file or one beyond the limits (told before its pixels are
// decoded), 7 when its pixels cannot be had.
Picture decodeHeif(QIODevice& device);

// Its size as shown, from its boxes alone.
QSize heifSize(QIODevice& device);

} // namespace platform::pictures
