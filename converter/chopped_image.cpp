/*
 * Lays out a fixed dialog around a picture and reports the user's choice through flags in the
 * shared Converter. Each button sets its own flag, chopAccepted or chopCancelled, and closes the
 * form; no result is returned in any other way, and the flags are not cleared here.
 */
#include "converter/chopped_image.h"

#include "common/center_form.h"

using namespace Qt::StringLiterals;

namespace converter {

Form5::Form5(Converter& app) : Form(app.desktop, u"Form5"_s), app(app) {
    setCaption(u"Chopped Image"_s);
    setBorderStyle(forms::BorderStyle::FixedDialog);
    // OK and Cancel are the only ways out: each tells the crop tool what to do with the result.
    setControlBox(false);
    setMinButton(false);
    setMaxButton(false);
    setShowInTaskbar(false);
    setScaleMode(forms::ScaleMode::Pixels);
    // The width is the 305 of the picture plus 8 on each side. Downwards, the picture ends at 292,
    // the frame spans 300 to 370 and the buttons 380 to 408, which leaves 8 below.
    setClientSize(321, 416);
    // Lets the form see F1 before the focused button does.
    setKeyPreview(true);

    // Room for the largest result a chop allows, 301 x 280, inside the border.
    Picture1.setBounds(8, 8, 305, 284);
    Picture1.setAccessibleName(u"Chopped picture"_s);
    Picture1.setVisible(false);
    Picture1.setScaleMode(forms::ScaleMode::Pixels);
    Picture1.setAutoRedraw(true);
    Picture1.setAutoSize(true);

    Shape1.setBounds(8, 300, 305, 70);
    Shape1.setShape(forms::ShapeKind::RoundedRectangle);
    Shape1.setBorderColor(forms::rgb(255, 0, 255));
    Shape1.setBorderWidth(2);
    Label1.setBounds(16, 306, 289, 58);
    Label1.setCaption(u"When you select OK, you'll return to the main form and then select \"Get Image from "
                      "clipboard\" of click mouse in main picture window"_s);
    Label1.setAlignment(forms::Alignment::Center);
    Label1.setWordWrap(true);
    Label1.setFontBold(true);

    SSCommand1.setBounds(40, 380, 100, 28);
    SSCommand1.setCaption(u"OK"_s);
    SSCommand1.setDefault(true);
    SSCommand2.setBounds(181, 380, 100, 28);
    SSCommand2.setCaption(u"Cancel"_s);
    // Escape works as this button, so with no control box the keyboard still has a way out that
    // sets a flag.
    SSCommand2.setCancel(true);

    onLoad = [this] { common::CenterForm(*this, common::CenterVariant::Converter); };
    onKeyDown = [this](int& keyCode, int shift) { Form_KeyDown(keyCode, shift); };
    SSCommand1.onClick = [this] { SSCommand1_Click(); };
    SSCommand2.onClick = [this] { SSCommand2_Click(); };
}

void Form5::Form_KeyDown(int& keyCode, int) {
    app.helpKey(keyCode, u"chopped"_s);
}

void Form5::SSCommand1_Click() {
    // Set before close(), so that code run by the closing already finds the choice.
    app.chopAccepted = 1;
    close();
}

void Form5::SSCommand2_Click() {
    app.chopCancelled = 1;
    close();
}

} // namespace converter
