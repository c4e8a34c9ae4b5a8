#include "installer/image_sizing_window.h"

#include "common/center_form.h"
#include "common/file_choice.h"
#include "common/file_exists.h"
#include "installer/label_colour_window.h"

using namespace Qt::StringLiterals;

namespace installer {

Form4::Form4(Installer& app) : SizingForm(app, u"Form4"_s) {
    setCaption(u"Processing your images for VASTO-TILE"_s);
    app.giveHelp(*this, u"size"_s);
    setShowInTaskbar(false);

    Label4.setBackColor(forms::rgb(255, 255, 192));
    Label9.setBounds(536, 314, 240, 68);
    Label9.setWordWrap(true);
    Label9.setForeColor(forms::rgb(255, 255, 255));
    Label9.setBackColor(forms::rgb(255, 0, 0));
    Label9.setVisible(false);

    Label6.setBounds(184, 468, 160, 14);
    Label6.setCaption(u"Title under Icon"_s);
    Text2.setBounds(184, 484, 160, 22);
    Text2.setMaxLength(17);
    Text2.setAlignment(forms::Alignment::Center);
    Text2.setForeColor(forms::rgb(255, 0, 0));
    Text2.setFontBold(true);
    Text2.setLabelledBy({&Label6});
    Label7.setBounds(184, 508, 160, 14);
    Label7.setCaption(u"(12 letters Maimum)"_s);
    Command4.setBounds(660, 468, 116, 28);
    Command4.setCaption(u"Return"_s);
    // Command1 becomes available after a successful save, or when the last slot opens on an image
    // that is already prepared.
    Command1.setEnabled(false);

    // The list order is the tab order, so a new control has to be inserted where the user should
    // reach it.
    int order = 0;
    for (forms::Control* c : std::initializer_list<forms::Control*>{
             &HScroll1, &VScroll1, &Text1, &Text2, &Command2, &SSCommand1, &Command3, &Command1, &Command4})
        c->setTabIndex(order++);

    onLoad = [this] { Form_Load(); };
    Text2.onKeyPress = [this](int& ascii) { Text2_KeyPress(ascii); };
    SSCommand1.onClick = [this] { SSCommand1_Click(); };
    Command1.onClick = [this] { Command1_Click(); };
    Command4.onClick = [this] { Command4_Click(); };
}

// The opening of each slot: run at load and again by Next Image.
void Form4::Form_Load() {
    // Slot 1 of a normal installation goes on past a picture that cannot be loaded; elsewhere the
    // user is told.
    const bool passOver = app.singleSlotCode < 10 && app.currentSlot < 2;
    common::CenterForm(*this);
    alreadyPrepared = 0;
    Command2.setCaption(u"Process Image"_s);
    ReadSlotPicture();
    if (slotPicturePath == Absent) {
        desktop().msgBox(
            u"There is something wrong with this program?\r\nSelect \"Delete all Settings\"in first "
            "form's menu\r\nand start again."_s,
            forms::mb::Critical, u"I am Closing"_s);
        desktop().endProgram();
    }
    desktop().show(*this);
    if (common::nameEnding(slotPicturePath) == u"VTI"_s) {
        alreadyPrepared = 1;
        const QString file =
            slotPicturePath.mid(slotPicturePath.lastIndexOf(QLatin1Char('\\')) + 1).toUpper();
        Text1.setText(file.left(qMax(0, file.size() - 4)));
        const QString notice =
            u"This has already been sized and saved in VASTO-TILE's format. If there are no "
            "changes, just select the\"%1\" button"_s;
        if (app.currentSlot == app.slotCount) {
            Label9.setCaption(notice.arg(u"DONE"_s));
            Command1.setEnabled(true);
        } else {
            Label9.setCaption(notice.arg(u"NEXT IMAGE"_s));
            SSCommand1.setEnabled(true);
        }
        Label9.setVisible(true);
    } else {
        SSCommand1.setEnabled(false);
        Command4.setFocus();
    }
    ShowSizingInstructions(alreadyPrepared);
    if (slotTitle != Absent) Text2.setText(slotTitle);
    showPicture(slotPicturePath, !passOver);
    setBarsToImage();
    desktop().doEvents();
    HScroll1.setFocus();
    setCaption(u"Processing your images for VASTO-TILE     Image: "_s + u" "_s +
               QString::number(app.currentSlot));
}

void Form4::showForSlot() {
    Text1.setText(QString());
    Text2.setText(QString());
    Label9.setVisible(false);
    Form_Load();
}

// Both results are reset to Absent first, so nothing from the previous slot survives an early
// return; Form_Load tests the path to see whether a picture is recorded.
void Form4::ReadSlotPicture() {
    slotPicturePath = Absent;
    slotTitle = Absent;
    // With no slot count, the slot comes from the single-slot code: 30 makes slotOf return 3,
    // Image3 is read, and currentSlot ends as 3.
    if (app.slotCount == 0) app.currentSlot = app.singleSlotCode;
    const int n = slotOf(app.currentSlot);
    if (n == 0) {
        if (app.currentSlot > 4) app.currentSlot = qint16(app.currentSlot / 10);
        return;
    }
    slotPicturePath = app.readSlot(u"Image%1"_s.arg(n));
    if (slotPicturePath == Absent) return;
    slotTitle = app.readSlot(u"TiT%1"_s.arg(n));
    // Reduces the code only after the path has been found; SaveSlotImageKeys accepts nothing but 1
    // to 4.
    if (app.currentSlot > 4) app.currentSlot = qint16(app.currentSlot / 10);
}

void Form4::ShowSizingInstructions(int prepared) {
    if (prepared == 1)
        Label4.setCaption(
            u"Instructions: Since this image has already been resized and saved in the VASTO-TILE "
            "format, all that may be needed is to add the Icon's Titile below. Be sure after entering "
            "the name to hit the ENTER key to activate the \"Process Image\" button. You may chane the "
            "Icon's name also."_s);
    else
        Label4.setCaption(
            u"Instructions: Use the Horizontal and Vertical scroll bars to resize your picture. They "
            "will constrict the size to what should be the maximum size is allowable for your screen. "
            "Please don't try and make them any bigger, as you will obscure any other Icons on your "
            "Desktop. When you have the size you like, enter your new picture's name (without any "
            "extension) in the textbox below, press the ENTER key and then enter the title you want "
            "to be displayed UNDER this icon, press ENTER again \"Process Image\" will automatically "
            "selected (press ENTER)  The Icon it will be saved in the \"VASTO\" folder only. IF \"Next "
            "Image\" button is enabled, you have more images to process. ALL Images must all go "
            "through this Process to be used in VASTO-TILE"_s);
}

void Form4::barChanged() {
    alreadyPrepared = 0;
    if (barsReady == 1) Label9.setVisible(false);
}

void Form4::nameIsFree() {
    Text2.setFocus();
}

void Form4::Text2_KeyPress(int& ascii) {
    if (ascii != forms::key::Return) return;
    // Clearing the code through the reference consumes the Return, so the text box does not handle
    // it as input.
    ascii = 0;
    Command2.setEnabled(true);
    Command2.setFocus();
}

void Form4::ProcessImage() {
    if (Text1.text().isEmpty() || Text2.text().isEmpty()) {
        desktop().msgBox(u"Either the Image name of it's title\r\nare missing. Please enter and return"_s,
                         forms::mb::Question, u"Please fix.."_s);
        return;
    }
    if (!nameIsAcceptable()) return;
    if (Text2.text().size() <= 2) {
        // Style 26 is the stop icon with button bits that name no set: an OK button.
        desktop().msgBox(u"You either didn't enter what folder/Program\r\nor text name you want to appear "
                         "under\r\nyour icon. Try again.."_s,
                         26, u"Try again.."_s);
        Text2.setText(QString());
        return;
    }
    if (!imageIsAcceptable()) return;

    if (!saveImage()) return;
    startHeight = qint16(Picture2.height());
    startWidth = qint16(Picture2.width());
    Command2.setCaption(u"Picture Saved"_s);
    announce(u"Picture Saved"_s);
    Command1.setEnabled(true);
    Command1.setFocus();
    Picture2.cls();
    SaveSlotImageKeys();
    if (app.singleSlotCode > 0) {
        Command1.setFocus();
    } else if (app.currentSlot < app.slotCount) {
        SSCommand1.setEnabled(true);
        SSCommand1.setFocus();
    } else {
        SSCommand1.setEnabled(false);
        Command2.setEnabled(false);
        Command1.setEnabled(true);
        Command2.setCaption(u"FINISHED"_s);
    }
}

void Form4::SaveSlotImageKeys() {
    const int n = app.currentSlot;
    if (n < 1 || n > 4) return;
    if (alreadyPrepared == 0) {
        app.writeSlot(u"VH%1"_s.arg(n), QString::number(startHeight));
        app.writeSlot(u"HH%1"_s.arg(n), QString::number(startWidth));
    }
    app.writeSlot(u"image%1"_s.arg(n), installFile(Text1.text()));
    app.writeSlot(u"Tit%1"_s.arg(n), Text2.text());
}

// Form_Load enables this button again only for a prepared picture that is not in the last slot;
// otherwise ProcessImage does so after a save.
void Form4::SSCommand1_Click() {
    SSCommand1.setEnabled(false);
    if (app.currentSlot == app.slotCount)
        finishRequested = 2;
    else
        ++app.currentSlot;
    // finishRequested is set and reset within this one click, so it carries nothing over to the
    // next.
    if (finishRequested == 2) {
        Text2.setText(u"We are Done"_s);
        Text1.setText(u"Select the Done button"_s);
        finishRequested = 0;
    } else {
        Text1.setText(QString());
        Text2.setText(QString());
        VScroll1.setFocus();
    }
    // Form_Load can show this notice but does not hide it, so it must be hidden before the next
    // slot opens.
    Label9.setVisible(false);
    Form_Load();
}

// Done: the label colours, once every slot in play has its prepared image and its title. A slot that
// has not been processed is named and the user stays here: the later windows have nothing to show
// for it.
void Form4::Command1_Click() {
    if (const int n = unprocessedSlot()) {
        desktop().msgBox(u"VASTO-TILE number %1 has not been processed yet.\r\nGive its picture a name and "
                         "a title and select \"Process Image\";\r\nthen select \"Done\"."_s.arg(n),
                         forms::mb::Exclamation, u"Not done yet"_s);
        return;
    }
    desktop().show(app.form8());
}

// The first slot in play whose settings do not yet name an existing prepared image and a title, or 0.
// A prepared image opened in a slot counts once its keys are written.
int Form4::unprocessedSlot() const {
    const bool single = app.singleSlotCode > 0;
    const int first = single ? slotOf(app.singleSlot) : 1;
    const int last = single ? first : qMin<int>(app.slotCount, 4);
    for (int n = first; n >= 1 && n <= last; ++n) {
        const QString image = app.readSlot(u"Image%1"_s.arg(n));
        const bool prepared = common::nameEnding(image) == u"VTI"_s && common::FileExists(app.files, image);
        if (!prepared || app.readSlot(u"Tit%1"_s.arg(n)) == Absent) return n;
    }
    return 0;
}

void Form4::Command4_Click() {
    close();
}

} // namespace installer
