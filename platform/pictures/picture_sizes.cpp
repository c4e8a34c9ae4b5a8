/*
 * Turns pictures and drawing areas into the ARGB32 images a result needs, and tests or changes
 * which pixels are transparent. Sizing prefers the picture's own drawing function and falls back
 * to its stored pixels. Making a colour transparent wraps that function too, so a later sizing
 * gets drawings with the colour already removed. The inputs stay unchanged, since each change is
 * made on a copy.
 */
#include "platform/pictures/picture_sizes.h"

#include "platform/pictures/image_list.h"
#include "platform/pictures/stretch.h"

#include <algorithm>

namespace platform::pictures {

namespace {

// Compares all but the alpha byte, so `colour` must come with that byte clear or no pixel matches.
// A null image passes through, having no rows.
QImage colorTransparent(QImage image, QRgb colour) {
    image = std::move(image).convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if ((line[x] & 0xFFFFFF) == colour) line[x] = qRgba(0, 0, 0, 0);
    }
    return image;
}

} // namespace

QImage imageAtSize(const Picture& picture, QSize size) {
    if (size.isEmpty()) return {};
    if (picture.render) {
        QImage drawn = picture.render(size);
        // A null drawing falls through to the stored pixels below.
        if (!drawn.isNull()) {
            if (drawn.size() != size) drawn = stretched(drawn, size, StretchMode::Halftone);
            return std::move(drawn).convertToFormat(QImage::Format_ARGB32);
        }
    }
    if (picture.image.isNull()) return {};
    if (picture.image.size() == size) return picture.image.convertToFormat(QImage::Format_ARGB32);
    return stretched(picture.image, size, StretchMode::Halftone).convertToFormat(QImage::Format_ARGB32);
}

bool hasTransparency(const QImage& image) {
    if (image.isNull() || !image.hasAlphaChannel()) return false;
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x)
            if (qAlpha(line[x]) != 255) return true;
    }
    return false;
}

Picture withColorTransparent(const Picture& picture, quint32 classicColor) {
    const QRgb colour = rgbOf(classicColor) & 0xFFFFFF;
    Picture result = picture;
    if (!picture.image.isNull()) result.image = colorTransparent(picture.image, colour);
    // The function captures its own copies of the old one and the colour, so it can outlive
    // `picture`.
    if (picture.render)
        result.render = [render = picture.render, colour](QSize size) {
            return colorTransparent(render(size), colour);
        };
    return result;
}

QImage withPictureOver(const QImage& area, const QImage& picture) {
    // A picture that covers the whole area is all that shows: no copy of a large one is made.
    if (!picture.isNull() && picture.size() == area.size())
        return picture.convertToFormat(QImage::Format_ARGB32);
    QImage result = area.convertToFormat(QImage::Format_ARGB32);
    if (result.isNull() || picture.isNull()) return result;
    // Pixel by pixel, so a partly transparent pixel keeps its colour exactly.
    const QImage own = picture.convertToFormat(QImage::Format_ARGB32);
    // Only the overlap is copied: a 40 x 80 picture on a 100 x 50 area replaces 40 columns of 50
    // rows.
    const int width = qMin(result.width(), own.width()), height = qMin(result.height(), own.height());
    for (int y = 0; y < height; ++y)
        std::copy_n(reinterpret_cast<const QRgb*>(own.constScanLine(y)), width,
                    reinterpret_cast<QRgb*>(result.scanLine(y)));
    return result;
}

} // namespace platform::pictures
