/*
 * Turns a chosen cursor or icon file into a bitmap that can be saved under a new name or put on
 * the clipboard. Choosing a file resets the window and loads it into Picture1, converting copies
 * it into Picture3, and saving and the clipboard both read Picture3. The order of the steps is
 * kept by showing and enabling the buttons: each step opens the next, and a reset closes them
 * again. The folder in use is remembered or forgotten on Return, depending on the check box.
 */
#include "converter/cursor_converter.h"

#include "common/center_form.h"
#include "common/file_choice.h"
#include "common/file_exists.h"
#include "converter/save_name.h"
#include "converter/tool_files.h"
#include "platform/core/error.h"
#include "platform/pictures/writers.h"

using namespace Qt::StringLiterals;

namespace converter {

namespace {

// Form_Load selects the first entry, so the list starts with cursors.
const QStringList FileTypes = {u"Cursor Files (*.CUR)"_s, u"Icon files (*.ICO)"_s, u"All Files (*.*)"_s};
const QString CrLf = u"\r\n"_s;

} // namespace

void CopyIconToBitmap(Form3& form, int width, int height) {
    // Source and target sizes are the same, so nothing is scaled. SSCommand1_Click passes 540 x
    // 540, far more than the 32 x 32 inside of Picture3, and relies on the clipping: pixels from
    // column or row 32 onwards are dropped.
    form.Picture3.stretchBlt(0, 0, width, height, form.Picture1, 0, 0, width, height);
}

Form3::Form3(Converter& app)
    : Form(app.desktop, u"Form3"_s), File1(this, u"File1"_s, app.files), Dir2(this, u"Dir2"_s, app.files),
      Drive2(this, u"Drive2"_s, app.files), app(app) {
    setCaption(u"Tobrin's Cursor or Icon Converter"_s);
    setBorderStyle(forms::BorderStyle::FixedSingle);
    // Return is the way out: it remembers the folder or forgets it.
    setControlBox(false);
    setMinButton(false);
    setMaxButton(false);
    // The form's measures are twips, while both picture boxes count their insides in pixels. At 15
    // twips to the pixel the window is 576 x 328 pixels.
    setClientSize(8640, 4920);
    setKeyPreview(true);

    const forms::Color white = forms::rgb(255, 255, 255);
    Picture1.setBounds(4560, 1140, 540, 540);
    Picture1.setScaleMode(forms::ScaleMode::Pixels);
    // Picture1 and Picture3 share the white ground, so the parts a cursor or icon leaves
    // transparent come out white in the bitmap.
    Picture1.setBackColor(white);
    Picture1.setAutoRedraw(true);
    Picture1.setAutoSize(true);

    Label6.setBounds(120, 120, 1200, 255);
    Label6.setCaption(u"File Name:"_s);
    Text2.setBounds(120, 375, 4200, 315);
    File1.setBounds(120, 780, 2160, 2940);
    Label5.setBounds(2400, 780, 1920, 255);
    Label5.setCaption(u"Force Folder:"_s);
    Text1.setBounds(2400, 1035, 1920, 315);
    Dir2.setBounds(2400, 1440, 1920, 2280);
    Combo2.setBounds(120, 3840, 2160, 315);
    Drive2.setBounds(2400, 3840, 1920, 315);
    SSCheck1.setBounds(120, 4380, 2400, 315);
    SSCheck1.setCaption(u"Remember this place"_s);
    Picture1.setAccessibleName(u"Cursor or icon"_s);
    nameFileGroup(Label6, Text2, File1, Label5, Text1, Dir2, Combo2, Drive2);

    // Room for the four lines of the notice, its last word included.
    Shape1.setBounds(4560, 60, 3960, 1035);
    Shape1.setShape(forms::ShapeKind::RoundedRectangle);
    Shape1.setBorderColor(forms::rgb(255, 128, 0));
    Shape1.setBorderWidth(2);
    Label4.setBounds(4680, 105, 3720, 960);
    Label4.setCaption(
        u"This section of Picsmith is used exclusively to make  exsisting Cursors or Icons into "
        "a BMP formatted file   "_s);
    Label4.setFontSize(9.75);
    Label4.setAlignment(forms::Alignment::Center);
    Label4.setWordWrap(true);

    SSCommand1.setBounds(5640, 1140, 1680, 435);
    SSCommand1.setCaption(u"Convert to BMP"_s);
    // Stays disabled until File1_Click has loaded a picture, so there is something to convert.
    SSCommand1.setEnabled(false);
    // A square of 540 twips whose inside, the bitmap that is saved, is 32 x 32 pixels.
    Picture3.setBounds(7980, 1140, 540, 540);
    Picture3.setScaleMode(forms::ScaleMode::Pixels);
    Picture3.setBackColor(white);
    Picture3.setAutoRedraw(true);
    Picture3.setVisible(false);
    Picture3.setAccessibleName(u"Converted bitmap"_s);
    Label3.setBounds(6480, 1740, 2040, 255);
    Label3.setCaption(u"Converted to BMP"_s);
    Label3.setForeColor(forms::rgb(0, 128, 255));
    Label3.setFontBold(true);
    Label3.setAlignment(forms::Alignment::Right);
    Label3.setVisible(false);

    Label1.setBounds(4560, 2160, 2040, 315);
    Label1.setCaption(u"C:\\Converted_Cursors"_s);
    Label1.setForeColor(forms::rgb(128, 128, 128));
    Label1.setBorderStyle(1);
    Label1.setVisible(false);
    Text3.setBounds(6720, 2160, 1800, 315);
    Text3.setVisible(false);
    // Beside the box stands the folder the bitmap goes into.
    Text3.setLabelledBy({&Label1});
    Text3.setAccessibleDetail(u"name of the new bitmap"_s);
    SSCommand4.setBounds(4560, 2640, 1680, 435);
    SSCommand4.setCaption(u"SAVE as BMP"_s);
    SSCommand4.setVisible(false);
    SSCommand5.setBounds(6360, 2640, 2160, 435);
    SSCommand5.setCaption(u"Put on Clipboard"_s);
    SSCommand5.setVisible(false);
    Label2.setBounds(4560, 3210, 3960, 300);
    Label2.setCaption(u"Cursor Saved as BMP"_s);
    Label2.setForeColor(forms::rgb(0, 128, 0));
    Label2.setFontSize(9.75);
    Label2.setFontBold(true);
    Label2.setAlignment(forms::Alignment::Center);
    Label2.setVisible(false);

    SSCommand6.setBounds(4560, 3840, 1200, 435);
    SSCommand6.setCaption(u"Open Paint"_s);
    SSCommand6.setEnabled(false);
    SSCommand2.setBounds(5880, 3840, 1200, 435);
    SSCommand2.setCaption(u"Reset"_s);
    SSCommand3.setBounds(7200, 3840, 1320, 435);
    SSCommand3.setCaption(u"Return"_s);
    SSCommand3.setCancel(true);

    onLoad = [this] { Form_Load(); };
    onKeyDown = [this](int& keyCode, int shift) { Form_KeyDown(keyCode, shift); };
    File1.onClick = [this] { File1_Click(); };
    SSCommand1.onClick = [this] { SSCommand1_Click(); };
    SSCommand4.onClick = [this] { SSCommand4_Click(); };
    Text3.onKeyPress = [this](int& ascii) { Text3_KeyPress(ascii); };
    SSCommand5.onClick = [this] { SSCommand5_Click(); };
    SSCommand6.onClick = [this] { SSCommand6_Click(); };
    SSCommand2.onClick = [this] { SSCommand2_Click(); };
    SSCommand3.onClick = [this] { SSCommand3_Click(); };
    Drive2.onChange = [this] { Drive2_Change(); };
    Dir2.onChange = [this] { Dir2_Change(); };
    Combo2.onClick = [this] { Combo2_Click(); };
    Text1.onKeyPress = [this](int& ascii) { Text1_KeyPress(ascii); };
}

void Form3::Form_Load() {
    common::CenterForm(*this, common::CenterVariant::Converter);
    // Hidden once for the life of the window if the program is not there; the other handlers only
    // enable or disable the button and do not show it again.
    if (!common::FileExists(app.files, PaintProgram)) SSCommand6.setVisible(false);
    for (const QString& entry : FileTypes)
        Combo2.addItem(entry);
    Combo2.setListIndex(0);
    showControls({&Label6, &Text2, &File1, &Label5, &Text1, &Dir2, &Combo2, &Drive2}, true);
    // The setting is read afresh on each load. SSCommand3_Click later hands the same
    // app.cursorFolder to rememberFolder together with the folder then open.
    app.cursorFolder = app.readSetting(CursorFolderSetting);
    showRememberedFolder(app.cursorFolder, Dir2, SSCheck1);
}

void Form3::Form_KeyDown(int& keyCode, int) {
    app.helpKey(keyCode, u"cursor"_s);
}

// Starts with a full reset so that the bitmap of the previous file cannot be saved under the new
// one's name. The reset also empties the window when the new file is then refused: Convert stays
// disabled and no picture is shown. The explanatory notice goes at the first choice and is not
// brought back by a reset.
void Form3::File1_Click() {
    SSCommand2_Click();
    Label4.setVisible(false);
    Shape1.setVisible(false);
    Text2.setText(File1.fileName());
    const QString path = chosenFile(File1, Text2.text());
    if (refuseTooBigFile(app, path)) return;
    Picture1.clearPicture();
    Picture1.setAutoSize(true);
    Picture1.setPicture(loadToolPicture(app, path));
    desktop().doEvents();
    // The crop tool uses the same flag, but its own load sets it to 0 first, so a cursor loaded
    // here does not count as a picture there.
    if (!Text2.text().isEmpty()) app.imageLoaded = 1;
    SSCommand1.setEnabled(true);
}

void Form3::SSCommand1_Click() {
    // The copy is made while Picture3 is still hidden; its AutoRedraw keeps the drawing, which the
    // save and the clipboard then read through image().
    CopyIconToBitmap(*this, 540, 540);
    desktop().doEvents();
    Picture3.setVisible(true);
    desktop().doEvents();
    showControls({&SSCommand4, &Text3, &Label1, &SSCommand5, &Label3}, true);
    SSCommand6.setEnabled(true);
}

// Saves the converted bitmap in four steps: folder, name, permission to write, file. A failure at
// any of them returns before the controls are hidden, so the bitmap and the name box remain and
// the user can try again.
void Form3::SSCommand4_Click() {
    if (!PathExists(app.files, ConvertedCursorsFolder)) {
        try {
            // The folder is made on the first save. If that fails there is no place for the file,
            // so the name is not even asked about.
            app.files.makeFolder(ConvertedCursorsFolder);
        } catch (const platform::PlatformError& e) {
            desktop().msgBox(u"The folder C:\\Converted_Cursors cannot be made:"_s + CrLf + nothingWritten(e),
                             forms::mb::Exclamation);
            return;
        }
    }
    if (!nameToSaveUnder(desktop(), {.box = Text3,
                                     .prompt = u"Enter the name of your NEW BMP"_s,
                                     .fileKind = u"A bitmap file"_s,
                                     .extension = u".bmp"_s}))
        return;
    // Read from the box only after nameToSaveUnder, which is given the box itself and the
    // extension to use. With "arrow.bmp" in the box the path is C:\Converted_Cursors\arrow.bmp.
    const QString path = ConvertedCursorsFolder + Text3.text();
    // False ends the save here, before the file is touched.
    if (!mayWrite(desktop(), app.files, Text3, path)) return;
    try {
        platform::pictures::saveBmp(Picture3.image(), app.files, path);
    } catch (const platform::PlatformError& e) {
        desktop().msgBox(u"The bitmap could not be saved as"_s + CrLf + u"  "_s + path + CrLf + CrLf +
                             nothingWritten(e),
                         forms::mb::Exclamation);
        return;
    }
    // Reached only after a successful write. The save controls go and Convert is disabled, so
    // another save needs a file chosen anew; the clipboard button stays, since Picture3 still
    // holds the bitmap.
    Label2.setVisible(true);
    SSCommand4.setVisible(false);
    Text3.setVisible(false);
    Label1.setVisible(false);
    SSCommand1.setEnabled(false);
    SSCommand6.setEnabled(false);
}

void Form3::Text3_KeyPress(int& ascii) {
    if (ascii != forms::key::Return) return;
    // Zero swallows the key, so the text box does not handle Return as well; the save then runs as
    // if its button had been clicked.
    ascii = 0;
    SSCommand4_Click();
}

// Puts the converted bitmap on the clipboard in place of whatever was there. The beep is the sign
// that it is done, as nothing in the window changes.
void Form3::SSCommand5_Click() {
    desktop().clipboardClear();
    desktop().doEvents();
    desktop().clipboardSetImage(Picture3.image());
    desktop().beep();
}

void Form3::SSCommand6_Click() {
    const int answer =
        desktop().msgBox(u"Are you sure you wish"_s + CrLf + u"to open the Paint Program?"_s + CrLf + CrLf +
                             u"To close the Paint Program,"_s + CrLf + u"Select EXIT for its FILE MENU"_s,
                         forms::mb::YesNo, u"Pay attention!"_s);
    if (answer == forms::mb::Yes) desktop().startProgram(app.files.toHost(PaintProgram));
}

// Goes back to the state before a file was loaded and closes the later steps again. The file
// lists, the typed name and the check box are left alone, because File1_Click calls this in the
// middle of a choice.
void Form3::SSCommand2_Click() {
    Label2.setVisible(false);
    SSCommand4.setVisible(false);
    Text3.setVisible(false);
    Label1.setVisible(false);
    SSCommand1.setEnabled(false);
    Picture3.setVisible(false);
    SSCommand5.setVisible(false);
    Label3.setVisible(false);
    Picture3.clearPicture();
    Picture1.clearPicture();
    SSCommand6.setEnabled(false);
}

void Form3::SSCommand3_Click() {
    // The window has no control box, so leaving by this button is what passes the folder on. A
    // check box value of 1 asks for the folder to be kept.
    app.rememberFolder(CursorFolderSetting, app.cursorFolder, Dir2.path(), SSCheck1.value() == 1);
    close();
}

void Form3::Drive2_Change() {
    // The saved notice belongs to the last bitmap, so it goes as soon as the user looks elsewhere;
    // Dir2_Change does the same.
    Label2.setVisible(false);
    common::followDrive(Drive2, Dir2, app.files);
}

void Form3::Dir2_Change() {
    Label2.setVisible(false);
    // Keeps the file list on the folder shown in Dir2, whether it was picked there or changed from
    // code.
    File1.setPath(Dir2.path());
}

void Form3::Combo2_Click() {
    common::applyFilter(File1, Combo2.text());
}

void Form3::Text1_KeyPress(int& ascii) {
    // The key is passed on by reference, so the shared helper can swallow it in the way
    // Text3_KeyPress does.
    forceFolderKeyPress(Text1, Dir2, ascii);
}

} // namespace converter
