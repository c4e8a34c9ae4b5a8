#pragma once
// HEIC and AVIF files of our own, for the sample pictures: what a phone writes, 4:2:0 planes.

#include <QByteArray>
#include <QImage>

#include <libheif/heif.h>

namespace platform::pictures {

struct HeifLook {
    heif_orientation orientation = heif_orientation_normal; // written as rotation and mirror boxes
    QByteArray icc;                                         // the colour profile, if any
    int quality = 90;
    bool quickly = false; // the encoder's fastest settings, for a large picture made in seconds
    heif_color_primaries primaries = heif_color_primaries_ITU_R_BT_709_5;
};

// The HEIC (HEVC) or AVIF (AV1) bytes of `image` through libheif's encoders, its alpha kept; empty when
// libheif has no encoder for the format or cannot encode it; PlatformError 481 when libheif cannot be loaded.
QByteArray encodeHeif(const QImage& image, heif_compression_format format, const HeifLook& look = {});

} // namespace platform::pictures
