#pragma once
// A picture as the windows hold it: an image and the kind of file it came from.

#include <QImage>

namespace platform::pictures {

struct Picture {
    enum class Kind { None, Bitmap, Icon, Metafile };

    QImage image; // ARGB32; transparent pixels of an icon have alpha 0
    Kind kind = Kind::None;

    bool isNull() const { return kind == Kind::None || image.isNull(); }
    int width() const { return image.width(); }
    int height() const { return image.height(); }
};

} // namespace platform::pictures
