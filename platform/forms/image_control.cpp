/*
 * Composes the control's look as an off-screen image and lets a small Qt widget paint it. The
 * setters store a value, bring the derived state up to date (the widget's size, the reduced copy
 * drawn_) and ask for a repaint; the widget then calls back into shownImage(). drawn_ comes from
 * picture_ and drawLimit_ and serves the stretched case, while an unstretched picture is drawn
 * from picture_ itself.
 */
#include "platform/forms/image_control.h"

#include "platform/forms/toolkit.h"
#include "platform/pictures/stretch.h"

#include <QPainter>
#include <QWidget>

namespace platform::forms {

namespace {

class ImageWidget : public OwnMouse<QWidget> {
public:
    ImageWidget(const Image& owner, QWidget* parent) : OwnMouse<QWidget>(parent), owner(owner) {
        setProperty(PictureProperty, QStringLiteral("image"));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.drawImage(0, 0, owner.shownImage());
        if (!hasFocus()) return;
        p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        p.setPen(QPen(Qt::white, 1, Qt::DotLine));
        // Shrunk by one because a one-pixel pen draws the right and bottom edges just outside the
        // rectangle it is given.
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
    void focusInEvent(QFocusEvent*) override { update(); }
    void focusOutEvent(QFocusEvent*) override { update(); }

private:
    const Image& owner;
};

} // namespace

// The widget gets *this before the Image's own members are constructed, so its constructor may
// keep the reference but not read through it.
Image::Image(Container* container, const QString& name, int index)
    : Control(container, name, index,
              new ImageWidget(*this, container ? container->containerWidget() : nullptr)) {}

bool Image::userKeyAction(int keyCode, int shiftState) {
    if (tabStop() && !shiftState && (keyCode == key::Space || keyCode == key::Return)) {
        userClick();
        return true;
    }
    return Control::userKeyAction(keyCode, shiftState);
}

void Image::setPicture(const pictures::Picture& picture) {
    picture_ = picture;
    makeDrawnCopy();
    fit();
    qtWidget()->update();
}

void Image::setStretch(bool on) {
    stretch_ = on;
    fit();
    qtWidget()->update();
}

void Image::setDrawLimit(QSize limit) {
    drawLimit_ = limit;
    makeDrawnCopy();
    qtWidget()->update();
}

void Image::makeDrawnCopy() {
    drawn_ = picture_.image;
    if (drawLimit_.isEmpty() || drawn_.isNull()) return;
    // Width and height are limited separately: 4000x3000 under a limit of 1000x1000 becomes
    // 1000x1000. The lost proportions do no harm, as the copy is stretched to the control's inside
    // anyway.
    const QSize within = drawn_.size().boundedTo(drawLimit_);
    if (within != drawn_.size())
        drawn_ = pictures::stretched(drawn_, within, pictures::StretchMode::Halftone);
}

void Image::setBorderStyle(int style) {
    border_ = style == 0 ? 0 : 1;
    fit();
    qtWidget()->update();
}

// A 32x32 picture with a border gives a 34x34 control. With no picture, or with Stretch on, the
// size stays as it is.
void Image::fit() {
    if (!stretch_ && !picture_.isNull())
        qtWidget()->resize(picture_.width() + 2 * border_, picture_.height() + 2 * border_);
}

QImage Image::shownImage() const {
    const QSize size = qtWidget()->size();
    QImage shown(size, QImage::Format_ARGB32);
    shown.fill(Qt::transparent);
    // A control without width or height gives a null image, which a QPainter cannot paint on.
    if (shown.isNull()) return shown;
    QPainter p(&shown);
    const QRect inside = shown.rect().adjusted(border_, border_, -border_, -border_);
    if (!picture_.isNull() && !inside.isEmpty()) {
        p.setClipRect(inside);
        if (stretch_)
            p.drawImage(inside.topLeft(),
                        pictures::stretched(drawn_, inside.size(), pictures::StretchMode::Halftone));
        else
            p.drawImage(inside.topLeft(), picture_.image);
        p.setClipping(false);
    }
    if (border_) {
        // Sunken: shadow along the top and left, highlight along the bottom and right.
        const QRect r = shown.rect();
        p.setPen(classicColor(syscolor::ButtonShadow));
        p.drawLine(r.topLeft(), r.topRight());
        p.drawLine(r.topLeft(), r.bottomLeft());
        p.setPen(classicColor(syscolor::ButtonHighlight));
        p.drawLine(r.bottomLeft(), r.bottomRight());
        // Starts one pixel down so that the top right corner keeps its shadow colour.
        p.drawLine(r.topRight() + QPoint(0, 1), r.bottomRight());
    }
    return shown;
}

} // namespace platform::forms
