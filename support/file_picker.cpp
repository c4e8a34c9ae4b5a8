/*
 * Lets the user choose one path through drive, folder and file lists or by typing, and hands it
 * back in app.pickerResult. The caller sets app.pickerMode before showing the form; the mode
 * decides the first filter, the caption and how strictly a clicked file is checked. A change of
 * drive is passed on to the folder list, and a change of folder to the file list and then to
 * txtFileName, which is what OK reads. An empty result means that nothing was chosen.
 */
#include "support/file_picker.h"

#include "common/center_form.h"
#include "common/file_choice.h"
#include "platform/core/error.h"
#include "platform/pictures/loader.h"

using namespace Qt::StringLiterals;

namespace support {

namespace {

// VastoImages and DocFiles below are zero-based positions in this list, so the order of the fixed
// entries matters. Today's picture types are appended at the end, where they shift neither
// position.
const QStringList FileTypes = QStringList{u"All Files (*.*)"_s, u"Vasto Images (*.VTI)"_s,
                                          u"Doc Files (*.DOC)"_s, u"Text Files (*.TXT)"_s} +
                              common::todaysPictureTypes();
constexpr int VastoImages = 1;
constexpr int DocFiles = 2;

} // namespace

// The three file lists are built here because they need app.files; the other controls have their
// initialisers in the class.
Fsel5::Fsel5(SupportProgram& app)
    : Form(app.desktop, u"Fsel5"_s), filFiles(this, u"filFiles"_s, app.files),
      dirDirectory(this, u"dirDirectory"_s, app.files), drvDrive(this, u"drvDrive"_s, app.files), app(app) {
    setCaption(u"Select a file?"_s);
    app.giveHelp(*this, u"picker"_s);
    setBorderStyle(forms::BorderStyle::FixedToolWindow);
    setControlBox(false);
    setMinButton(false);
    setMaxButton(false);
    setShowInTaskbar(false);
    setClientSize(6600, 5520);

    Label2.setBounds(120, 90, 6360, 435);
    Label2.setAlignment(forms::Alignment::Center);
    Label2.setWordWrap(true);
    Label2.setFontBold(true);

    Label6.setBounds(120, 600, 3000, 255);
    Label6.setCaption(u"Selected File:"_s);
    txtFileName.setBounds(120, 870, 6360, 315);

    Label5.setBounds(120, 1290, 3000, 255);
    Label5.setCaption(u"Files:"_s);
    filFiles.setBounds(120, 1560, 3000, 2415);

    Label1.setBounds(3360, 1290, 3120, 255);
    Label1.setCaption(u"Drive:"_s);
    dirDirectory.setBounds(3360, 1560, 3120, 1695);
    lblDrive.setBounds(3360, 3390, 3120, 255);
    lblDrive.setCaption(u"Drive:"_s);
    drvDrive.setBounds(3360, 3660, 3120, 315);

    lblFileType.setBounds(120, 4110, 3000, 255);
    lblFileType.setCaption(u"File Type:"_s);
    cboFileType.setBounds(120, 4380, 3000, 315);

    Image1.setBounds(3360, 4110, 1215, 915);
    Image1.setStretch(true);
    Image1.setBorderStyle(1);
    Image1.setAccessibleName(u"Preview"_s);
    txtFileName.setLabelledBy({&Label6});
    filFiles.setLabelledBy({&Label5});
    // The label above the folder list reads "Drive:" as the drive list's does: a reader says what the
    // list holds instead.
    dirDirectory.setAccessibleName(u"Folders"_s);
    drvDrive.setLabelledBy({&lblDrive});
    cboFileType.setLabelledBy({&lblFileType});
    cmdOK.setBounds(4740, 4110, 1740, 435);
    cmdOK.setCaption(u"OK"_s);
    cmdOK.setForeColor(forms::rgb(0, 0, 255));
    cmdCancel.setBounds(4740, 4590, 1740, 435);
    cmdCancel.setCaption(u"Cancel"_s);
    cmdCancel.setCancel(true);

    Label3.setBounds(120, 5160, 6360, 255);
    Label3.setCaption(u"You must select either \"OK\" or \"CANCEL buttons to proceed"_s);
    Label3.setAlignment(forms::Alignment::Center);

    // The handlers are attached after the controls are set up, so nothing done above can run one
    // of them.
    onLoad = [this] { Form_Load(); };
    cboFileType.onClick = [this] { cboFileType_Click(); };
    drvDrive.onChange = [this] { drvDrive_Change(); };
    dirDirectory.onChange = [this] { dirDirectory_Change(); };
    dirDirectory.onClick = [this] { dirDirectory_Click(); };
    filFiles.onClick = [this] { filFiles_Click(); };
    txtFileName.onKeyDown = [this](int& keyCode, int shift) { txtFileName_KeyDown(keyCode, shift); };
    cmdOK.onClick = [this] { cmdOK_Click(); };
    cmdCancel.onClick = [this] { cmdCancel_Click(); };
}

void Fsel5::Form_Load() {
    common::CenterForm(*this);
    for (const QString& entry : FileTypes)
        cboFileType.addItem(entry);
    // Any mode but PickPicture is treated as picking a target. The filter set here is only a first
    // choice: the user may switch to another type, so filFiles_Click still has to check what is
    // picked in picture mode.
    const bool pictures = app.pickerMode == PickPicture;
    cboFileType.setListIndex(pictures ? VastoImages : DocFiles);
    Label2.setCaption(pictures ? u"You may only pick Images with VASTO-TILE's file extension (VTI)"_s
                               : u"Pick a Program\\Folder or Document to open"_s);
}

void Fsel5::cboFileType_Click() {
    common::applyFilter(filFiles, cboFileType.text());
}

void Fsel5::drvDrive_Change() {
    common::followDrive(drvDrive, dirDirectory, app.files);
}

// The file list moves first because the box is then filled from its path. Until a file is clicked,
// the box therefore names the folder itself.
void Fsel5::dirDirectory_Change() {
    filFiles.setPath(dirDirectory.path());
    txtFileName.setText(filFiles.path());
}

// A click makes the folder itself the choice, which is how a target can be a folder. The flag
// stops cmdOK_Click from joining a file name to it.
void Fsel5::dirDirectory_Click() {
    txtFileName.setText(dirDirectory.path());
    folderChosen = 1;
}

void Fsel5::filFiles_Click() {
    // A failing step ends the click quietly, except a picture that is none, which is told.
    try {
        // The path is in the box before any picture is loaded, so a file that needs no preview is
        // already chosen when the handler returns early.
        txtFileName.setText(common::inFolder(filFiles.path(), filFiles.fileName()));
        folderChosen = 0;
        // Prepared images and today's pictures are previewed; in picture mode whatever is picked is to be a
        // picture, so one that is none is told now rather than found blank on the desktop.
        const QString name = txtFileName.text();
        // With NOTES.TXT, previewed is false: in target mode the click ends here, while in picture
        // mode the file is still loaded as a test. If such a file does load, its path stays in the
        // box but Image1 is left unchanged.
        const bool previewed = common::nameEnding(name) == u"VTI"_s || common::isTodaysPictureName(name);
        const bool pickedAsPicture = app.pickerMode == PickPicture;
        if (!previewed && !pickedAsPicture) return;
        try {
            const platform::pictures::Picture picture = platform::pictures::loadPicture(app.files, name);
            if (previewed) Image1.setPicture(picture);
        } catch (const platform::PlatformError& e) {
            // In target mode only InvalidPicture is reported; any other loading error leaves the
            // path chosen without a preview. In picture mode each PlatformError from loading is
            // reported and the choice is emptied.
            if (e.number() != platform::err::InvalidPicture && !pickedAsPicture) return;
            desktop().msgBox(u"This is not a proper\r\nPicture! Select another!"_s, forms::mb::Exclamation,
                             u"Try again"_s);
            txtFileName.setText(QString());
            app.pickerResult.clear();
        }
    } catch (const platform::PlatformError&) {
    }
}

// Return in the box acts as OK. The key code is passed by reference, and zeroing it leaves the
// caller no Return to act on.
void Fsel5::txtFileName_KeyDown(int& keyCode, int) {
    if (keyCode != forms::key::Return) return;
    keyCode = 0;
    cmdOK_Click();
}

void Fsel5::cmdOK_Click() {
    const QString chosen = txtFileName.text();
    if (chosen.isEmpty()) {
        desktop().msgBox(u"You MUST first select a file!"_s, forms::mb::Question, u"Watch it, Pal!"_s);
        return;
    }
    // The name of the chosen file alone stands for its full path; anything else is taken as it is.
    const QString name = filFiles.fileName();
    // With the file list at C:\DOCS and A.DOC selected, a box reading just A.DOC is joined to that
    // folder. A full path, or a name other than the selected one, fails the comparison and is
    // passed on unchanged.
    if (folderChosen == 0 && !name.isEmpty() && chosen == name)
        app.pickerResult = common::inFolder(filFiles.path(), name);
    else
        app.pickerResult = chosen;
    close();
}

// Clearing the result is what tells Form3::pick to leave its box as it was.
void Fsel5::cmdCancel_Click() {
    app.pickerResult.clear();
    close();
}

} // namespace support
