/*
 * Shows which of four slots are in use and lets the user pick one to process. Loading the window
 * ticks the used slots and preselects an option; OK checks the choice and leaves its number, 1 to
 * 4, in app.singleSlotCode, while CANCEL leaves 0 there. The caller reads the result from that
 * field after the window closes.
 */
#include "installer/slot_chooser.h"

#include "common/center_form.h"

using namespace Qt::StringLiterals;

namespace installer {

Form5::Form5(Installer& app) : Form(app.desktop, u"Form5"_s), app(app) {
    setBorderStyle(forms::BorderStyle::FixedSingle);
    setMinButton(false);
    setMaxButton(false);
    setShowInTaskbar(false);
    setWidth(6450);
    setHeight(3900);

    // A window without a caption: a reader names it by what opens it.
    setAccessibleName(u"Make more Icons"_s);
    app.giveHelp(*this, u"more"_s);
    Label1.setBounds(120, 120, 6135, 375);
    Label1.setCaption(u"These are the VASTO-TILE's in use"_s);
    Label1.setAlignment(forms::Alignment::Center);
    Label1.setFontSize(12);
    Label1.setFontBold(true);

    Shape1.setBounds(240, 540, 5895, 495);
    Shape1.setBorderColor(forms::rgb(255, 128, 0));
    Shape1.setBorderWidth(2);
    for (int n = 1; n <= 4; ++n) {
        forms::CheckBox& box = check(n);
        // Slots 1 to 4 start at 480, 1920, 3360 and 4800, the same steps as the option buttons
        // below, so each option stands under its own slot's box.
        box.setBounds(480 + (n - 1) * 1440, 630, 1215, 315);
        box.setCaption(u"Icon #%1"_s.arg(n));
        box.setEnabled(false);
    }

    Line1.setPoints(120, 1200, 6255, 1200);
    Line1.setBorderColor(forms::rgb(0, 0, 255));
    Line1.setBorderWidth(4);

    Label2.setBounds(120, 1320, 6135, 375);
    Label2.setCaption(u"Check mark the Icon you wish to Process."_s);
    Label2.setAlignment(forms::Alignment::Center);
    Label2.setFontSize(12);
    Label2.setFontBold(true);
    Label3.setBounds(360, 1710, 5655, 435);
    Label3.setCaption(u"If you check an Icon which is check above, it will be erased and the new iformation "
                      "will be processed."_s);
    Label3.setAlignment(forms::Alignment::Center);
    Label3.setWordWrap(true);

    for (int i = 0; i < 4; ++i) {
        SSOption1[std::size_t(i)].setBounds(480 + i * 1440, 2220, 1215, 315);
        SSOption1[std::size_t(i)].setCaption(u"Icon #%1"_s.arg(i + 1));
    }

    SSCommand2.setBounds(1080, 2760, 1815, 495);
    SSCommand2.setCaption(u"OK"_s);
    SSCommand2.setForeColor(forms::rgb(192, 0, 0));
    SSCommand2.setDefault(true);
    SSCommand1.setBounds(3480, 2760, 1815, 495);
    SSCommand1.setCaption(u"CANCEL"_s);
    SSCommand1.setCancel(true);

    onLoad = [this] { Form_Load(); };
    SSCommand2.onClick = [this] { SSCommand2_Click(); };
    SSCommand1.onClick = [this] { SSCommand1_Click(); };
}

// The slot must be 1 to 4, as slot - 1 indexes the four pointers. The returned reference is to a
// member and lasts as long as the window.
forms::CheckBox& Form5::check(int slot) {
    forms::CheckBox* boxes[] = {&SSCheck1, &SSCheck2, &SSCheck3, &SSCheck4};
    return *boxes[slot - 1];
}

void Form5::Form_Load() {
    common::CenterForm(*this);
    // The slot after the last one in use among slots 1 to 3 is preselected; slot 4 in use takes the
    // choice of "Icon #4" away again.
    for (int n = 1; n <= 4; ++n) {
        // The option index counts from 0, so SSOption1[n] is the slot after n. With slots 1 and 2
        // in use, "Icon #2" is chosen first and then "Icon #3", which stands. With all four in
        // use, "Icon #4" is chosen at n = 3 and cleared at n = 4, leaving no choice.
        if (app.readSlot(u"X%1"_s.arg(n)) == Absent) continue;
        check(n).setValue(1);
        if (n < 4)
            SSOption1[std::size_t(n)].setValue(true);
        else
            SSOption1[3].setValue(false);
    }
}

void Form5::SSCommand2_Click() {
    // Cleared first, so both early returns below leave 0 while the window stays open.
    app.singleSlotCode = 0;
    int chosen = 0;
    for (int i = 0; i < 4 && chosen == 0; ++i)
        if (SSOption1[std::size_t(i)].value()) chosen = i + 1;
    if (chosen == 0) {
        desktop().msgBox(u"You either haven't checked an Icon\r\nto install or all Icons are installed?"_s,
                         forms::mb::Question, u"Try again or select CANCEL"_s);
        return;
    }
    // Only a slot in use needs the question. Answering No returns to the choice; nothing is erased
    // here, the number is just passed on.
    if (check(chosen).value() == 1 &&
        desktop().msgBox(u"Are you sure you want\r\nto ERASE this Icons Information?"_s,
                         forms::mb::YesNo + forms::mb::Question, u"Be sure..."_s) == forms::mb::No)
        return;
    app.singleSlotCode = qint16(chosen);
    close();
}

void Form5::SSCommand1_Click() {
    app.singleSlotCode = 0;
    close();
}

} // namespace installer
