#include "platform/forms/image_control.h"

#include "platform/pictures/stretch.h"

#include <QPainter>
#include <QWidget>

namespace platform::forms {

namespace {

class ImageWidget : public QWidget {
public:
    ImageWidget(const Image& owner, QWidget* parent) : QWidget(parent), owner(owner) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.drawImage(0, 0, owner.shownImage());
    }

private:
    const Image& owner;
};

} // namespace

Image::Image(Container* container, const QString& name, int index)
    : Control(container, name, index,
              new ImageWidget(*this, container ? container->containerWidget() : nullptr)) {}

void Image::setPicture(const pictures::Picture& picture) {
    picture_ = picture;
    fit();
    qtWidget()->update();
}

void Image::setStretch(bool on) {
    stretch_ = on;
    fit();
    qtWidget()->update();
}

void Image::fit() {
    if (!stretch_ && !picture_.isNull()) qtWidget()->resize(picture_.width(), picture_.height());
}

QImage Image::shownImage() const {
    const QSize size = qtWidget()->size();
    QImage shown(size, QImage::Format_ARGB32);
    shown.fill(Qt::transparent);
    if (picture_.isNull() || shown.isNull()) return shown;
    QPainter p(&shown);
    if (stretch_)
        p.drawImage(0, 0, pictures::stretched(picture_.image, size, pictures::StretchMode::Halftone));
    else
        p.drawImage(0, 0, picture_.image);
    return shown;
}

} // namespace platform::forms
