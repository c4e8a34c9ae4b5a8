/*
 * Asks for the folder and the kind of an icon to be saved, and hands the answers over in fields of
 * the application object. The drive list steers the folder list, and the folder list fills the
 * path box; a path typed there goes back to the folder list on Enter. OK takes the folder from the
 * list, stores or deletes the remembered folder, and closes. Cancel leaves an empty save folder
 * behind, which OK never does.
 */
#include "converter/save_location.h"

#include "common/center_form.h"
#include "common/file_choice.h"

using namespace Qt::StringLiterals;

namespace converter {

// In the initialiser list "app" means the parameter, not the member. That matters because the
// member is declared after the two lists and is not yet set when they are built from app.files.
Fsel::Fsel(Converter& app)
    : Form(app.desktop, u"Fsel"_s), dirDirectory(this, u"dirDirectory"_s, app.files),
      Drive1(this, u"Drive1"_s, app.files), app(app) {
    setCaption(u"Select WHERE you want to save your Icon"_s);
    setBorderStyle(forms::BorderStyle::FixedDialog);
    setControlBox(false);
    setMinButton(false);
    setMaxButton(false);
    setShowInTaskbar(false);
    setScaleMode(forms::ScaleMode::Pixels);
    setClientSize(548, 256);
    setKeyPreview(true);
    setFontBold(true);

    const forms::Color darkRed = forms::rgb(128, 0, 0);
    lblFileName.setBounds(12, 11, 104, 16);
    lblFileName.setCaption(u"NEW File Name:"_s);
    lblFileName.setForeColor(darkRed);
    lblFileName.setFontBold(true);
    txtFileName.setBounds(118, 8, 194, 22);
    txtFileName.setEnabled(false);
    txtFileName.setForeColor(darkRed);
    txtFileName.setFontBold(true);
    txtFileName.setFontSize(9.75);

    cmdOK.setBounds(324, 8, 212, 30);
    cmdOK.setCaption(u"OK"_s);
    cmdOK.setBackColor(forms::rgb(0, 0, 255));
    cmdOK.setForeColor(forms::rgb(255, 255, 255));
    cmdOK.setFontBold(true);
    cmdCancel.setBounds(324, 46, 212, 30);
    cmdCancel.setCaption(u"Cancel"_s);
    cmdCancel.setFontBold(true);
    cmdOK.setDefault(true);
    cmdCancel.setCancel(true);
    Label3.setBounds(324, 100, 212, 20);
    Label3.setCaption(u"Save Icon as....."_s);
    Label3.setForeColor(darkRed);
    Label3.setFontBold(true);
    Label3.setFontSize(12);
    // Wide enough for the longest kind, the icon of every size.
    Combo1.setBounds(324, 124, 212, 22);

    Label1.setBounds(12, 41, 36, 16);
    Label1.setCaption(u"Path:"_s);
    Label1.setFontBold(true);
    DirTxt.setBounds(52, 38, 260, 22);
    dirDirectory.setBounds(12, 66, 300, 128);
    // The check box has no caption of its own; Label2 beside it carries the words and is linked to
    // it below for readers.
    SSCheck1.setBounds(12, 201, 18, 18);
    Label2.setBounds(34, 202, 278, 16);
    Label2.setCaption(u"Check here to remember this place"_s);
    Label2.setFontBold(true);
    lblDrive.setBounds(12, 229, 36, 16);
    lblDrive.setCaption(u"Drive:"_s);
    lblDrive.setFontBold(true);
    Drive1.setBounds(52, 226, 260, 22);
    txtFileName.setLabelledBy({&lblFileName});
    // The disabled box takes no focus, so a reader hears the name as the window's description.
    txtFileName.onChange = [this] {
        // Gives one phrase, such as "NEW File Name: sun.ico".
        setAccessibleDescription(lblFileName.caption() + u" "_s + txtFileName.text());
    };
    Combo1.setLabelledBy({&Label3});
    DirTxt.setLabelledBy({&Label1});
    dirDirectory.setAccessibleName(u"Folders"_s);
    SSCheck1.setLabelledBy({&Label2});
    Drive1.setLabelledBy({&lblDrive});

    int tab = 0;
    for (forms::Control* c : std::initializer_list<forms::Control*>{&cmdOK, &cmdCancel, &Combo1, &DirTxt,
                                                                    &dirDirectory, &SSCheck1, &Drive1})
        c->setTabIndex(tab++);

    onLoad = [this] { Form_Load(); };
    // Kept apart from loading, so that the focus returns to OK also when a hidden dialog is shown
    // again.
    onActivate = [this] { Form_Activate(); };
    onKeyDown = [this](int& keyCode, int shift) { Form_KeyDown(keyCode, shift); };
    Drive1.onChange = [this] { Drive1_Change(); };
    dirDirectory.onChange = [this] { dirDirectory_Change(); };
    DirTxt.onKeyPress = [this](int& ascii) { DirTxt_KeyPress(ascii); };
    cmdOK.onClick = [this] { cmdOK_Click(); };
    cmdCancel.onClick = [this] { cmdCancel_Click(); };
}

void Fsel::Form_Load() {
    common::CenterForm(*this, common::CenterVariant::Converter);
    Combo1.clear();
    for (const QString& kind : IconKinds)
        Combo1.addItem(kind);
    Combo1.setListIndex(0);
    // If the setting cannot be read, the assignment does not happen and the folder already held in
    // memory is used.
    skipOnError([&] { app.rememberedSaveFolder = app.readSetting(SaveFolderSetting); });
    showRememberedFolder(app.rememberedSaveFolder, dirDirectory, SSCheck1);
    // Filled directly, so that the box has a path even if the folder list has reported no change.
    DirTxt.setText(dirDirectory.path());
}

void Fsel::Form_Activate() {
    cmdOK.setFocus();
}

void Fsel::Form_KeyDown(int& keyCode, int) {
    app.helpKey(keyCode, u"save"_s);
}

void Fsel::Drive1_Change() {
    common::followDrive(Drive1, dirDirectory, app.files);
}

void Fsel::dirDirectory_Change() {
    DirTxt.setText(dirDirectory.path());
}

// Only Enter acts, and setting ascii to 0 swallows it. A path that cannot be opened empties the
// box instead of raising an error.
void Fsel::DirTxt_KeyPress(int& ascii) {
    if (ascii != forms::key::Return) return;
    ascii = 0;
    try {
        dirDirectory.setPath(DirTxt.text());
    } catch (const platform::PlatformError&) {
        DirTxt.setText(QString());
    }
}

// The folder comes from the list, so text typed in DirTxt without Enter does not count.
void Fsel::cmdOK_Click() {
    const QString folder = dirDirectory.path();
    skipOnError([&] {
        if (SSCheck1.value() == 1) {
            app.rememberedSaveFolder = folder;
            app.writeSetting(SaveFolderSetting, folder);
        } else {
            // Unchecking forgets the place. Deleting may fail, for instance when no such key was
            // stored, and that must not stop the save.
            app.store.deleteKey(SaveFolderSetting.app, SaveFolderSetting.section, SaveFolderSetting.key);
        }
    });
    // The folder is handed over ready for a file name to be appended: "C:\Icons" becomes
    // "C:\Icons\", while "C:\" stays as it is.
    app.saveFolder = folder.endsWith(QLatin1Char('\\')) ? folder : folder + QLatin1Char('\\');
    skipOnError([&] { desktop().clipboardClear(); });
    // The two flags depend on the order and the wording of IconKinds: the first kind gives 0 and
    // 0, "Programmers Icon" and "Cursor Icon" give 1 and 0, and the icon of every size gives 1 and
    // 1.
    app.saveInIconFormat = Combo1.listIndex() == 0 ? 0 : 1;
    app.saveEverySize = Combo1.text() == EverySizeIcon ? 1 : 0;
    close();
}

void Fsel::cmdCancel_Click() {
    app.saveFolder.clear();
    hide();
}

} // namespace converter
