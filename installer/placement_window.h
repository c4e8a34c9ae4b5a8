#pragma once
// Placement: each slot's block dragged into place on a full-screen snapshot of the desktop.

#include "installer/installer.h"
#include "platform/forms/controls.h"
#include "platform/forms/form.h"
#include "platform/forms/picture_box.h"

namespace installer {

using namespace Qt::StringLiterals;

class Form6 : public forms::Form {
public:
    explicit Form6(Installer& app);

    forms::PictureBox Picture1{this, u"Picture1"_s};
    forms::Label Label1{&Picture1, u"Label1"_s};
    forms::Label Label2{&Picture1, u"Label2"_s};
    forms::PictureBox P1{&Picture1, u"P1"_s};
    forms::PictureBox Pic1{&Picture1, u"Pic1"_s};
    forms::PictureBox Pic2{&Picture1, u"Pic2"_s};
    forms::PictureBox Pic3{&Picture1, u"Pic3"_s};
    forms::PictureBox Pic4{&Picture1, u"Pic4"_s};
    forms::Label Label3{&Pic1, u"Label3"_s};
    forms::Label Label4{&Pic2, u"Label4"_s};
    forms::Label Label5{&Pic3, u"Label5"_s};
    forms::Label Label6{&Pic4, u"Label6"_s};
    forms::CommandButton Command1{this, u"Command1"_s};
    forms::CommandButton Command3{this, u"Command3"_s};
    forms::CommandButton Command2{this, u"Command2"_s};
    forms::Panel SSPanel1{this, u"SSPanel1"_s};

    // The block of slot n (1..4) and its title strip.
    forms::PictureBox& block(int n);
    forms::Label& strip(int n);

private:
    // What ReadSlotBlock reads for one slot, "Z" where a key is absent.
    struct BlockData {
        QString picturePath, title, typeColor, backColor;
    };

    Installer& app;
    qint16 placingSlot = 0;
    qint16 placementDone = 0;
    // Twips; 32 bits, as a 16-bit value overflows on a screen wider than 2184 pixels.
    qint32 lastMouseX = 0, lastMouseY = 0;
    // The virtual desktop's top-left corner, in twips: where the snapshot's origin lies.
    qint32 desktopLeft = 0, desktopTop = 0;
    BlockData blockData;

    void Form_Load();
    void Command1_Click();
    void Command3_Click();
    void Command2_Click();
    void Picture1_MouseMove(int button, int shift, double x, double y);
    void Pic_DblClick(int n);
    void tellPlace(int n);
    void Pic_KeyDown(int n, int& keyCode, int shift);

    void hideEarlierWindows();
    void ReadSlotBlock(int n);
    void prepareBlock(int n);
    [[noreturn]] void endUnplaceable(int n, const QString& reason);
};

} // namespace installer
