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
    // 0 none, 1 fixed single: a sunken one-pixel border around the picture.
    int borderStyle() const { return border_; }
    void setBorderStyle(int style);

    // The control as it shows: the picture over a transparent background, at the control's size.
    QImage shownImage() const;

protected:
    bool clicksOnRelease() const override { return true; }

private:
    void fit();
    pictures::Picture picture_;
    bool stretch_ = false;
    int border_ = 0;
};

} // namespace platform::forms
