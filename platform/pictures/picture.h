#pragma once
// A picture as the windows hold it: an image and the kind of file it came from.

#include <QImage>
#include <QSize>

#include <functional>

namespace platform::pictures {

struct Picture {
    enum class Kind { None, Bitmap, Icon, Metafile };

    QImage image; // ARGB32; transparent pixels of an icon have alpha 0
    Kind kind = Kind::None;
    // Set for a picture drawn from a description (SVG): draws it afresh at the size asked for, so a small
    // icon from it is sharp; empty for pixels.
    std::function<QImage(QSize)> render = {};

    bool isNull() const { return kind == Kind::None || image.isNull(); }
    int width() const { return image.width(); }
    int height() const { return image.height(); }
};

} // namespace platform::pictures
