/*
 * Edits the picture, target and title of one tile, or of the demonstration icon, chosen by the
 * command line. Form_Load turns that argument into setting keys and fills the three boxes from the
 * store. Browsing, dropping and typing change only the boxes; Command2_Click alone writes them
 * back. The form and its picker talk through the shared program object: pickerMode goes in and
 * pickerResult comes out.
 */
#include "support/preference_editor.h"

#include "common/center_form.h"
#include "common/slot_settings.h"
#include "platform/core/error.h"
#include "platform/pictures/loader.h"
#include "platform/settings/store.h"
#include "support/file_picker.h"

using namespace Qt::StringLiterals;

namespace support {

namespace {

const QString DemoArgument = u"9"_s;

} // namespace

// The argument must match exactly: "3" gives SlotSection with image3, oper3, Tit3 and tit3, "9"
// gives DemoSection with the same names without a digit, and "03" or "5" gives nullopt. The title
// has two keys, one that Form_Load reads and one that Command2_Click writes.
std::optional<SlotKeys> slotKeysOf(const QString& slotArgument) {
    static const QStringList slotNumbers = {u"1"_s, u"2"_s, u"3"_s, u"4"_s};
    // The keys of a slot end in its digit; those of the demonstration icon in nothing.
    QString n;
    if (slotNumbers.contains(slotArgument))
        n = slotArgument;
    else if (slotArgument != DemoArgument)
        return std::nullopt;
    // An empty n can only mean the demonstration icon here, since any other argument outside the
    // slot list has already returned.
    return SlotKeys{n.isEmpty() ? common::DemoSection : common::SlotSection, u"image"_s + n, u"oper"_s + n,
                    u"Tit"_s + n, u"tit"_s + n};
}

Form3::Form3(SupportProgram& app) : Form(app.desktop, u"Form3"_s), app(app) {
    setCaption(u"Change your Icon Preferences"_s);
    app.giveHelp(*this, u"editor"_s);
    setBorderStyle(forms::BorderStyle::FixedSingle);
    setMinButton(false);
    setMaxButton(false);
    setClientSize(6600, 4470);

    Label1.setBounds(120, 120, 6360, 375);
    // The caption ends in "#" because Form_Load appends the slot number to it; for the
    // demonstration icon it replaces the whole text.
    Label1.setCaption(u"Make your changes to VASTO-TILE #"_s);
    Label1.setAlignment(forms::Alignment::Center);
    Label1.setForeColor(forms::rgb(0, 0, 255));
    Label1.setFontBold(true);

    Label2.setBounds(120, 630, 4800, 255);
    Label2.setCaption(u"Image"_s);
    Text1.setBounds(120, 900, 4920, 315);
    // Text1 and Text2 are disabled for typing: their values come from the store, the picker or a
    // dropped file. Only the title is typed.
    Text1.setEnabled(false);
    Command3.setBounds(5220, 870, 1260, 375);
    Command3.setCaption(u"Browse"_s);

    Label3.setBounds(120, 1380, 4800, 255);
    Label3.setCaption(u"What does it Control?"_s);
    Text2.setBounds(120, 1650, 4920, 315);
    Text2.setEnabled(false);
    Command4.setBounds(5220, 1620, 1260, 375);
    Command4.setCaption(u"Browse"_s);

    Label4.setBounds(120, 2130, 2520, 255);
    Label4.setCaption(u"Title of Icon"_s);
    Text3.setBounds(120, 2400, 2520, 315);
    Text3.setMaxLength(17);
    Text3.setAlignment(forms::Alignment::Center);
    Text3.setForeColor(forms::rgb(255, 0, 0));
    Text1.setLabelledBy({&Label2});
    Text2.setLabelledBy({&Label3});
    Text3.setLabelledBy({&Label4});
    // Both buttons read "Browse", so each also carries the caption of its row to tell them apart.
    // The captions are copied at this moment, so the labels must have been given theirs first.
    Command3.setAccessibleDetail(Label2.caption());
    Command4.setAccessibleDetail(Label3.caption());
    Label5.setBounds(2880, 2430, 1215, 255);
    Label5.setCaption(u"SAVED"_s);
    Label5.setAlignment(forms::Alignment::Center);
    Label5.setForeColor(forms::rgb(255, 0, 0));
    Label5.setBackColor(forms::rgb(255, 255, 255));
    Label5.setFontBold(true);
    // Hidden until a save has succeeded; Command2_Click shows it.
    Label5.setVisible(false);

    Command2.setBounds(120, 2940, 1935, 435);
    Command2.setCaption(u"Save Info"_s);
    Command1.setBounds(2332, 2940, 1935, 435);
    Command1.setCaption(u"CANCEL"_s);
    Command1.setCancel(true);
    Command5.setBounds(4545, 2940, 1935, 435);
    Command5.setCaption(u"Finished"_s);

    Shape1.setBounds(120, 3540, 6360, 795);
    Shape1.setBorderColor(forms::rgb(255, 0, 0));
    Shape1.setBorderWidth(2);
    Label6.setBounds(240, 3630, 6120, 615);
    Label6.setCaption(u"Only make changes where needed. Then save----\"Finshed\" closes form."_s);
    Label6.setAlignment(forms::Alignment::Center);
    Label6.setWordWrap(true);

    onLoad = [this] { Form_Load(); };
    Command3.onClick = [this] { Command3_Click(); };
    Command4.onClick = [this] { Command4_Click(); };
    Command2.onClick = [this] { Command2_Click(); };
    Command1.onClick = [this] { Command1_Click(); };
    Command5.onClick = [this] { Command5_Click(); };
    // A file dropped on a box fills it as its Browse button would.
    Text1.setOLEDropMode(forms::oleDrop::Manual);
    Text2.setOLEDropMode(forms::oleDrop::Manual);
    Text1.onOLEDragOver = [this](const QStringList& files, int& effect) { Text1_OLEDragOver(files, effect); };
    Text1.onOLEDragDrop = [this](const QStringList& files) { Text1_OLEDragDrop(files); };
    Text2.onOLEDragOver = [this](const QStringList& files, int& effect) { Text2_OLEDragOver(files, effect); };
    Text2.onOLEDragDrop = [this](const QStringList& files) { Text2_OLEDragDrop(files); };
}

// Returns true when the argument is unusable and the user has been told why. The empty case comes
// first because slotKeysOf would refuse it too, and the user would then get the message about a
// wrong number. It needs only a desktop, so it can be called without a Form3.
bool refuseCommandLine(forms::Desktop& desktop, const QString& commandLine) {
    if (commandLine.isEmpty()) {
        desktop.msgBox(u"This Program is used as a support for VASTO-TILE\r\nand cannot be used directly. "
                       "Do Not DELETE IT!"_s);
        return true;
    }
    // Only a slot or the demonstration icon has settings to edit.
    if (!slotKeysOf(commandLine)) {
        desktop.msgBox(u"\"%1\" is not the number of a VASTO-TILE.\r\nStart this Program with 1, 2, 3 or 4 "
                       "for a VASTO-TILE, or with 9 for the demonstration icon."_s.arg(commandLine),
                       forms::mb::Exclamation);
        return true;
    }
    return false;
}

void Form3::Form_Load() {
    if (refuseCommandLine(desktop(), app.commandLine)) desktop().endProgram();
    // refuseCommandLine puts the same question to slotKeysOf, so an argument it lets through has
    // keys to take here.
    slotKeys = *slotKeysOf(app.commandLine);
    // The address is read from DemoSection whichever slot is edited, and must be read before
    // enterAddressFolder uses it.
    app.addressFolder = app.readSetting(common::DemoSection, u"Address"_s);
    common::CenterForm(*this);
    app.slotArgument = app.commandLine;
    if (app.slotArgument != DemoArgument) {
        Label1.setCaption(Label1.caption() + app.slotArgument);
        enterAddressFolder();
    } else {
        Label1.setCaption(u"Set Preferences for VASTO-TILE DEMO"_s);
        // Disabling this button also refuses drops on Text1, because Text1_OLEDragOver tests it.
        // Command4 stays enabled, so the demonstration icon's target can still be changed.
        Command3.setEnabled(false);
    }
    Text1.setText(app.readSetting(slotKeys.section, slotKeys.picture));
    Text2.setText(app.readSetting(slotKeys.section, slotKeys.target));
    Text3.setText(app.readSetting(slotKeys.section, slotKeys.titleRead));
}

// The picker opens in the current folder, so the slot's folder is made current; an "Address" that
// names no folder (the default "0" among them) leaves the current folder as it is.
void Form3::enterAddressFolder() {
    const QString& folder = app.addressFolder;
    if (!app.files.folderExists(folder)) return;
    app.files.chDir(folder);
    // The drive is switched by a call of its own: for D:\PICS the folder is changed first, then
    // drive d is made current. A path without a colon in second place leaves the drive alone.
    if (folder.size() >= 2 && folder[1] == QLatin1Char(':')) app.files.chDrive(folder[0].toLower());
}

void Form3::Command3_Click() {
    pick(PickPicture, Text1);
}

void Form3::Command4_Click() {
    pick(PickTarget, Text2);
}

// The old result is cleared so that an earlier choice can't be taken for this one, and the mode is
// set before showing because the picker reads it while loading. The result is read once the modal
// picker has closed; an empty one leaves the box unchanged.
void Form3::pick(int mode, forms::TextBox& box) {
    app.pickerResult.clear();
    app.pickerMode = mode;
    desktop().showModal(app.picker());
    if (!app.pickerResult.isEmpty()) box.setText(app.pickerResult);
}

// One path a box, where its Browse button may be used; a folder is no picture.
void Form3::Text1_OLEDragOver(const QStringList& files, int& effect) {
    // The effect is touched only to refuse a drop; otherwise the value passed in stands. Requiring
    // exactly one path here is what lets the drop handlers take files.first().
    if (files.size() != 1 || !Command3.enabled() ||
        app.files.folderExists(app.files.toWindows(files.first())))
        effect = forms::oleDrop::EffectNone;
}

void Form3::Text2_OLEDragOver(const QStringList& files, int& effect) {
    if (files.size() != 1 || !Command4.enabled()) effect = forms::oleDrop::EffectNone;
}

// A picture where a picture is asked: what is none is told as the picker tells it.
void Form3::Text1_OLEDragDrop(const QStringList& files) {
    try {
        // The picture is loaded only to see whether it can be, and is then discarded. The dropped
        // path is a host path, so it is loaded without app.files and converted to its Windows form
        // only for the box.
        platform::pictures::loadPicture(files.first());
    } catch (const platform::PlatformError&) {
        desktop().msgBox(u"This is not a proper\r\nPicture! Select another!"_s, forms::mb::Exclamation,
                         u"Try again"_s);
        // Returning here keeps the picture path that was in the box before the drop.
        return;
    }
    Text1.setText(app.files.toWindows(files.first()));
}

// A folder or any file is a target.
void Form3::Text2_OLEDragDrop(const QStringList& files) {
    // Nothing is loaded or tested, since a target need not be a picture.
    Text2.setText(app.files.toWindows(files.first()));
}

// The three values are saved together or not at all, so a tile never shows a new picture with the
// old title.
void Form3::Command2_Click() {
    // The batch only collects the writes; the store is not changed until apply.
    platform::settings::Batch batch;
    batch.write(common::SlotApp, slotKeys.section, slotKeys.picture, Text1.text());
    batch.write(common::SlotApp, slotKeys.section, slotKeys.target, Text2.text());
    batch.write(common::SlotApp, slotKeys.section, slotKeys.titleWrite, Text3.text());
    try {
        app.store.apply(batch);
    } catch (const platform::PlatformError& e) {
        desktop().msgBox(e.text() + u"\r\nNothing was saved."_s, forms::mb::Exclamation);
        // The form stays open with the edits still in its boxes, so the user can try again, and
        // the SAVED label is not shown for this attempt.
        return;
    }
    Label5.setVisible(true);
}

// Ends the program without writing, so edits made since the last save are dropped.
void Form3::Command1_Click() {
    desktop().endProgram();
}

// This ends the program just as CANCEL does and does not save first; Command2_Click must have run
// for changes to be kept.
void Form3::Command5_Click() {
    desktop().endProgram();
}

} // namespace support
