#pragma once
// The image list: the icon factory of the converter. It keeps images of one size and makes icons of them
// whose transparent pixels are the pixels of the mask colour and those less than half opaque.

#include "platform/pictures/picture.h"

#include <QImage>
#include <QSize>
#include <vector>

namespace platform::pictures {

class ImageList {
public:
    // Light grey, the list's colour until one is set.
    static constexpr quint32 defaultMaskColor = 0xC0C0C0;

    // Until it is set, the first picture added gives the size.
    QSize imageSize() const { return size_; }
    void setImageSize(QSize size);

    // A classic colour value: red + 256 x green + 65536 x blue.
    quint32 maskColor() const { return maskColor_; }
    void setMaskColor(quint32 color) { maskColor_ = color & 0xFFFFFF; }

    // Adds the picture scaled to the image size (nearest pixel, the aspect ratio not kept; one that draws
    // itself drawn at that size), with its transparency. Returns its index, counted from 1. An empty picture
    // is error 481.
    int add(const Picture& picture);
    int count() const { return int(images_.size()); }
    void clear() { images_.clear(); }

    // The image as added, with its transparency.
    QImage image(int index) const;

    // Image `index` as an icon: pixels of the mask colour and pixels less than half opaque transparent,
    // every other one opaque with its own colour.
    Picture extractIcon(int index) const;

    // Draws image `index` with its top-left corner at (x, y), the pixels of the mask colour left out.
    void draw(int index, QImage& target, int x, int y) const;

private:
    const QImage& at(int index) const;

    QSize size_;
    quint32 maskColor_ = defaultMaskColor;
    std::vector<QImage> images_;
};

// The classic colour value of a pixel, and back.
quint32 classicColor(QRgb rgb);
QRgb rgbOf(quint32 classicColor);

} // namespace platform::pictures
