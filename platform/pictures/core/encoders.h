#pragma once
// The bytes of our icon and bitmap files.

#include "platform/pictures/core/pixels.h"

#include <vector>

namespace platform::pictures::core {

using Bytes8 = std::vector<unsigned char>;
// The ICO bytes of one 32 x 32 icon, the suite's own: pixels with alpha below half are masked (and black in
// the colour part), the rest opaque, 24-bit, with the AND mask.
Bytes8 encodeIco32(const Image& icon);

// The ICO bytes of an icon with one image for each of `images`, at its own size (1 to 256 each way), in
// today's form: 32-bit colour with its alpha and the AND mask (set where alpha is below half); an image of
// 256 is PNG-compressed, as current systems read it.
Bytes8 encodeIcoImages(const std::vector<Image>& images);

// The BMP bytes (24 bits, bottom-up) of an opaque image.
Bytes8 encodeBmp24(const Image& image);

} // namespace platform::pictures::core
