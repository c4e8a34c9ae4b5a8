#pragma once
// What the image-sizing window and the image-preparation window share: the preview box that the two
// scroll bars size, the name box, the hidden source and output pictures, Reset Image and the paste.
// Both measure in pixels, so every size taken from the box is a whole number of pixels.

#include "installer/installer.h"
#include "platform/forms/controls.h"
#include "platform/forms/form.h"
#include "platform/forms/image_control.h"
#include "platform/forms/picture_box.h"

namespace installer {

using namespace Qt::StringLiterals;

class SizingForm : public forms::Form {
public:
    // The largest image the bars give.
    static constexpr int MaxWidth = 500;
    static constexpr int MaxHeight = 400;

    // Process Image, and a paste: makes the image from the whole source picture, saves it and tells
    // the user.
    virtual void ProcessImage() = 0;

    forms::Image Image1{this, u"Image1"_s};
    forms::Label Label4{this, u"Label4"_s};
    forms::Shape Shape1{this, u"Shape1"_s};
    forms::Label Label1{this, u"Label1"_s};
    forms::Label Label8{this, u"Label8"_s};
    forms::Label Label2{this, u"Label2"_s};
    forms::HScrollBar HScroll1{this, u"HScroll1"_s};
    forms::VScrollBar VScroll1{this, u"VScroll1"_s};
    forms::Label Label5{this, u"Label5"_s};
    forms::TextBox Text1{this, u"Text1"_s};
    forms::CommandButton Command2{this, u"Command2"_s};
    forms::CommandButton SSCommand1{this, u"SSCommand1"_s};
    forms::CommandButton Command3{this, u"Command3"_s};
    forms::CommandButton Command1{this, u"Command1"_s};
    forms::PictureBox Picture1{this, u"Picture1"_s};
    forms::PictureBox Picture2{this, u"Picture2"_s};

protected:
    SizingForm(Installer& app, const QString& name);

    Installer& app;
    qint16 startWidth = 0; // the size Reset Image returns to
    qint16 startHeight = 0;
    qint16 barsReady = 0; // 0 while an opening sets the bars

    // A change of a bar's value, after the image size has followed the box.
    virtual void barChanged() {}
    // Enter in the name box with a name that no prepared image has yet.
    virtual void nameIsFree() = 0;

    // Loads the picture into the preview box, which keeps its size, and takes the image size from the
    // box. A picture that cannot be loaded leaves the box empty; `tell` says so to the user, naming
    // the file. False when it could not be loaded.
    bool showPicture(const QString& path, bool tell);
    // The bars to the image size, without hiding the instructions, and Reset Image to that size.
    void setBarsToImage();
    // The name checks of Process Image: at least three characters, no extension, a name that a
    // file can have. A refused name empties the name box.
    bool nameIsAcceptable();
    // An image of some width and height, and a picture to make it from.
    bool imageIsAcceptable();
    // Stretches the whole source picture smoothly to the image size and saves it as a bitmap NAME.VTI
    // in the install folder, NAME being the name box's text upper-cased; the name box then reads
    // NAME.VTI. A save that fails is told and changes nothing; false then.
    bool saveImage();
    // The full name of a file in the install folder.
    QString installFile(const QString& fileName) const;

private:
    void HScroll1_Scroll();
    void HScroll1_Change();
    void HScroll1_KeyDown(int& keyCode);
    void VScroll1_Scroll();
    void VScroll1_Change();
    void VScroll1_KeyDown(int& keyCode);
    void Bar_KeyPress(int& ascii);
    void Text1_KeyPress(int& ascii);
    void Command3_Click();
    void Image1_Click();
    void showBarChange();
};

} // namespace installer
