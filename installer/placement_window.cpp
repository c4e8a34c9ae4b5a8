#include "installer/placement_window.h"

#include "installer/assignment_window.h"
#include "installer/finishing_window.h"
#include "installer/image_sizing_window.h"
#include "installer/main_window.h"
#include "platform/core/error.h"
#include "platform/pictures/loader.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace installer {

using forms::rgb;

namespace {
constexpr forms::Color LightRed = rgb(255, 0, 0);
// The colour of "Set Image" after blocks 1, 2 and 3 are fixed.
constexpr forms::Color AfterBlock[] = {rgb(0, 255, 0), rgb(0, 0, 255), rgb(255, 255, 255)};
// How far the title strip's top lies above the block's bottom edge, and the buttons' and the
// notice's tops above the screen's bottom edge, in twips.
constexpr int StripRise = 250;
constexpr int ButtonRise = 1000;
constexpr int PanelRise = 980;
} // namespace

Form6::Form6(Installer& app) : Form(app.desktop, u"Form6"_s), app(app) {
    setBorderStyle(forms::BorderStyle::None);
    app.giveHelp(*this, u"placement"_s);
    setControlBox(false);
    setShowInTaskbar(false);
    setBackColor(rgb(192, 192, 192));
    constexpr int width = 9360, height = 6120;
    // Shown first in the middle of the screen, with the instructions.
    setBounds((desktop().screenWidthTwips() - width) / 2, (desktop().screenHeightTwips() - height) / 2, width,
              height);

    Picture1.setBounds(0, 0, width, 5160);
    Picture1.setBorderStyle(0);
    Picture1.setAutoRedraw(true);
    Picture1.setBackColor(rgb(192, 192, 192));
    // A window without a caption: a reader names it by what it is for.
    setAccessibleName(u"VASTO-TILE placement"_s);
    Picture1.setAccessibleName(u"Desktop snapshot"_s);
    Label1.setBounds(240, 240, 8880, 3255);
    Label1.setCaption(
        u"Instructions: To start the Placement process, select the Start Button. The screen will resemble "
        "your Desktop. Select \"Set Image 1\" button and, using the LEFT MOUSE button select  approximately "
        "where you want the Icon to be placed on your Desktop. The block will attach itself to the mouse "
        "pointer. Release the mouse button when the icon is in place and then DOUBLE-CLICK on its face. The "
        "\"Set Image 1\" button will change to the next number, if you have selected more than one Icon. "
        "When all of your selected Icons are in place, the button will read: \"All images set\" and you "
        "then can select the \"QUIT\" button to exit the process."_s);
    Label1.setWordWrap(true);
    Label1.setFontSize(12);
    Label1.setFontBold(true);
    Label2.setBounds(240, 3600, 8880, 1335);
    Label2.setCaption(u"If you make a mistake, you should \"Quit\" immediately and enter the Placement "
                      "Process from the start. You may not correct any icon placement after you have "
                      "double-clicked on it's face."_s);
    Label2.setWordWrap(true);
    Label2.setFontSize(12);
    Label2.setFontBold(true);
    Label2.setForeColor(rgb(128, 0, 0));
    // What the labels tell a sighted user, a reader hears as the window opens.
    setAccessibleDescription(Label1.caption() + u" "_s + Label2.caption());

    P1.setBorderStyle(0);
    P1.setAutoSize(true);
    P1.setVisible(false);
    for (int n = 1; n <= 4; ++n) {
        forms::PictureBox& b = block(n);
        b.setBounds(600 + (n - 1) * 2160, 600, 1935, 1935);
        b.setBorderStyle(0);
        b.setVisible(false);
        forms::Label& s = strip(n);
        s.setBounds(0, 1935 - StripRise, 1935, StripRise);
        s.setAlignment(forms::Alignment::Center);
        s.setBackColor(rgb(128, 128, 128));
        s.setForeColor(rgb(255, 255, 255));
        // A block is named by its title strip.
        b.setAccessibleName(u"VASTO-TILE %1"_s.arg(n));
        b.setLabelledBy({&s});
    }

    Command1.setBounds(240, 5400, 1695, 495);
    Command1.setCaption(u"START"_s);
    Command1.setForeColor(LightRed);
    Command3.setBounds(2040, 5400, 1695, 495);
    Command3.setCaption(u"Set Image 1"_s);
    Command3.setForeColor(rgb(0, 128, 0));
    Command3.setEnabled(false);
    Command2.setBounds(3840, 5400, 1695, 495);
    Command2.setCaption(u"QUIT"_s);
    Command2.setForeColor(rgb(0, 0, 128));
    SSPanel1.setBounds(5760, 5400, 3600, 735);
    SSPanel1.setCaption(u"This is NOT your desktop..it is a picture of it. To close this picture select the "
                        "\"QUIT\" button."_s);
    SSPanel1.setVisible(false);
    // The snapshot, once it fills the screen, covers START; the other buttons come to its front.
    Picture1.bringToFront();

    onLoad = [this] { Form_Load(); };
    Command1.onClick = [this] { Command1_Click(); };
    Command3.onClick = [this] { Command3_Click(); };
    Command2.onClick = [this] { Command2_Click(); };
    Picture1.onMouseMove = [this](int button, int shift, double x, double y) {
        Picture1_MouseMove(button, shift, x, y);
    };
    for (int n = 1; n <= 4; ++n) {
        block(n).setTabStop(true);
        block(n).onDblClick = [this, n] { Pic_DblClick(n); };
        block(n).onKeyDown = [this, n](int& keyCode, int shift) { Pic_KeyDown(n, keyCode, shift); };
    }
}

forms::PictureBox& Form6::block(int n) {
    forms::PictureBox* blocks[] = {&Pic1, &Pic2, &Pic3, &Pic4};
    return *blocks[n - 1];
}

forms::Label& Form6::strip(int n) {
    forms::Label* strips[] = {&Label3, &Label4, &Label5, &Label6};
    return *strips[n - 1];
}

void Form6::Form_Load() {
    hideEarlierWindows();
    const bool singleSlotMode = app.singleSlotCode > 0;
    if (!singleSlotMode) app.currentSlot = 1;
    placementDone = 0;
    placingSlot = app.currentSlot;
    if (singleSlotMode) {
        app.slotCount = app.singleSlot;
        if (slotOf(app.singleSlot)) prepareBlock(slotOf(app.singleSlot));
    } else {
        for (int n = 1; n <= qMin<int>(app.slotCount, 4); ++n)
            prepareBlock(n);
    }
    if (singleSlotMode && app.singleSlot >= 1 && app.singleSlot <= 4)
        Command3.setCaption(u"Set Image %1"_s.arg(app.singleSlot));
}

// The windows of the installation so far; one that is not loaded is left alone.
void Form6::hideEarlierWindows() {
    if (app.form1.loaded()) app.form1().hide();
    if (app.form2.loaded()) app.form2().hide();
    if (app.form4.loaded()) app.form4().hide();
}

void Form6::ReadSlotBlock(int n) {
    const int slot = slotOf(n);
    if (slot == 0) return;
    blockData.picturePath = app.readSlot(u"Image%1"_s.arg(slot));
    blockData.title = app.readSlot(u"Tit%1"_s.arg(slot));
    blockData.typeColor = app.readSlot(u"IFC%1"_s.arg(slot));
    blockData.backColor = app.readSlot(u"IBC%1"_s.arg(slot));
}

void Form6::prepareBlock(int n) {
    ReadSlotBlock(n);
    const auto present = [&](const QString& key, const QString& value) {
        if (value == Absent) endUnplaceable(n, u"the setting %1 is missing."_s.arg(key + QString::number(n)));
    };
    present(u"Image"_s, blockData.picturePath);
    present(u"Tit"_s, blockData.title);
    const auto colour = [&](const QString& key, const QString& value) {
        present(key, value);
        bool ok = false;
        const qint32 c = value.toInt(&ok);
        if (!ok)
            endUnplaceable(n, u"the setting %1 is not a number (%2)."_s.arg(key + QString::number(n), value));
        return forms::Color(c);
    };
    const forms::Color type = colour(u"IFC"_s, blockData.typeColor);
    const forms::Color back = colour(u"IBC"_s, blockData.backColor);
    try {
        P1.setPicture(platform::pictures::loadPicture(app.files, blockData.picturePath));
    } catch (const platform::PlatformError& e) {
        endUnplaceable(n, u"its picture %1 cannot be loaded (%2)."_s.arg(
                              blockData.picturePath, platform::standardErrorText(e.number())));
    }

    forms::PictureBox& b = block(n);
    b.setBounds(b.left(), b.top(), P1.width(), P1.height());
    b.setPicture(P1.picture());
    forms::Label& s = strip(n);
    s.bringToFront();
    s.setBounds(0, b.height() - StripRise, b.width(), s.height());
    s.setCaption(blockData.title);
    s.setForeColor(type);
    s.setBackColor(back);
}

// A slot that cannot be shown ends the installer, as QUIT does before the last block.
void Form6::endUnplaceable(int n, const QString& reason) {
    desktop().msgBox(
        u"VASTO-TILE %1 cannot be placed: %2\r\nThe installation ends now; please start it again."_s.arg(
            QString::number(n), reason),
        forms::mb::Critical);
    desktop().endProgram();
}

// START: the snapshot of the whole desktop (every screen), filling it.
void Form6::Command1_Click() {
    Label1.setVisible(false);
    Label2.setVisible(false);
    Command3.bringToFront();
    Command2.bringToFront();
    SSPanel1.bringToFront();
    // The screen repaints without this window before the snapshot.
    hide();
    desktop().doEvents();
    const QRect all = desktop().virtualDesktopTwips();
    desktopLeft = all.left();
    desktopTop = all.top();
    Picture1.setBounds(0, 0, all.width(), all.height());
    Command3.setEnabled(true);
    // Pixel for pixel from the desktop's origin; what lies beyond the picture box is clipped.
    const platform::system::Snapshot shot = desktop().snapshot();
    const QImage& screen = shot.image;
    Picture1.stretchBlt(0, 0, screen.width(), screen.height(), screen, 0, 0, screen.width(), screen.height());
    Picture1.setVisible(true);
    setBounds(all.left(), all.top(), all.width(), all.height());
    show();
    // The buttons and the notice go where the user looks: on the primary screen, above its bottom.
    const QRect primary = desktop().screensTwips().front();
    const int shift = primary.left() - all.left(), bottom = primary.top() + primary.height() - all.top();
    Command3.setForeColor(LightRed);
    Command3.move(Command3.left() + shift, bottom - ButtonRise);
    Command2.move(Command2.left() + shift, bottom - ButtonRise);
    SSPanel1.move(SSPanel1.left() + shift, bottom - PanelRise);
    SSPanel1.setVisible(true);
    Command3.setFocus(); // the next step; START lies under the snapshot now
    if (!shot.failure.isEmpty())
        desktop().msgBox(u"The picture of your desktop could not be taken: %1.\r\nPlace your VASTO-TILEs on "
                         "this plain background instead: it is as large as your desktop, and every place you "
                         "give is kept just as on the picture."_s.arg(shot.failure),
                         forms::mb::Exclamation);
}

// Set Image: the block of the slot being placed comes up on the snapshot.
void Form6::Command3_Click() {
    const int n = placingSlot;
    if (n < 1 || n > 4) return;
    block(n).setVisible(true);
    block(n).bringToFront();
    block(n).setFocus(); // where the keyboard moves it
    tellPlace(n);
    desktop().doEvents();
}

// Where the block lies, as a reader hears it after the block's name and each time a key moves it.
void Form6::tellPlace(int n) {
    forms::PictureBox& b = block(n);
    const QString place =
        u"left %1, top %2 pixels"_s.arg((qint64(b.left()) + desktopLeft) / forms::TwipsPerPixel)
            .arg((qint64(b.top()) + desktopTop) / forms::TwipsPerPixel);
    b.setAccessibleDescription(place);
    announce(place);
}

// While the left button is held the snapshot has the pointer, even over the block it drags.
void Form6::Picture1_MouseMove(int button, int, double x, double y) {
    const int n = placingSlot;
    const int atX = int(std::lround(x)), atY = int(std::lround(y));
    if (button == forms::mouse::Left && n >= 1 && n <= 4) block(n).move(atX, atY);
    lastMouseX = atX;
    lastMouseY = atY;
    desktop().doEvents();
}

// The keyboard's way to place the block: the arrow keys move it as the dragging pointer does (a pixel
// at a time, ten with Shift, its corner staying on the snapshot), and Enter fixes it where it lies, as
// the double click on its face does.
void Form6::Pic_KeyDown(int n, int& keyCode, int shift) {
    if (n != placingSlot) return;
    forms::PictureBox& b = block(n);
    if (keyCode == forms::key::Return) {
        keyCode = 0;
        lastMouseX = b.left();
        lastMouseY = b.top();
        Pic_DblClick(n);
        return;
    }
    const QPoint by = forms::key::arrowStep(keyCode, shift) * forms::TwipsPerPixel;
    if (by.isNull()) return;
    keyCode = 0;
    const int lastPixel = forms::TwipsPerPixel;
    b.move(std::clamp(b.left() + by.x(), 0, Picture1.scaleWidth() - lastPixel),
           std::clamp(b.top() + by.y(), 0, Picture1.scaleHeight() - lastPixel));
    lastMouseX = b.left();
    lastMouseY = b.top();
    tellPlace(n);
}

// Fixing a block: its position is written and it takes no more pointer events.
void Form6::Pic_DblClick(int n) {
    block(n).setEnabled(false);
    // Places on the virtual desktop, whose origin the snapshot lies at.
    app.writeSlot(u"X%1"_s.arg(n), QString::number(qint64(lastMouseX) + desktopLeft));
    app.writeSlot(u"Y%1"_s.arg(n), QString::number(qint64(lastMouseY) + desktopTop));
    if (app.singleSlotCode > 0 || placingSlot == app.slotCount || n == 4) {
        placingSlot = 0;
        Command3.setCaption(u"All Images Set"_s);
        Command3.setEnabled(false);
        placementDone = 1;
        Command2.setFocus(); // QUIT, the next thing to do; START lies under the snapshot
        return;
    }
    ++placingSlot;
    Command3.setForeColor(AfterBlock[n - 1]);
    Command3.setCaption(u"Set Image %1"_s.arg(n + 1));
    Command3.setFocus();
    if (n == 1) desktop().beep();
}

void Form6::Command2_Click() {
    if (placementDone != 1) desktop().endProgram();
    Picture1.setVisible(false);
    desktop().show(app.form3());
    close();
}

} // namespace installer
