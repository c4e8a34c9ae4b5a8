/*
 * Colours the title strip of one slot after another and stores the result for the placement
 * window. Sliders and quick pick buttons change the preview strip Label6, and OK saves whatever
 * that strip shows. The member editTarget decides which colour a slider movement reaches, so the
 * two option handlers set it before they touch the sliders. After OK the same window is loaded
 * again for the next slot, or Form6 opens and reads the stored colours back.
 */
#include "installer/label_colour_window.h"

#include "common/center_form.h"
#include "installer/placement_window.h"
#include "platform/core/error.h"
#include "platform/forms/val.h"
#include "platform/pictures/loader.h"

using namespace Qt::StringLiterals;

namespace installer {

using forms::rgb;

// Entry i colours Option1[i] and QuickPickColours[i] is its spoken name, so all three must keep
// the same order and length. Entry 1 is red text on yellow and is read out as "red on yellow".
const std::array<Form8::QuickPick, 9> Form8::QuickPicks = {{
    {rgb(192, 192, 192), rgb(255, 255, 255)},
    {rgb(255, 255, 0), rgb(255, 0, 0)},
    {rgb(0, 0, 255), rgb(255, 255, 255)},
    {rgb(255, 0, 0), rgb(255, 255, 255)},
    {rgb(0, 255, 0), rgb(0, 0, 0)},
    {rgb(255, 0, 255), rgb(255, 255, 255)},
    {rgb(0, 255, 255), rgb(0, 0, 255)},
    {rgb(0, 0, 0), rgb(255, 255, 255)},
    {rgb(255, 255, 255), rgb(0, 0, 0)},
}};

namespace {
// The quick picks' colours as a reader says them: the text on the background.
const char* const QuickPickColours[] = {"white on light grey", "red on yellow",  "white on blue",
                                        "white on red",        "black on green", "white on magenta",
                                        "blue on cyan",        "white on black", "black on white"};
} // namespace

Form8::Form8(Installer& app) : Form(app.desktop, u"Form8"_s), app(app) {
    setCaption(u"Set Colors for Icon Label"_s);
    app.giveHelp(*this, u"colours"_s);
    setBorderStyle(forms::BorderStyle::FixedToolWindow);
    setMinButton(false);
    setMaxButton(false);
    setShowInTaskbar(false);
    setClientSize(7935, 5160);

    const struct {
        forms::Label& label;
        forms::HScrollBar& bar;
        QString caption;
        int top;
    } sliders[] = {{Label1, HScroll2, u"Red Slider"_s, 120},
                   {Label2, HScroll1, u"Green Slider"_s, 735},
                   {Label3, HScroll3, u"Blue Slider"_s, 1350}};
    // The bars' numbers do not follow the colours: HScroll2 is red, HScroll1 green and HScroll3
    // blue. The value 127 is set before any handler is attached, so it does not reach sliderMoved.
    for (const auto& s : sliders) {
        s.label.setBounds(120, s.top, 2655, 255);
        s.label.setCaption(s.caption);
        s.bar.setBounds(120, s.top + 255, 2655, 255);
        s.bar.setMin(0);
        s.bar.setMax(255);
        s.bar.setSmallChange(10);
        s.bar.setLargeChange(20);
        s.bar.setValue(127);
        s.bar.setLabelledBy({&s.label});
    }
    Label5.setBounds(120, 1965, 2655, 255);
    Label5.setCaption(u"Sample Color Display"_s);
    P1.setBounds(120, 2220, 2655, 495);
    P1.setBackColor(rgb(255, 255, 255));
    P1.setLabelledBy({&Label5});
    Frame1.setBounds(120, 2835, 2655, 975);
    Frame1.setCaption(u"Set Preferences"_s);
    SSOption1[0].setBounds(240, 285, 2295, 255);
    SSOption1[0].setCaption(u"Type Color"_s);
    SSOption2.setBounds(240, 600, 2295, 255);
    SSOption2.setCaption(u"Background Color"_s);

    Label7.setBounds(2940, 120, 2115, 255);
    Label7.setCaption(u"Test VASTO-Icon"_s);
    Label7.setAlignment(forms::Alignment::Center);
    Image1.setBounds(2940, 375, 2115, 2115);
    Image1.setStretch(true);
    Image1.setBorderStyle(1);
    Image1.setLabelledBy({&Label7});
    Label6.setBounds(2940, 2490, 2115, 255);
    Label6.setAlignment(forms::Alignment::Center);
    Label6.setFontBold(true);
    Label8.setBounds(2940, 2835, 2115, 255);
    Label8.setCaption(u"Sample Text"_s);
    Text1.setBounds(2940, 3090, 2115, 315);
    Text1.setText(u"Kelvra's Folder"_s);
    Text1.setLabelledBy({&Label8});

    SSFrame1.setBounds(5220, 120, 2595, 3690);
    SSFrame1.setCaption(u"Quick Pick Combinations"_s);
    // The ninth button ends at 270 + 8 * 375 + 315 = 3585, inside the frame's height of 3690; a
    // tenth would not fit.
    for (int i = 0; i < Option1.count(); ++i) {
        forms::OptionButton& pick = Option1[i];
        pick.setBounds(120, 270 + i * 375, 2355, 315);
        pick.setCaption(Text1.text());
        pick.setBackColor(QuickPicks[std::size_t(i)].back);
        pick.setForeColor(QuickPicks[std::size_t(i)].text);
        pick.setTag(QString::number(i));
        // Every quick pick shows the same title: its colours tell it apart.
        pick.setAccessibleDetail(QString::fromLatin1(QuickPickColours[i]));
    }

    Label9.setBounds(120, 3960, 7695, 435);
    Label9.setCaption(u"Instead of manually selecting the colors for your icon, try selecting the "
                      "\"Quick Picks\" buttons"_s);
    Label9.setAlignment(forms::Alignment::Center);
    Label9.setWordWrap(true);
    SSCommand1.setBounds(1800, 4500, 1935, 495);
    SSCommand1.setCaption(u"OK-Continue"_s);
    SSCommand1.setForeColor(rgb(0, 128, 0));
    Command2.setBounds(4200, 4500, 1935, 495);
    Command2.setCaption(u"Quit"_s);
    Command2.setForeColor(rgb(255, 0, 0));

    onLoad = [this] { Form_Load(); };
    HScroll2.onScroll = [this] { HScroll2_Scroll(); };
    HScroll1.onChange = [this] { HScroll1_Change(); };
    HScroll3.onChange = [this] { HScroll3_Change(); };
    SSOption1[0].onClick = [this] { SSOption1_Click(0); };
    SSOption2.onClick = [this] { SSOption2_Click(); };
    for (int i = 0; i < Option1.count(); ++i)
        Option1[i].onClick = [this, i] { Option1_Click(i); };
    Text1.onChange = [this] { Text1_Change(); };
    SSCommand1.onClick = [this] { SSCommand1_Click(); };
    Command2.onClick = [this] { Command2_Click(); };
}

// The opening; run again for each further slot.
void Form8::Form_Load() {
    common::CenterForm(*this);
    // The OK handler has already advanced currentSlot when this flag is set. It is used up here,
    // so that a later opening starts afresh with the single slot or with slot 1.
    if (nextSlotPending == 1)
        nextSlotPending = 0;
    else
        app.currentSlot = app.singleSlotCode > 0 ? app.singleSlot : 1;
    ReadSlotLabel();
    liveRGB = {qint16(HScroll2.value()), qint16(HScroll1.value()), qint16(HScroll3.value())};
    P1.setBackColor(liveRGB.color());
    // Without a loadable prepared image the preview stays empty; the colours can still be chosen.
    if (slotPicturePath != Absent)
        platform::skipOnError(
            [&] { Image1.setPicture(platform::pictures::loadPicture(app.files, slotPicturePath)); });
    Label6.setWidth(Image1.width());
    Label6.setCaption(Text1.text());
    Label6.setForeColor(liveRGB.color());
    editTarget = 0;
    typeRGB = {127, 127, 127};
    SSOption1[0].setValue(true);
    backRGB = {127, 127, 127};
    const QString title = slotTitle == Absent ? QString() : slotTitle;
    Text1.setText(title);
    for (auto& pick : Option1)
        pick->setCaption(title);
}

void Form8::ReadSlotLabel() {
    // For slot 2 this reads Image2 and Tit2. When slotOf answers 0, nothing is read and both
    // strings keep their former content.
    const int n = slotOf(app.currentSlot);
    if (n == 0) return;
    slotPicturePath = app.readSlot(u"Image%1"_s.arg(n));
    slotTitle = app.readSlot(u"Tit%1"_s.arg(n));
}

// The member pointer lets one routine serve red, green and blue. The value goes into liveRGB and
// also into typeRGB or backRGB, from which the option buttons later bring their own colour back.
void Form8::sliderMoved(qint16 Rgb::*component, int value) {
    liveRGB.*component = qint16(value);
    // Moving a slider after a quick pick releases the pick's button and goes on with the type
    // colour; the background the pick gave Label6 stays.
    if (editTarget == 2) {
        if (quickPickIndex >= 0 && quickPickIndex < Option1.count()) Option1[quickPickIndex].setValue(false);
        editTarget = 0;
        quickPickIndex = -1;
    }
    P1.setBackColor(liveRGB.color());
    if (editTarget == 1) {
        Label6.setBackColor(liveRGB.color());
        backRGB.*component = qint16(value);
    } else {
        Label6.setForeColor(liveRGB.color());
        typeRGB.*component = qint16(value);
    }
}

// The red slider follows only its thumb; its arrows, its track and the program leave liveRGB as it is.
void Form8::HScroll2_Scroll() {
    sliderMoved(&Rgb::red, HScroll2.value());
}

void Form8::HScroll1_Change() {
    sliderMoved(&Rgb::green, HScroll1.value());
}

void Form8::HScroll3_Change() {
    sliderMoved(&Rgb::blue, HScroll3.value());
}

// editTarget has to change first: the handlers of HScroll1 and HScroll3 lead to sliderMoved, which
// uses it to choose the colour to write. Set afterwards, type values could land in backRGB.
void Form8::SSOption1_Click(int) {
    editTarget = 0;
    HScroll1.setValue(typeRGB.green);
    HScroll2.setValue(typeRGB.red);
    HScroll3.setValue(typeRGB.blue);
    P1.setBackColor(typeRGB.color());
}

void Form8::SSOption2_Click() {
    editTarget = 1;
    HScroll1.setValue(backRGB.green);
    HScroll2.setValue(backRGB.red);
    HScroll3.setValue(backRGB.blue);
    // Painted from backRGB as a whole, because setting HScroll2 from the program does not bring
    // liveRGB.red along.
    P1.setBackColor(backRGB.color());
    Label6.setBackColor(backRGB.color());
}

void Form8::Option1_Click(int index) {
    // The tag holds the button's own index as text, so the pick tagged "3" gives 3, white on red.
    // typeRGB and backRGB stay untouched, and choosing the background option afterwards brings the
    // slider colour back.
    quickPickIndex = qint16(forms::val(Option1[index].tag()));
    const forms::OptionButton& pick = Option1[quickPickIndex];
    Label6.setForeColor(pick.foreColor());
    Label6.setBackColor(pick.backColor());
    editTarget = 2;
}

// The test title is for the preview only; it is not saved.
void Form8::Text1_Change() {
    Label6.setCaption(Text1.text());
    for (auto& pick : Option1)
        pick->setCaption(Text1.text());
}

// With slotCount 3, the first two accepted clicks reload this window for slots 2 and 3, and the
// third opens the placement window. In single-slot mode the first one does.
void Form8::SSCommand1_Click() {
    // The preview strip's background starts as a system colour: no colour picked yet.
    if (forms::isSystemColor(Label6.backColor())) {
        desktop().msgBox(u"You must pick a color?"_s, forms::mb::Question, u"Try again"_s);
        return;
    }
    if (const int n = slotOf(app.currentSlot)) {
        // Stored as signed decimal numbers, which Form6 parses with toInt. They must be written
        // before Form6 is shown, because it reads them while loading and ends the installer if one
        // is missing.
        app.writeSlot(u"IFC%1"_s.arg(n), QString::number(qint32(Label6.foreColor())));
        app.writeSlot(u"IBC%1"_s.arg(n), QString::number(qint32(Label6.backColor())));
    }
    if (app.singleSlotCode > 0 || app.currentSlot == app.slotCount) {
        desktop().show(app.form6());
        close();
        return;
    }
    Image1.clearPicture();
    ++app.currentSlot;
    // Must be set before the call below, or Form_Load would put currentSlot back to 1.
    nextSlotPending = 1;
    Form_Load();
    announce(u"Label colours for VASTO-TILE %1: %2"_s.arg(app.currentSlot).arg(Text1.text()));
}

// The slot on display is not written; colours confirmed for earlier slots are already stored.
void Form8::Command2_Click() {
    close();
}

} // namespace installer
