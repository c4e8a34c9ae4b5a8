#pragma once
// Pictures in true colour: a picture with an embedded colour profile (Display P3, Adobe RGB, ...) is
// converted to sRGB when it is loaded; one without is taken as sRGB.

#include "platform/pictures/loader.h"

#include <QByteArray>
#include <QIODevice>
#include <QImage>

namespace platform::pictures {

// The ICC profile embedded in a JPEG's bytes (its APP2 segments, joined in order), or an empty array.
QByteArray jpegProfile(const QByteArray& bytes);

// The ICC profile of a PNG (its iCCP chunk, inflated) or a WebP (its ICCP chunk) read from `device`'s
// start, or an empty array. The device is left at its start.
QByteArray pngProfile(QIODevice& device);
QByteArray webpProfile(QIODevice& device);

// The picture in sRGB, as ARGB32: converted from the colour space Qt's reader gave it, or, where Qt
// could not read the profile, from `profile` (ICC bytes) through lcms2. Unchanged where there is neither,
// or the profile is sRGB already or not of RGB colours.
QImage inSrgb(QImage image, const QByteArray& profile = {});

} // namespace platform::pictures
