/*
 * Lets the user pick a picture, a target or a place to save, depending on app.browseMode, which
 * must be set before the window loads. A change of drive leads to the folder list, and a change of
 * folder to the file list. Clicks there put the selection in app.browsePath, with
 * app.browseIsTarget telling a target (1) from a picture (0). The caller reads both once the
 * window has closed; an empty path means Cancel.
 */
#include "installer/file_browser.h"

#include "common/center_form.h"
#include "common/file_choice.h"
#include "platform/core/error.h"
#include "platform/pictures/loader.h"

using namespace Qt::StringLiterals;

namespace installer {

namespace {

// The order matters: Form_Load preselects by position, and index 1 is the bitmap filter.
const QStringList PictureFilters =
    QStringList{u"All Files (*.*)"_s,   u"BitMap Files (*.BMP)"_s, u"Vasto-Tile Image (*.VTI)"_s,
                u"JPG Files (*.JPG)"_s, u"GIF Files (*.GIF)"_s,    u"MetaFiles (*.WMF)"_s,
                u"DIB files (*.DIB)"_s, u"RLE Files (*.RLE)"_s,    u"JIF Files (*.JIF)"_s} +
    common::todaysPictureTypes();
const QStringList TargetFilters = {u"All Files (*.*)"_s, u"Doc Files (*.DOC)"_s, u"Text files (*.TXT)"_s};

} // namespace

// The endings are matched case-sensitively against what nameEnding returns, so additions must be
// in the same upper-case form. Form2 uses this test too, for dropped and typed paths.
bool frmBrowse::isPictureName(const QString& fileName) {
    static const QStringList endings = {u"BMP"_s, u"JPG"_s, u"GIF"_s, u"WMF"_s, u"VTI"_s};
    return endings.contains(common::nameEnding(fileName)) || common::isTodaysPictureName(fileName);
}

bool frmBrowse::isTargetName(const QString& fileName) {
    static const QStringList endings = {u"TXT"_s, u"EXE"_s, u"DOC"_s, u"HLP"_s};
    return endings.contains(common::nameEnding(fileName));
}

// In the initialisers app is the parameter, not the member of the same name, so app.files can be
// handed to the lists whatever the order of the members.
frmBrowse::frmBrowse(Installer& app)
    : Form(app.desktop, u"frmBrowse"_s), Drive1(this, u"Drive1"_s, app.files),
      Dir1(this, u"Dir1"_s, app.files), File1(this, u"File1"_s, app.files), app(app) {
    setCaption(u"Select File"_s);
    app.giveHelp(*this, u"browse"_s);
    setBorderStyle(forms::BorderStyle::FixedToolWindow);
    setControlBox(false);
    setMinButton(false);
    setMaxButton(false);
    setShowInTaskbar(false);
    setWidth(6960);
    setHeight(5790);

    const forms::Color lightYellow = forms::rgb(255, 255, 192);
    Label1.setBounds(120, 60, 6600, 375);
    Label1.setCaption(u"Select the Folder/Program or Text document"_s);
    Label1.setAlignment(forms::Alignment::Center);
    Label1.setFontBold(true);
    Drive1.setBounds(120, 480, 3000, 315);
    Drive1.setBackColor(lightYellow);
    Dir1.setBounds(120, 840, 3000, 2370);
    Dir1.setBackColor(lightYellow);
    File1.setBounds(3240, 480, 3480, 2730);
    File1.setBackColor(lightYellow);

    Drive1.setAccessibleName(u"Drives"_s);
    Dir1.setAccessibleName(u"Folders"_s);
    File1.setAccessibleName(u"Files"_s);

    Label4.setBounds(120, 3300, 3000, 255);
    Label4.setCaption(u"Type of file"_s);
    Combo1.setBounds(120, 3570, 3000, 315);
    // Shares the filter list's place exactly; Form_Load swaps the two in save mode, so that one of
    // them shows.
    Text1.setBounds(120, 3570, 3000, 315);
    Text1.setVisible(false);
    Label2.setBounds(3240, 3300, 3480, 255);
    Label2.setCaption(u"Select file"_s);
    Label2.setForeColor(forms::rgb(255, 0, 0));
    Label2.setFontBold(true);
    label3.setBounds(3240, 3570, 3480, 315);
    Combo1.setLabelledBy({&Label4});
    Text1.setAccessibleName(u"Folder"_s); // it takes the filter list's place, not its label
    label3.setLabelledBy({&Label2});

    Image1.setBounds(120, 4020, 1455, 1215);
    Image1.setStretch(true);
    Image1.setBorderStyle(1);
    Image1.setAccessibleName(u"Preview"_s);
    Shape1.setBounds(1680, 4020, 3060, 1215);
    Shape1.setBorderColor(forms::rgb(255, 0, 255));
    Shape1.setBorderWidth(2);
    Label5.setBounds(1770, 4110, 2880, 1035);
    Label5.setCaption(u"Make sure that the file shows up in the \"Select File\" box above. (Click it "
                      "twice?)"_s);
    Label5.setAlignment(forms::Alignment::Center);
    Label5.setWordWrap(true);

    SSCommand2.setBounds(4980, 4080, 1695, 495);
    SSCommand2.setCaption(u"OK"_s);
    // Dir1_Change is the one handler here that enables OK; clicking a file does not.
    SSCommand2.setEnabled(false);
    SSCommand2.setDefault(true);
    SSCommand1.setBounds(4980, 4740, 1695, 495);
    SSCommand1.setCaption(u"Cancel"_s);
    SSCommand1.setCancel(true);

    onLoad = [this] { Form_Load(); };
    Combo1.onClick = [this] { Combo1_Click(); };
    Drive1.onChange = [this] { Drive1_Change(); };
    Dir1.onChange = [this] { Dir1_Change(); };
    Dir1.onClick = [this] { Dir1_Click(); };
    File1.onClick = [this] { File1_Click(); };
    SSCommand2.onClick = [this] { SSCommand2_Click(); };
    SSCommand1.onClick = [this] { SSCommand1_Click(); };
}

void frmBrowse::Form_Load() {
    common::openDriveFolder(Drive1, Dir1, app.files);
    common::CenterForm(*this);
    Combo1.clear();
    // The comparisons of browseMode, here and in File1_Click, rely on the numeric order of the
    // modes, so a new mode has to be placed with care.
    for (const QString& entry : app.browseMode >= TargetMode ? TargetFilters : PictureFilters)
        Combo1.addItem(entry);
    // Target mode starts on All Files, index 0; picture mode starts on index 1, BitMap Files.
    Combo1.setListIndex(app.browseMode != TargetMode ? 1 : 0);
    if (app.browseMode == SaveMode) {
        Label2.setCaption(u"Write name of file:"_s);
        Label1.setCaption(u"Find where you wish to save file?"_s);
        Combo1.setVisible(false);
        Text1.setVisible(true);
    }
}

void frmBrowse::Combo1_Click() {
    common::applyFilter(File1, Combo1.text());
}

void frmBrowse::Drive1_Change() {
    common::followDrive(Drive1, Dir1, app.files);
}

void frmBrowse::Dir1_Change() {
    SSCommand2.setEnabled(true);
    File1.setPath(Dir1.path());
}

// In target mode the folder itself is the answer, so it is shown and flagged as a target. In save
// mode it is the place to which OK joins the file name.
void frmBrowse::Dir1_Click() {
    app.browsePath = Dir1.path();
    if (app.browseMode == TargetMode) {
        Label2.setCaption(u"Folder selected?"_s);
        label3.setText(app.browsePath);
        app.browseIsTarget = 1;
    } else if (app.browseMode == SaveMode) {
        Text1.setText(app.browsePath);
    }
}

void frmBrowse::File1_Click() {
    // A failing step ends the click quietly, except an unreadable picture, which is told.
    try {
        const QString name = File1.fileName();
        const QString file = inFolder(Dir1.path(), name);
        // Kept so that a file refused in picture mode does not displace the earlier selection:
        // with a.bmp chosen, a click on an unreadable b.bmp leaves a.bmp as the answer.
        const QString before = app.browsePath;
        // In save mode the chosen place stays the open folder; the typed name is joined to it.
        app.browsePath = app.browseMode == SaveMode ? Dir1.path() : file;
        // Stays 0 unless the target branch below sets it. A file with some other ending picked in
        // target mode therefore reaches Form2 as no target and is refused there.
        app.browseIsTarget = 0;
        // In picture mode whatever is picked is to be a picture: one that is none is told now, and not
        // taken, rather than found blank in the next window. Only picture names are previewed.
        const bool pickedAsPicture = app.browseMode < TargetMode;
        if (isPictureName(name) || pickedAsPicture) {
            try {
                const platform::pictures::Picture picture = platform::pictures::loadPicture(app.files, file);
                if (isPictureName(name)) Image1.setPicture(picture);
            } catch (const platform::PlatformError&) {
                desktop().msgBox(u"Not a valid Picture?"_s, forms::mb::Critical, u"Try again"_s);
                if (pickedAsPicture) app.browsePath = before;
                return;
            }
        } else if (isTargetName(name) && app.browseMode == TargetMode) {
            Label2.setCaption(u"Folder selected?"_s);
            label3.setText(app.browsePath);
            app.browseIsTarget = 1;
            return;
        }
        // Left alone in save mode, where label3 holds the name that SSCommand2_Click joins to the
        // folder.
        if (app.browseMode < SaveMode) label3.setText(app.browsePath);
    } catch (const platform::PlatformError&) {
    }
}

void frmBrowse::SSCommand2_Click() {
    if (app.browseMode == SaveMode) {
        // Builds the full path from the folder in browsePath and the name in label3; the name
        // "tiles" ends up as tiles.txt in that folder.
        app.browsePath = inFolder(app.browsePath, label3.text()) + u".txt"_s;
        close();
        return;
    }
    // A target has to be confirmed, and No keeps the window open with the selection intact. A
    // picture closes it without a question.
    if (app.browseIsTarget != 0) {
        const int answer = desktop().msgBox(u"You HAVE select a folder or a Drive\r\nto be opened with "
                                            "this Icon?"_s,
                                            forms::mb::YesNo + forms::mb::Question, u"Just checking?"_s);
        if (answer == forms::mb::No) return;
    }
    close();
}

// The emptied path is what tells the caller that nothing was chosen: Form2's pictureChosen and
// targetChosen return at once on it. The flag is not reset, so it has no meaning without a path.
void frmBrowse::SSCommand1_Click() {
    app.browsePath.clear();
    close();
}

} // namespace installer
