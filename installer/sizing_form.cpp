#include "installer/sizing_form.h"

#include "common/file_exists.h"
#include "platform/core/error.h"
#include "platform/pictures/loader.h"
#include "platform/pictures/picture_sizes.h"
#include "platform/pictures/writers.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace installer {

namespace pictures = platform::pictures;

SizingForm::SizingForm(Installer& app, const QString& name) : Form(app.desktop, name), app(app) {
    setBorderStyle(forms::BorderStyle::FixedSingle);
    setMaxButton(false);
    setScaleMode(forms::ScaleMode::Pixels);
    setClientSize(784, 528);

    // The preview: 2595 x 2595 twips at design. Its size is the size of the image being prepared;
    // its picture is drawn from a copy no larger than the largest image, so sizing stays smooth.
    Image1.setBounds(8, 8, 173, 173);
    Image1.setStretch(true);
    Image1.setDrawLimit(QSize(MaxWidth, MaxHeight));
    Image1.setAccessibleName(u"Preview"_s);
    Image1.setTabStop(true); // Space or Enter on it pastes, as a click does

    Label4.setBounds(536, 8, 240, 300);
    Label4.setWordWrap(true);

    VScroll1.setBounds(512, 8, 17, MaxHeight);
    VScroll1.setMax(MaxHeight);
    HScroll1.setBounds(8, 412, MaxWidth, 17);
    HScroll1.setMax(MaxWidth);
    // An arrow key moves a bar by one pixel; Page Up and Page Down by a tenth of its range, as a
    // classic bar's large change does.
    for (forms::ScrollBar* bar : std::initializer_list<forms::ScrollBar*>{&HScroll1, &VScroll1}) {
        bar->setMin(0);
        bar->setSmallChange(1);
        bar->setLargeChange(std::max(1, bar->max() / 10));
    }
    Shape1.setBounds(8, 434, MaxWidth, 24);
    Shape1.setBorderColor(forms::rgb(255, 128, 0));
    Shape1.setBorderWidth(2);
    Label1.setBounds(16, 439, 150, 14);
    Label1.setCaption(u"Horizontal Scroll"_s);
    Label8.setBounds(183, 439, 150, 14);
    Label8.setCaption(u"Use arrow keys also"_s);
    Label8.setAlignment(forms::Alignment::Center);
    Label2.setBounds(350, 439, 150, 14);
    Label2.setCaption(u"Vertical Scroll  ---->"_s);
    Label2.setAlignment(forms::Alignment::Right);

    Label5.setBounds(8, 468, 160, 14);
    Label5.setCaption(u"Name your new Image:"_s);
    Text1.setBounds(8, 484, 160, 22);
    HScroll1.setLabelledBy({&Label1});
    VScroll1.setLabelledBy({&Label2});
    Text1.setLabelledBy({&Label5});

    Command2.setBounds(536, 392, 116, 32);
    Command2.setCaption(u"Process Image"_s);
    Command2.setForeColor(forms::rgb(255, 0, 0));
    SSCommand1.setBounds(660, 392, 116, 32);
    SSCommand1.setCaption(u"Next Image"_s);
    SSCommand1.setForeColor(forms::rgb(0, 0, 255));
    SSCommand1.setEnabled(false);
    Command3.setBounds(536, 432, 116, 28);
    Command3.setCaption(u"Reset Image"_s);
    Command1.setBounds(660, 432, 116, 28);
    Command1.setCaption(u"Done"_s);

    // The source at its own size, and the output, always at the image size.
    for (forms::PictureBox* box : {&Picture1, &Picture2}) {
        box->setVisible(false);
        box->setBorderStyle(0);
        box->setScaleMode(forms::ScaleMode::Pixels);
        box->setBounds(0, 0, 0, 0);
    }
    Picture1.setAutoSize(true);
    Picture2.setAutoRedraw(true);
    Picture2.setBackColor(forms::rgb(255, 255, 255));

    HScroll1.onScroll = [this] { HScroll1_Scroll(); };
    HScroll1.onChange = [this] { HScroll1_Change(); };
    HScroll1.onKeyDown = [this](int& keyCode, int) { HScroll1_KeyDown(keyCode); };
    HScroll1.onKeyPress = [this](int& ascii) { Bar_KeyPress(ascii); };
    VScroll1.onScroll = [this] { VScroll1_Scroll(); };
    VScroll1.onChange = [this] { VScroll1_Change(); };
    VScroll1.onKeyDown = [this](int& keyCode, int) { VScroll1_KeyDown(keyCode); };
    VScroll1.onKeyPress = [this](int& ascii) { Bar_KeyPress(ascii); };
    Text1.onKeyPress = [this](int& ascii) { Text1_KeyPress(ascii); };
    Command2.onClick = [this] { ProcessImage(); };
    Command3.onClick = [this] { Command3_Click(); };
    Image1.onClick = [this] { Image1_Click(); };
}

// The box follows the bars only through the thumb and the arrow keys; every change of a bar's value
// takes the image size from the box.

void SizingForm::HScroll1_Scroll() {
    Image1.setWidth(HScroll1.value());
}

void SizingForm::VScroll1_Scroll() {
    Image1.setHeight(VScroll1.value());
}

void SizingForm::HScroll1_Change() {
    app.imageWidth = qint16(Image1.width());
    Picture2.setWidth(app.imageWidth);
    showBarChange();
}

void SizingForm::VScroll1_Change() {
    app.imageHeight = qint16(Image1.height());
    Picture2.setHeight(app.imageHeight);
    showBarChange();
}

void SizingForm::showBarChange() {
    barChanged();
    if (barsReady == 1) Label4.setVisible(false);
}

// The box takes the value the bar holds before the key moves it. The keys of the other direction
// only move the focus to the other bar.
namespace {
// Where Page Up or Page Down takes the bar: the box goes there with it.
int pagedTo(const forms::ScrollBar& bar, int keyCode) {
    const int step = keyCode == forms::key::PageUp ? -bar.largeChange() : bar.largeChange();
    return std::clamp(bar.value() + step, bar.min(), bar.max());
}
bool isPageKey(int keyCode) {
    return keyCode == forms::key::PageUp || keyCode == forms::key::PageDown;
}
} // namespace

void SizingForm::HScroll1_KeyDown(int& keyCode) {
    if (keyCode == forms::key::Up || keyCode == forms::key::Down) {
        VScroll1.setFocus();
        keyCode = 0;
    } else if (keyCode == forms::key::Left || keyCode == forms::key::Right) {
        Image1.setWidth(HScroll1.value());
    } else if (isPageKey(keyCode)) {
        Image1.setWidth(pagedTo(HScroll1, keyCode));
    }
}

void SizingForm::VScroll1_KeyDown(int& keyCode) {
    if (keyCode == forms::key::Up || keyCode == forms::key::Down) {
        Image1.setHeight(VScroll1.value());
    } else if (keyCode == forms::key::Left || keyCode == forms::key::Right) {
        HScroll1.setFocus();
        keyCode = 0;
    } else if (isPageKey(keyCode)) {
        Image1.setHeight(pagedTo(VScroll1, keyCode));
    }
}

// Enter on either bar moves on to the name box; zeroing the character marks it as used up.
void SizingForm::Bar_KeyPress(int& ascii) {
    if (ascii != forms::key::Return) return;
    Text1.setFocus();
    ascii = 0;
}

void SizingForm::Text1_KeyPress(int& ascii) {
    if (ascii != forms::key::Return) return;
    ascii = 0;
    if (common::FileExists(app.files, installFile(Text1.text() + u".vti"_s))) {
        desktop().msgBox(
            u"A file with this name already exists?\r\nPlease pick another name for your Image"_s,
            forms::mb::Question, u"Another name Please...?"_s);
        Text1.setText(QString());
        return;
    }
    nameIsFree();
}

// The box is sized before the bars, since the change handlers read it. The instructions are shown
// last, because those same handlers hide them.
void SizingForm::Command3_Click() {
    Image1.setWidth(startWidth);
    Image1.setHeight(startHeight);
    VScroll1.setValue(startHeight);
    HScroll1.setValue(startWidth);
    Label4.setVisible(true);
}

void SizingForm::Image1_Click() {
    if (!desktop().clipboardHasImage()) {
        desktop().msgBox(u"Clipboard DOES NOT contain an Image"_s, forms::mb::Exclamation, u"NOTICE"_s);
        return;
    }
    const QImage pasted = desktop().clipboardImage().convertToFormat(QImage::Format_ARGB32);
    Image1.setPicture(pictures::Picture{pasted, pictures::Picture::Kind::Bitmap});
    // Pending events run first, so the pasted picture can appear in the preview before the
    // processing starts.
    desktop().doEvents();
    ProcessImage();
}

bool SizingForm::showPicture(const QString& path, bool tell) {
    Image1.setVisible(false);
    bool loaded = true;
    try {
        Image1.setPicture(pictures::loadPicture(app.files, path));
    } catch (const platform::PlatformError& e) {
        Image1.clearPicture();
        loaded = false;
        if (tell)
            desktop().msgBox(u"This picture cannot be used:\r\n"_s + path + u"\r\n"_s + e.text(),
                             forms::mb::Exclamation, u"Try again"_s);
    }
    app.imageHeight = qint16(Image1.height());
    app.imageWidth = qint16(Image1.width());
    Image1.setVisible(true);
    Picture2.setHeight(app.imageHeight);
    Picture2.setWidth(app.imageWidth);
    return loaded;
}

void SizingForm::setBarsToImage() {
    barsReady = 0;
    HScroll1.setValue(app.imageWidth);
    VScroll1.setValue(app.imageHeight);
    barsReady = 1;
    startHeight = app.imageHeight;
    startWidth = app.imageWidth;
}

bool SizingForm::nameIsAcceptable() {
    const QString name = Text1.text();
    QString refusal, title;
    int style = forms::mb::Question;
    if (name.size() <= 2) {
        refusal = u"You must enter atleast three letters/numbers\r\nwhen saving this image. Try again"_s;
        title = u"Try again..Please"_s;
    } else if (name.contains(QLatin1Char('.'))) {
        refusal =
            u"You have entered an extension to your\r\nPicture.Please remove it and add\r\nNO EXTENSION to your name"_s;
        title = u"Try agin..Please"_s;
        style = forms::mb::Critical;
    } else if (!platform::files::Files::isWindowsName(name) || platform::files::Files::isDeviceName(name)) {
        refusal =
            u"A file cannot have this name.\r\nLeave out \\ / : * ? \" < > | and device names such as CON "
            "or LPT1"_s;
        title = u"Try again..Please"_s;
        style = forms::mb::Exclamation;
    } else {
        return true;
    }
    desktop().msgBox(refusal, style, title);
    Text1.setText(QString());
    Text1.setFocus();
    return false;
}

bool SizingForm::imageIsAcceptable() {
    QString refusal;
    if (HScroll1.value() == 0 || VScroll1.value() == 0 || app.imageWidth <= 0 || app.imageHeight <= 0)
        refusal = u"Your image has no width or no height.\r\nGive it a size with the scroll bars"_s;
    else if (Image1.picture().isNull())
        refusal = u"There is no picture to save.\r\nClick the picture box to paste one from the clipboard"_s;
    else
        return true;
    desktop().msgBox(refusal, forms::mb::Exclamation, u"Please fix.."_s);
    return false;
}

bool SizingForm::saveImage() {
    const QString fileName = Text1.text().toUpper() + u".VTI"_s;
    Picture1.setPicture(Image1.picture());
    Picture2.setStretchMode(forms::StretchMode::Halftone);
    Picture2.stretchBlt(0, 0, app.imageWidth, app.imageHeight, Picture1, 0, 0, Picture1.width(),
                        Picture1.height());
    const QString file = installFile(fileName);
    // A picture with a shape keeps it: the image is made from the picture itself, with its alpha (drawn
    // afresh at the size where it can be); an opaque bitmap is the output picture, as it always was.
    const pictures::Picture& source = Image1.picture();
    const bool keepsShape = source.render || pictures::hasTransparency(source.image);
    try {
        if (keepsShape)
            pictures::saveBmpKeepingAlpha(
                pictures::imageAtSize(source, QSize(app.imageWidth, app.imageHeight)), app.files, file);
        else
            pictures::saveBmp(Picture2.image(), app.files, file);
    } catch (const platform::PlatformError& e) {
        Picture2.cls();
        desktop().msgBox(u"Your image could not be saved as\r\n"_s + file + u"\r\n"_s + e.text(),
                         forms::mb::Exclamation, u"Not saved"_s);
        return false;
    }
    Text1.setText(fileName);
    return true;
}

QString SizingForm::installFile(const QString& fileName) const {
    return inFolder(app.files.curDir(), fileName);
}

} // namespace installer
