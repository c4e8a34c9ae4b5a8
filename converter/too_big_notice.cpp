/*
 * A small dialog asks whether an oversized view should be cut down, and answers through one flag
 * in the app. Two of its buttons set the flag to decline, the third leaves it alone, and each then
 * closes the window.
 */
#include "converter/too_big_notice.h"

#include "common/center_form.h"

using namespace Qt::StringLiterals;

namespace converter {

TooBigNotice::TooBigNotice(Converter& app) : Form(app.desktop, u"TooBigNotice"_s), app(app) {
    setCaption(u"Picture too big"_s);
    setBorderStyle(forms::BorderStyle::FixedDialog);
    // Each button says what happens to the view; the close box would say nothing.
    setControlBox(false);
    setMinButton(false);
    setMaxButton(false);
    setShowInTaskbar(false);
    setScaleMode(forms::ScaleMode::Pixels);
    setClientSize(330, 112);
    setKeyPreview(true);

    Label1.setBounds(12, 12, 306, 48);
    Label1.setCaption(u"You can fix this image by selectiing the \"Resize PICTURE\"  button."_s);
    Label1.setAlignment(forms::Alignment::Center);
    Label1.setWordWrap(true);
    Label1.setFontSize(10);
    // The buttons are 98 wide with gaps of 6: 12 + 98 + 6 = 116, and 116 + 98 + 6 = 220.
    SSCommand1.setBounds(12, 72, 98, 28);
    SSCommand1.setCaption(u"Contain it!"_s);
    SSCommand1.setDefault(true);
    SSCommand2.setBounds(116, 72, 98, 28);
    SSCommand2.setCaption(u"Forget it!"_s);
    SSCommand3.setBounds(220, 72, 98, 28);
    SSCommand3.setCaption(u"CANCEL"_s);
    SSCommand3.setCancel(true);

    onLoad = [this] { common::CenterForm(*this, common::CenterVariant::Converter); };
    onKeyDown = [this](int& keyCode, int shift) { Form_KeyDown(keyCode, shift); };
    SSCommand1.onClick = [this] { SSCommand1_Click(); };
    SSCommand2.onClick = [this] { SSCommand2_Click(); };
    SSCommand3.onClick = [this] { SSCommand3_Click(); };
}

void TooBigNotice::Form_KeyDown(int& keyCode, int) {
    app.helpKey(keyCode, u"contain"_s);
}

// Accepting writes nothing, so containDeclined must already be 0 when the notice is shown; this
// form never resets it.
void TooBigNotice::SSCommand1_Click() {
    close();
}

void TooBigNotice::SSCommand2_Click() {
    app.containDeclined = 1;
    close();
}

// Escape also lands here, as this is the cancel button, and counts as declining.
void TooBigNotice::SSCommand3_Click() {
    app.containDeclined = 1;
    close();
}

} // namespace converter
