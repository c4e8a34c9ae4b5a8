#pragma once
// A picture at the size that a result needs, and what its transparency is made of.

#include "platform/pictures/picture.h"

#include <QImage>
#include <QSize>

namespace platform::pictures {

// The picture at `size`, width and height each on its own: drawn afresh at that size where the picture can
// draw itself (one from a description), else its pixels averaged by area (the halftone stretch). ARGB32
// with the picture's transparency; a null image for an empty picture or size.
QImage imageAtSize(const Picture& picture, QSize size);

// Whether any pixel of the image is less than fully opaque.
bool hasTransparency(const QImage& image);

// The picture with every pixel of the colour (a classic colour value, compared without its alpha) made
// transparent. A picture that draws itself afresh stays one: each drawing is made transparent the same way.
Picture withColorTransparent(const Picture& picture, quint32 classicColor);

// A drawing area that shows the picture laid on its background from the top-left corner, with the
// picture's own pixels, transparency included, where the picture covers it: what shows, less the
// background showing through.
QImage withPictureOver(const QImage& area, const QImage& picture);

} // namespace platform::pictures
