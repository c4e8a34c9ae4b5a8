#pragma once
// Label colours: the type and background colour of each slot's title strip.

#include "installer/installer.h"
#include "platform/forms/controls.h"
#include "platform/forms/form.h"
#include "platform/forms/image_control.h"
#include "platform/forms/picture_box.h"

#include <array>

namespace installer {

using namespace Qt::StringLiterals;

class Form8 : public forms::Form {
public:
    explicit Form8(Installer& app);

    // The nine quick picks: the background and text colour each shows, and stores when chosen.
    struct QuickPick {
        forms::Color back;
        forms::Color text;
    };
    static const std::array<QuickPick, 9> QuickPicks;

    forms::Label Label1{this, u"Label1"_s};
    forms::HScrollBar HScroll2{this, u"HScroll2"_s};
    forms::Label Label2{this, u"Label2"_s};
    forms::HScrollBar HScroll1{this, u"HScroll1"_s};
    forms::Label Label3{this, u"Label3"_s};
    forms::HScrollBar HScroll3{this, u"HScroll3"_s};
    forms::Label Label5{this, u"Label5"_s};
    forms::PictureBox P1{this, u"P1"_s};
    forms::Frame Frame1{this, u"Frame1"_s};
    forms::ControlArray<forms::OptionButton> SSOption1{&Frame1, u"SSOption1"_s, 1};
    forms::OptionButton SSOption2{&Frame1, u"SSOption2"_s};
    forms::Label Label7{this, u"Label7"_s};
    forms::Image Image1{this, u"Image1"_s};
    forms::Label Label6{this, u"Label6"_s};
    forms::Label Label8{this, u"Label8"_s};
    forms::TextBox Text1{this, u"Text1"_s};
    forms::Frame SSFrame1{this, u"SSFrame1"_s};
    forms::ControlArray<forms::OptionButton> Option1{&SSFrame1, u"Option1"_s, 9};
    forms::Label Label9{this, u"Label9"_s};
    forms::CommandButton SSCommand1{this, u"SSCommand1"_s};
    forms::CommandButton Command2{this, u"Command2"_s};

private:
    // Red, green and blue, each 0..255.
    struct Rgb {
        qint16 red = 0, green = 0, blue = 0;
        forms::Color color() const { return forms::rgb(red, green, blue); }
    };

    Installer& app;
    qint16 editTarget = 0; // 0 the sliders edit the type colour, 1 the background, 2 a quick pick holds
    qint16 quickPickIndex = 0;
    Rgb typeRGB, backRGB, liveRGB;
    qint16 nextSlotPending = 0;
    QString slotPicturePath, slotTitle;

    void Form_Load();
    void HScroll2_Scroll();
    void HScroll1_Change();
    void HScroll3_Change();
    void SSOption1_Click(int index);
    void SSOption2_Click();
    void Option1_Click(int index);
    void Text1_Change();
    void SSCommand1_Click();
    void Command2_Click();

    void ReadSlotLabel();
    void sliderMoved(qint16 Rgb::*component, int value);
};

} // namespace installer
