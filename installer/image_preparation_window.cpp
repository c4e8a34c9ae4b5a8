#include "installer/image_preparation_window.h"

#include "common/center_form.h"
#include "installer/file_browser.h"

using namespace Qt::StringLiterals;

namespace installer {

Form7::Form7(Installer& app) : SizingForm(app, u"Form7"_s) {
    setCaption(u"Processing of Images for VASTO-TILE"_s);
    app.giveHelp(*this, u"prepare"_s);

    Label4.setBackColor(forms::rgb(255, 192, 128));
    Label4.setCaption(
        u"Instructions: Use the Horizontal and Vertical scroll bars to resize your picture. They will "
        "constrict the size to what should be the maximum size is allowable for your screen. Please "
        "don't try and make them any bigger, as you will obscure any other Icons on your Desktop. When "
        "you have the size you like, enter your new picture's name (without any extension) in the "
        "textbox below, press the ENTER key and then \"Process Image\" button. (press ENTER)  The Icon "
        "it will be saved in the \"VASTO\" folder only. Prees the  \"Next Image\" button IF you have "
        "more images to process. ALL Images must all go through this Process to be used in VASTO-TILE. "
        "To exit press \"Done\" button"_s);
    SSCommand1.setCaption(u"Next Image?"_s);
    Command2.setEnabled(false);

    onLoad = [this] { Form_Load(); };
    onActivate = [this] { Form_Activate(); };
    SSCommand1.onClick = [this] { SSCommand1_Click(); };
    Command1.onClick = [this] { Command1_Click(); };
}

// The opening, run at load and again by Next Image?: the browser keeps the mode of its last use.
void Form7::Form_Load() {
    common::CenterForm(*this);
    desktop().showModal(app.browse());
    if (app.browsePath.isEmpty()) return;
    const QString path = app.browsePath;
    app.browsePath.clear();
    if (!showPicture(path, true)) {
        // Another picture can be chosen at once.
        SSCommand1.setEnabled(true);
        SSCommand1.setFocus();
    }
    setBarsToImage();
}

void Form7::Form_Activate() {
    HScroll1.setFocus();
}

void Form7::nameIsFree() {
    Command2.setEnabled(true);
    Command2.setFocus();
}

void Form7::ProcessImage() {
    if (!nameIsAcceptable() || !imageIsAcceptable()) return;
    if (!saveImage()) return;
    Command2.setCaption(u"Picture Saved"_s);
    announce(u"Picture Saved"_s);
    SSCommand1.setEnabled(true);
    SSCommand1.setFocus();
    Picture2.cls();
}

void Form7::SSCommand1_Click() {
    // Cleared before browsing, so cancelling the browser leaves no old picture behind.
    Image1.clearPicture();
    Form_Load();
    Text1.setText(QString());
    VScroll1.setFocus();
}

void Form7::Command1_Click() {
    close();
}

} // namespace installer
