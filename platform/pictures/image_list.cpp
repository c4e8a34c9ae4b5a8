#include "platform/pictures/image_list.h"

#include "platform/core/error.h"
#include "platform/pictures/core/pixels.h"
#include "platform/pictures/picture_sizes.h"
#include "platform/pictures/stretch.h"

#include <QPainter>

using namespace Qt::StringLiterals;

namespace platform::pictures {

namespace {

constexpr int invalidIndex = 35600; // the classic "Index out of bounds"
constexpr int invalidProperty = 380;

} // namespace

quint32 classicColor(QRgb rgb) {
    return core::classicOfRgb(rgb);
}

QRgb rgbOf(quint32 c) {
    return core::rgbOfClassic(c);
}

void ImageList::setImageSize(QSize size) {
    if (size.isEmpty() || size.width() > 1024 || size.height() > 1024)
        throw PlatformError(invalidProperty, u"Invalid property value"_s);
    // The images already held keep their size; the list says which size new ones get.
    if (!images_.empty() && size != size_) throw PlatformError(invalidProperty, u"Invalid property value"_s);
    size_ = size;
}

int ImageList::add(const Picture& picture) {
    if (picture.image.isNull())
        throw PlatformError(err::InvalidPicture, standardErrorText(err::InvalidPicture));
    if (size_.isEmpty()) size_ = picture.image.size().boundedTo(QSize(1024, 1024));
    // A picture that draws itself is drawn at the size; pixels by nearest pixel, so a large photo costs only
    // the pixels that are kept and colours stay exact.
    const QImage image = picture.render ? imageAtSize(picture, size_)
                                        : stretched(picture.image, size_, StretchMode::ColorOnColor)
                                              .convertToFormat(QImage::Format_ARGB32);
    images_.push_back(image);
    return count();
}

const QImage& ImageList::at(int index) const {
    if (index < 1 || index > count()) throw PlatformError(invalidIndex, u"Index out of bounds"_s);
    return images_[size_t(index - 1)];
}

QImage ImageList::image(int index) const {
    return at(index);
}

Picture ImageList::extractIcon(int index) const {
    QImage icon = at(index).convertToFormat(QImage::Format_ARGB32);
    const QRgb mask = rgbOf(maskColor_) & 0xFFFFFF;
    for (int y = 0; y < icon.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(icon.scanLine(y));
        for (int x = 0; x < icon.width(); ++x)
            line[x] = qAlpha(line[x]) < 128 || (line[x] & 0xFFFFFF) == mask ? qRgba(0, 0, 0, 0)
                                                                            : (line[x] | 0xFF000000u);
    }
    return Picture{icon, Picture::Kind::Icon};
}

void ImageList::draw(int index, QImage& target, int x, int y) const {
    const Picture icon = extractIcon(index);
    QPainter painter(&target);
    painter.drawImage(x, y, icon.image);
}

} // namespace platform::pictures
