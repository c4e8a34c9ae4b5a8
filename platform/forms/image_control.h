#pragma once
// The image control: shows a picture. With Stretch on, the picture is stretched to the control's
// own size (inside its border, when it has one); with it off, the control takes the picture's size.

#include "platform/forms/control.h"
#include "platform/pictures/picture.h"

#include <QImage>

namespace platform::forms {

class Image : public Control {
public:
    Image(Container* container, const QString& name, int index = -1);

    const pictures::Picture& picture() const { return picture_; }
    void setPicture(const pictures::Picture& picture);
    void clearPicture() { setPicture(pictures::Picture{}); }
    bool stretch() const { return stretch_; }
    void setStretch(bool on);
    // With a limit, a stretched picture is drawn from a copy no larger than the limit, made once per
    // picture: resizing the control then costs the same for a photo as for a small picture. Empty: no
    // limit.
    QSize drawLimit() const { return drawLimit_; }
    void setDrawLimit(QSize limit);
    // 0 none, 1 fixed single: a sunken one-pixel border around the picture.
    int borderStyle() const { return border_; }
    void setBorderStyle(int style);

    // The control as it shows: the picture over a transparent background, at the control's size.
    QImage shownImage() const;

    // Made a Tab stop, the image takes Space and Enter as a click: the keyboard's way to what a click
    // on it does.
    bool userKeyAction(int keyCode, int shiftState) override;
    bool takesEnter() const override { return tabStop() || Control::takesEnter(); }

protected:
    bool clicksOnRelease() const override { return true; }

private:
    void fit();
    void makeDrawnCopy();
    pictures::Picture picture_;
    QImage drawn_; // what a stretched picture is drawn from
    QSize drawLimit_;
    bool stretch_ = false;
    int border_ = 0;
};

} // namespace platform::forms
