/*
 * A start-up notice tells the user how to reach the help and offers not to appear again. Its one
 * button closes it, and only then is the check box read. If ticked, the choice goes to the app's
 * state and then to the stored settings.
 */
#include "converter/notice_window.h"

#include "common/center_form.h"

using namespace Qt::StringLiterals;

namespace converter {

Form6::Form6(Converter& app) : Form(app.desktop, u"Form6"_s), app(app) {
    setCaption(u"PicSmith Information"_s);
    setBorderStyle(forms::BorderStyle::FixedDialog);
    setMinButton(false);
    setMaxButton(false);
    setShowInTaskbar(false);
    setScaleMode(forms::ScaleMode::Pixels);
    setClientSize(360, 184);
    setKeyPreview(true);

    Label1.setBounds(12, 12, 336, 100);
    Label1.setCaption(u"You may use the \"F1\" key on any form to see the help file for that form. Using "
                      "the \"Help file\" Buttons will show the index for the whole help file"_s);
    Label1.setFontSize(12);
    Label1.setAlignment(forms::Alignment::Center);
    Label1.setWordWrap(true);
    Label2.setBounds(12, 118, 336, 16);
    Label2.setCaption(u"(Display for Program is set to 640 X 480)"_s);
    Label2.setAlignment(forms::Alignment::Center);
    SSCheck1.setBounds(12, 150, 220, 20);
    SSCheck1.setCaption(u"Don't show me this again"_s);
    SSCommand1.setBounds(268, 144, 80, 28);
    SSCommand1.setCaption(u"OK"_s);
    // One button is both default and cancel, so Enter and Escape take the same path as a click and
    // a ticked box counts either way.
    SSCommand1.setDefault(true);
    SSCommand1.setCancel(true);
    SSCommand1.setTabIndex(0);
    SSCheck1.setTabIndex(1);

    onLoad = [this] { common::CenterForm(*this, common::CenterVariant::Converter); };
    onKeyDown = [this](int& keyCode, int shift) { Form_KeyDown(keyCode, shift); };
    SSCommand1.onClick = [this] { SSCommand1_Click(); };
}

void Form6::Form_KeyDown(int& keyCode, int) {
    app.helpKey(keyCode, u"notice"_s);
}

void Form6::SSCommand1_Click() {
    // A value of 1 means ticked. Otherwise neither the app's state nor the stored setting is
    // changed.
    if (SSCheck1.value() == 1) {
        // The value in memory is set first, so it holds for this run even if the write fails.
        app.noticeSetting = u"NONE"_s;
        // A switch that cannot be written leaves the notice on for the next start.
        skipOnError([&] { app.writeSetting(NoticeSetting, app.noticeSetting); });
    }
    close();
}

} // namespace converter
