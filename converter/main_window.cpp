/*
 * Turns pictures into icons in one window: a listed or dropped file or the clipboard fills the
 * view Picture1, a build makes the preview Picture2 from it, and a save writes the preview, or a
 * set of sizes made afresh from the source. loadedPicture holds the picture as read from its file,
 * while viewCut, previewBuilt and invisibleMask record what was done with it since. Flags on app
 * carry answers between this form and the dialogs it opens. Handlers call one another directly and
 * setting an option runs its handler, so the order of lines inside them matters.
 */
#include "converter/main_window.h"

#include "common/center_form.h"
#include "common/file_choice.h"
#include "common/file_exists.h"
#include "common/help.h"
#include "common/version_check.h"
#include "converter/crop_tool.h"
#include "converter/cursor_converter.h"
#include "converter/mask_selector.h"
#include "converter/notice_window.h"
#include "converter/save_location.h"
#include "converter/save_name.h"
#include "converter/too_big_notice.h"
#include "platform/core/error.h"
#include "platform/pictures/loader.h"
#include "platform/pictures/picture_sizes.h"
#include "platform/pictures/writers.h"

using namespace Qt::StringLiterals;

namespace converter {

namespace {

using platform::pictures::Picture;

// Takes the place of VersionCaption once a drive or file is picked; Clear Image brings
// VersionCaption back.
const QString PlainCaption = u"Tobrin's Magic Converter"_s;
const QString CrLf = u"\r\n"_s;

// The order counts, as entries are chosen by index: Form_Load starts with entry 1, the BMP files,
// and a drop falls back to entry 0, which has to stay the one that shows all files.
const QStringList Filters =
    QStringList{u"All Files (*.*)"_s,   u"BitMap Files (*.BMP)"_s, u"Icon Files (*.ICO)"_s,
                u"JPG Files (*.JPG)"_s, u"MetaFiles (*.WMF)"_s,    u"JIF Files (*.JIF)"_s,
                u"DIB files (*.DIB)"_s, u"GIF Files (*.GIF)"_s,    u"RLE Files (*.RLE)"_s} +
    common::todaysPictureTypes();

// The sizes of the icon of every size, each a square.
constexpr int EverySize[] = {16, 24, 32, 48, 64, 128, 256};

} // namespace

// Lays out the controls, sets the tab order and connects the handlers last, so that the values set
// during layout run no handler of this form; Option1 is set here without starting fit mode. The
// file, folder and drive lists are built from the parameter app, not from the member of the same
// name.
Form2::Form2(Converter& app)
    : Form(app.desktop, u"Form2"_s), File1(this, u"File1"_s, app.files), Dir1(this, u"Dir1"_s, app.files),
      Drive1(this, u"Drive1"_s, app.files), app(app) {
    setCaption(VersionCaption);
    setBorderStyle(forms::BorderStyle::FixedToolWindow);
    setScaleMode(forms::ScaleMode::Pixels);
    setClientSize(624, 418);
    setKeyPreview(true);

    Label4.setBounds(8, 4, 245, 16);
    Label4.setCaption(u"Picture:to make Icon from"_s);
    Picture1.setBounds(8, 22, 245, 210);
    Picture1.setScaleMode(forms::ScaleMode::Pixels);
    // A picture larger than the view shows in the view's frame alone, not under the other controls.
    Picture1.setShownSize({245, 210});
    // Lies on the same spot as Picture1 and stretches its picture to the box. It stays hidden
    // until Option1_Click shows it in place of Picture1.
    Image1.setBounds(8, 22, 240, 212);
    Image1.setStretch(true);
    Image1.setBorderStyle(1);
    Image1.setVisible(false);
    // The work picture lies beyond the right edge of the window.
    Picture3.setBounds(640, 0, 32, 32);
    Picture3.setAccessibleName(u"Work picture"_s);
    Picture3.setScaleMode(forms::ScaleMode::Pixels);
    Picture3.setBorderStyle(0);
    // The box takes the size of the picture put into it, so FullRes can read the whole picture
    // from it, not a part.
    Picture3.setAutoSize(true);
    Picture3.setAutoRedraw(true);

    SSFrame2.setBounds(8, 238, 110, 44);
    SSFrame2.setCaption(u"Resize Pic"_s);
    Option1.setBounds(10, 18, 44, 18);
    Option1.setCaption(u"YES"_s);
    Option1.setValue(true);
    Option2.setBounds(58, 18, 44, 18);
    Option2.setCaption(u"NO"_s);
    SSCommand7.setBounds(124, 240, 129, 24);
    SSCommand7.setCaption(u"Full Res"_s);
    Label7.setBounds(124, 266, 129, 16);
    Label7.setCaption(u"Full Resolution"_s);
    Label7.setAlignment(forms::Alignment::Center);
    Label7.setForeColor(forms::rgb(255, 0, 0));
    Label7.setFontBold(true);
    Label7.setFontItalic(true);
    Label7.setVisible(false);
    SSCommand8.setBounds(8, 290, 77, 26);
    SSCommand8.setCaption(u"Contain"_s);
    SSCommand8.setEnabled(false);
    SSCommand9.setBounds(91, 290, 62, 26);
    SSCommand9.setCaption(u"CHOP"_s);
    SSCommand12.setBounds(159, 290, 94, 26);
    SSCommand12.setCaption(u"Conv Icon/Cur"_s);
    SSCommand6.setBounds(8, 322, 245, 26);
    SSCommand6.setCaption(u"Clear Image"_s);
    Command1.setBounds(8, 354, 245, 26);
    Command1.setCaption(u"Copy Image to Clipboard"_s);
    Command1.setEnabled(false);
    SSCommand13.setBounds(8, 386, 245, 26);
    SSCommand13.setCaption(u"Get image from clipboard"_s);

    SSFrame1.setBounds(262, 16, 120, 118);
    SSFrame1.setCaption(u"Convert to Icon"_s);
    Label1.setBounds(8, 18, 104, 16);
    Label1.setCaption(u"Preview"_s);
    Label1.setAlignment(forms::Alignment::Center);
    SSCommand3.setBounds(8, 40, 104, 30);
    SSCommand3.setCaption(u"Convert"_s);
    SSCommand3.setEnabled(false);
    SSCommand11.setBounds(8, 78, 104, 30);
    SSCommand11.setCaption(u"Invisible Mask"_s);
    SSCommand11.setEnabled(false);
    Picture2.setBounds(294, 142, 56, 50);
    Picture2.setScaleMode(forms::ScaleMode::Pixels);
    Picture2.setAutoRedraw(true);
    Picture2.setAutoSize(true);

    Label3.setBounds(392, 4, 60, 16);
    Label3.setCaption(u"File Name:"_s);
    Text1.setBounds(454, 2, 162, 20);
    File1.setBounds(392, 26, 224, 148);
    SSCheck1.setBounds(392, 178, 224, 18);
    SSCheck1.setCaption(u"Save this File Location"_s);
    Combo1.setBounds(392, 200, 224, 22);
    Combo1.setText(u"Combo1"_s);
    Label5.setBounds(392, 230, 72, 16);
    Label5.setCaption(u"Force Folder:"_s);
    Text3.setBounds(466, 228, 150, 20);
    Dir1.setBounds(392, 252, 224, 104);
    Dir1.setBackColor(0x00C0E0FF);
    Drive1.setBounds(392, 360, 224, 22);
    SSCommand5.setBounds(392, 386, 224, 26);
    SSCommand5.setCaption(u"Make New Folder"_s);
    SSCommand5.setEnabled(false);
    Text1.setLabelledBy({&Label3});
    File1.setAccessibleName(u"Files"_s);
    Combo1.setAccessibleName(u"File type"_s);
    Text3.setLabelledBy({&Label5});
    Dir1.setAccessibleName(u"Folders"_s);
    Drive1.setAccessibleName(u"Drives"_s);

    Label2.setBounds(262, 204, 120, 16);
    Label2.setCaption(u"Save file as (*.ico)"_s);
    Text2.setBounds(262, 222, 120, 22);
    Text2.setLabelledBy({&Label2});
    Picture1.setLabelledBy({&Label4});
    Picture1.setTabStop(true); // Space or Enter on the view pastes, as a click does
    Image1.setLabelledBy({&Label4});
    Picture2.setLabelledBy({&Label1});
    SSCommand2.setBounds(262, 250, 120, 30);
    SSCommand2.setCaption(u"Save Icon"_s);
    SSCommand2.setEnabled(false);
    SSCommand14.setBounds(262, 286, 120, 26);
    SSCommand14.setCaption(u"CANCEL"_s);
    SSCommand14.setVisible(false);
    SSCommand10.setBounds(262, 318, 120, 26);
    SSCommand10.setCaption(u"Save as Program Icon"_s);
    SSCommand10.setVisible(false);
    SSCommand10.setEnabled(false);
    SSCommand4.setBounds(262, 354, 120, 26);
    SSCommand4.setCaption(u"Help file"_s);
    SSCommand1.setBounds(262, 386, 120, 26);
    SSCommand1.setCaption(u"CLOSE"_s);

    // By keyboard: choose the picture, scale it, build and save the icon, then the tools.
    int tab = 0;
    for (forms::Control* c : std::initializer_list<forms::Control*>{
             &Combo1,     &Drive1,      &Dir1,       &Text3,      &File1,       &SSCheck1,
             &Option1,    &Option2,     &SSCommand7, &SSCommand3, &SSCommand11, &Text2,
             &SSCommand2, &SSCommand14, &SSCommand8, &SSCommand9, &SSCommand12, &SSCommand6,
             &Command1,   &SSCommand13, &SSCommand5, &SSCommand4, &SSCommand1,  &Text1})
        c->setTabIndex(tab++);

    onLoad = [this] { Form_Load(); };
    onQueryUnload = [this](int& cancel, int mode) { Form_QueryUnload(cancel, mode); };
    onKeyDown = [this](int& keyCode, int shift) { Form_KeyDown(keyCode, shift); };
    Drive1.onChange = [this] { Drive1_Change(); };
    Dir1.onChange = [this] { Dir1_Change(); };
    Combo1.onClick = [this] { Combo1_Click(); };
    Text3.onKeyPress = [this](int& ascii) { Text3_KeyPress(ascii); };
    File1.onClick = [this] { File1_Click(); };
    // A picture file dropped anywhere on the window loads as if chosen in the file list.
    setOLEDropMode(forms::oleDrop::Manual);
    onOLEDragOver = [this](const QStringList& files, int& effect) { Form_OLEDragOver(files, effect); };
    onOLEDragDrop = [this](const QStringList& files) { Form_OLEDragDrop(files); };
    File1.onKeyDown = [this](int& keyCode, int shift) { File1_KeyDown(keyCode, shift); };
    File1.onKeyPress = [this](int& ascii) { File1_KeyPress(ascii); };
    Option1.onClick = [this] { Option1_Click(); };
    Option2.onClick = [this] { Option2_Click(); };
    SSCommand7.onClick = [this] { SSCommand7_Click(); };
    SSCommand6.onClick = [this] { SSCommand6_Click(); };
    SSCommand5.onClick = [this] { SSCommand5_Click(); };
    SSCommand4.onClick = [this] { SSCommand4_Click(); };
    SSCommand1.onClick = [this] { SSCommand1_Click(); };
    SSCommand3.onClick = [this] { SSCommand3_Click(); };
    SSCommand11.onClick = [this] { SSCommand11_Click(); };
    SSCommand2.onClick = [this] { SSCommand2_Click(); };
    SSCommand10.onClick = [this] { SaveIconFile(); };
    SSCommand14.onClick = [this] { SSCommand14_Click(); };
    Text2.onKeyPress = [this](int& ascii) { Text2_KeyPress(ascii); };
    SSCommand8.onClick = [this] { SSCommand8_Click(); };
    Command1.onClick = [this] { Command1_Click(); };
    SSCommand13.onClick = [this] { SSCommand13_Click(); };
    Picture1.onClick = [this] { Picture1_Click(); };
    SSCommand9.onClick = [this] { SSCommand9_Click(); };
    SSCommand12.onClick = [this] { SSCommand12_Click(); };
}

// Prepares the shared state and the lists, shows the window and runs one build for the blank
// preview. What that build leaves behind is then undone, before the remembered folder and the
// notice are dealt with.
void Form2::Form_Load() {
    common::endIfOlderThanWindows95(desktop());
    skipOnError([&] { common::CenterForm(*this, common::CenterVariant::Converter); });
    // Has to be 0 before the build below: refuseEmptyView lets an empty view through only then,
    // and the build neither shows CANCEL nor says "Icon OK". The build sets it to 1 as it ends.
    app.convertedOnce = 0;
    app.helpFilePath = common::inFolder(app.files.curDir(), u"Picsmith.hlp"_s);
    app.helpFilePresent = common::FileExists(app.files, app.helpFilePath);

    SSCommand7.setEnabled(true);
    Combo1.clear();
    for (const QString& f : Filters)
        Combo1.addItem(f);
    skipOnError([&] { Combo1.setListIndex(1); });

    SSCommand5.setEnabled(true);
    desktop().show(*this);
    desktop().doEvents();

    // The first build makes the blank icon of the preview; it is silent.
    SSCommand3_Click();
    // The build has just enabled both save buttons and set iconUnsaved to 1. Without these lines,
    // closing the window right after the start would ask about an icon nobody made.
    SSCommand2.setEnabled(false);
    SSCommand10.setEnabled(false);
    ResizOFF();
    app.iconUnsaved = 0;
    setCaption(VersionCaption);

    skipOnError([&] { app.pictureFolder = app.readSetting(PictureFolderSetting); });
    app.maskChosen = 0;
    showRememberedFolder(app.pictureFolder, Dir1, SSCheck1);

    skipOnError([&] { app.noticeSetting = app.readSetting(NoticeSetting); });
    if (!isRemembered(app.noticeSetting)) desktop().showModal(app.form6());
}

// Asks only while a built icon is unsaved. YES sets cancel, which keeps the window open for a
// normal save; with any other answer, or with nothing unsaved, the program ends.
void Form2::Form_QueryUnload(int& cancel, int) {
    if (app.iconUnsaved == 1) {
        const int answer =
            desktop().msgBox(u"You have not saved your Icon?"_s + CrLf + CrLf + u"Do you wish to do so?"_s,
                             forms::mb::YesNo + forms::mb::Question, u"Picsmith©"_s);
        if (answer == forms::mb::Yes) {
            desktop().msgBox(u"Enter the name of the Icon"_s + CrLf + u"and save normally"_s);
            cancel = 1;
            return;
        }
    }
    desktop().endProgram();
}

void Form2::Form_KeyDown(int& keyCode, int) {
    app.helpKey(keyCode, u"main"_s);
}

// ---- Drive, folder, filter and forced folder

void Form2::Drive1_Change() {
    setCaption(PlainCaption);
    common::followDrive(Drive1, Dir1, app.files);
}

void Form2::Dir1_Change() {
    // The name shown belonged to a file of the folder just left.
    Text1.setText(QString());
    File1.setPath(Dir1.path());
    SSCommand5.setEnabled(true);
}

void Form2::Combo1_Click() {
    common::applyFilter(File1, Combo1.text());
}

// Lets a path be typed with ; for the colon and / for the backslash: c;/icons reads c:\icons in
// the box, and Return then opens C:\ICONS\. Setting ascii to 0 swallows the Return. An empty box
// does nothing, and a path that cannot be opened empties the box.
void Form2::Text3_KeyPress(int& ascii) {
    if (ascii == ';') {
        ascii = ':';
    } else if (ascii == '/') {
        ascii = '\\';
    } else if (ascii == forms::key::Return) {
        ascii = 0;
        if (Text3.text().isEmpty()) return;
        try {
            Dir1.setPath(Text3.text().toUpper() + QLatin1Char('\\'));
        } catch (const platform::PlatformError&) {
            Text3.setText(QString());
        }
    }
}

// ---- Loading a picture

// A folder is no picture file.
void Form2::Form_OLEDragOver(const QStringList& files, int& effect) {
    // Only the first file is looked at, as only that one would be loaded by the drop.
    if (!app.files.fileExists(app.files.toWindows(files.first()))) effect = forms::oleDrop::EffectNone;
}

// The drive, folder and file list go to the dropped file, which then loads as a click on it does.
void Form2::Form_OLEDragDrop(const QStringList& files) {
    const QString path = app.files.toWindows(files.first());
    // The part after the last backslash: C:\PICS\A.BMP gives A.BMP.
    const QString name = path.section(QLatin1Char('\\'), -1);
    if (files.size() > 1)
        desktop().msgBox(u"Only one picture can be loaded at a time: of the %1 files dropped, the first "
                         "one is loaded:"_s.arg(files.size()) +
                             CrLf + name,
                         forms::mb::Information);
    // Tells whether the file list shows the name at this moment, ignoring case. It is asked again
    // after each change of folder or filter, so the answer must not be kept from one use to the
    // next.
    const auto listed = [&] {
        for (int i = 0; i < File1.listCount(); ++i)
            if (File1.list(i).compare(name, Qt::CaseInsensitive) == 0) return true;
        return false;
    };
    try {
        // Drive first, then folder, then filter, as each list depends on the one before. An error
        // on the way is not told here, because the check after the block finds the file missing
        // and says so.
        Drive1.setDrive(path.left(2));
        Dir1.setPath(path.section(QLatin1Char('\\'), 0, -2) + QLatin1Char('\\'));
        // A file that the filter does not show: all files are shown.
        if (!listed()) Combo1.setListIndex(0);
    } catch (const platform::PlatformError&) {
    }
    if (!listed()) {
        desktop().msgBox(u"The file dropped cannot be shown in the file list, so it is not loaded:"_s + CrLf +
                             path,
                         forms::mb::Exclamation);
        return;
    }
    // The file already selected is loaded again by a direct call. For another one the load is left
    // to the click that setting the name brings about.
    if (File1.fileName().compare(name, Qt::CaseInsensitive) == 0)
        File1_Click();
    else
        File1.setFileName(name);
}

// Clears all that belonged to the former picture, loads the selected file into the view and, when
// it is large, asks how to go on. Option2_Click calls it too, to bring the file back when fit mode
// ends.
void Form2::File1_Click() {
    setCaption(PlainCaption);
    Text1.setText(File1.fileName());
    app.iconUnsaved = 0;
    const QString path = common::inFolder(File1.path(), File1.fileName());
    const bool icon = path.endsWith(u"ico"_s);
    SSCommand3.setEnabled(!icon);
    SSCommand11.setEnabled(!icon);

    // Fit mode ends here without loading the picture a second time.
    app.fitModeOn = 0;
    Option2.setValue(true);

    Picture1.setVisible(true);
    // Has to come after the option is set, since Option2_Click ends by turning AutoSize off. The
    // size test further down relies on the view having taken the picture's size.
    Picture1.setAutoSize(true);
    Picture1.setAutoRedraw(true);
    ImageList1.setMaskColor(0);
    // The invisible colour was chosen for the former picture and would cut holes into the new one
    // when every size is saved.
    invisibleMask.reset();
    ResizON();
    ImageList1.clear();

    SSCommand2.setEnabled(false);
    SSCommand8.setEnabled(true);
    Text2.setText(QString());
    Image1.clearPicture();
    Image1.setVisible(false);
    clearBox(Picture2);
    // Goes with the emptied preview: from here SSCommand2_Click refuses to save until a build sets
    // it again.
    previewBuilt = false;
    clearBox(Picture1);

    Picture1.setVisible(false);
    // Emptied before loading, so that a failed load cannot leave the former picture behind as the
    // source of the next icon.
    loadedPicture = Picture{};
    viewCut = false;
    try {
        loadedPicture = platform::pictures::loadPicture(app.files, path);
        Picture1.setPicture(loadedPicture);
    } catch (const platform::PlatformError&) {
        // A file that is no picture we read is told as it is chosen, in the words of a bad build, and
        // nothing is built from it. With no file chosen the view is only emptied.
        loadedPicture = Picture{};
        if (File1.fileName().isEmpty()) {
            emptyView();
            return;
        }
        desktop().msgBox(u"        You're inputting a bad BMP file"_s, forms::mb::OkOnly,
                         u"Select another..OR Check it out!"_s);
        SSCommand3.setEnabled(false);
        SSCommand11.setEnabled(false);
        Text1.setText(QString());
        emptyView();
        return;
    }

    // Starts as YES, so a picture that needs no question takes the same path as one the user
    // agreed to.
    int answer = forms::mb::Yes;
    // Both sides must be over 220: a view of 400 by 220 passes unasked, one of 221 by 221 brings
    // the question.
    if (Picture1.height() > 220 && Picture1.width() > 220)
        answer = desktop().msgBox(u"The imported image is too big to make a proper icon."_s + CrLf + CrLf +
                                      u"Answer YES below if you want to continue-"_s + CrLf +
                                      u"OR NO to put image on clipboard and get to the CHOP section"_s +
                                      CrLf + u"OR CANCEL to cancel input of image and start over?"_s,
                                  forms::mb::YesNoCancel + forms::mb::Question, u"What is your pleasure?"_s);

    if (answer == forms::mb::Yes) {
        Picture1.setVisible(true);
        app.rememberFolder(PictureFolderSetting, app.pictureFolder, Dir1.path(), SSCheck1.value() == 1);
        Command1.setEnabled(true);
        try {
            // A clipboard that cannot be cleared gets a beep and one more try. A second failure is
            // let go, since the picture is loaded by then.
            desktop().clipboardClear();
        } catch (const platform::PlatformError&) {
            desktop().beep();
            skipOnError([&] { desktop().clipboardClear(); });
        }
    } else if (answer == forms::mb::No) {
        skipOnError([&] { putOnClipboard(desktop(), Picture1.image()); });
        Picture1.setWidth(230);
        Picture1.setHeight(211);
        // Set before form1() is called, because a newly made tool looks for it while loading.
        app.pasteIntoChop = 1;
        // The crop tool opens without waiting and takes the picture from the clipboard as it loads;
        // one that is open already starts again with the new picture.
        const bool open = app.form1.peek() != nullptr;
        Form1& tool = app.form1();
        if (open) {
            // A tool that is already open does not load again and so would not use up the flag. It
            // is taken back here and the tool restarted by a direct call.
            app.pasteIntoChop = 0;
            tool.startAgainFromClipboard();
        }
        desktop().show(tool);
        // The picture now lives on the clipboard for the crop tool, so the view and its source are
        // emptied together.
        clearBox(Picture1);
        loadedPicture = Picture{};
        Picture1.setVisible(true);
    } else {
        emptyView();
    }
}

// Home in the file list turns fit mode on. The key is then set to 0, so that the list does not
// also jump to its first file.
void Form2::File1_KeyDown(int& keyCode, int) {
    if (keyCode != forms::key::Home) return;
    Option1_Click();
    Option1.setValue(true);
    keyCode = 0;
}

void Form2::File1_KeyPress(int& ascii) {
    if (ascii == forms::key::Escape) desktop().endProgram();
}

// ---- Fit mode and Full Res

void Form2::Option1_Click() {
    SSCommand7.setEnabled(true);
    Picture1.setVisible(false);
    Picture1.setAutoSize(true);
    Picture1.setAutoRedraw(true);
    app.fitModeOn = 1;
    Image1.setPicture(Picture1.picture());
    Picture3.setPicture(Picture1.picture());
    Image1.setVisible(true);
}

// Leaving fit mode loads the selected file again. That load sets fitModeOn to 0 and selects this
// option itself, so the handler runs a second time inside the first, but then goes past this block
// and the nesting ends.
void Form2::Option2_Click() {
    if (app.fitModeOn == 1) {
        File1_Click();
        app.fitModeOn = 0;
    }
    SSCommand7.setEnabled(false);
    app.fullResOn = 0;
    // Full Res is off now, so the button and the label no longer say it is on.
    SSCommand7.setForeColor(forms::rgb(0, 0, 0));
    Label7.setVisible(false);
    // From here the view keeps its size when another picture is put into it, until AutoSize is
    // turned on again.
    Picture1.setAutoSize(false);
}

// Each click switches Full Res over. Both build handlers read fullResOn to choose between FullRes
// and the 32 by 32 icon.
void Form2::SSCommand7_Click() {
    const bool on = app.fullResOn != 1;
    app.fullResOn = on ? 1 : 0;
    SSCommand7.setForeColor(on ? forms::rgb(255, 0, 0) : forms::rgb(0, 0, 0));
    Label7.setVisible(on);
}

void Form2::ResizON() {
    for (forms::OptionButton* o : {&Option1, &Option2}) {
        o->setVisible(true);
        o->setEnabled(true);
    }
}

// Ends fit mode and Full Res without loading the file again. A build calls it once it has read its
// source, because Picture3 is emptied here; another Full Res build therefore needs fit mode to be
// chosen anew.
void Form2::ResizOFF() {
    SSCommand7.setEnabled(false);
    // Zeroed before Option2 is set, or Option2_Click would load the file again and wipe the
    // preview just built.
    app.fitModeOn = 0;
    app.fullResOn = 0;
    Option2.setValue(true);
    SSCommand7.setForeColor(forms::rgb(0, 0, 0));
    Label7.setVisible(false);
    Text1.setText(QString());
    clearBox(Picture3);
    // Back to the size the constructor gave it, which a preview with AutoSize may have changed.
    Picture2.setWidth(56);
    Picture2.setHeight(50);
}

// ---- Clear Image, Make New Folder, help and closing

void Form2::SSCommand6_Click() {
    resetViews();
    Command1.setEnabled(false);
    SSCommand8.setEnabled(true);
    setCaption(VersionCaption);
}

// The common part of Clear Image and of ResetAfterSave: it drops picture, preview, mask and modes
// and disables building and saving. The caption and the copy button are left to the callers, which
// want them different.
void Form2::resetViews() {
    Text2.setText(QString());
    clearBox(Picture2);
    previewBuilt = false;
    emptyView();
    Label1.setCaption(u"Preview"_s);
    clearBox(Picture3);
    Image1.setVisible(false);
    // Reading the lists again lets a file that was just saved appear. A folder that cannot be read
    // must not stop the rest of the reset.
    skipOnError([&] { File1.refresh(); });
    skipOnError([&] { Dir1.refresh(); });
    for (forms::CommandButton* b : {&SSCommand3, &SSCommand11, &SSCommand2, &SSCommand10})
        b->setEnabled(false);
    ResizOFF();
    ImageList1.setMaskColor(0);
    invisibleMask.reset();
    app.iconUnsaved = 0;
}

// Empties the view and its source together, as loadedPicture must not outlive the picture on show,
// and gives the view a fixed size again, since AutoSize may have shrunk or stretched it.
void Form2::emptyView() {
    clearBox(Picture1);
    loadedPicture = Picture{};
    Picture1.setWidth(230);
    Picture1.setHeight(211);
    Picture1.setVisible(true);
}

void Form2::SSCommand5_Click() {
    // In the program's own folder, whatever the folder list shows.
    try {
        app.files.makeFolder(u"NewIcons"_s);
        Dir1.refresh();
    } catch (const platform::PlatformError& e) {
        // This error is taken to mean that the folder already exists, the one case the user is
        // told about.
        if (e.number() != platform::err::PathFileAccess) return;
        desktop().msgBox(u"There is a directory named"_s + CrLf + u"    'NewIcons'"_s, forms::mb::OkOnly,
                         forms::mb::EmptyTitle);
        // Another try would end the same way. Dir1_Change enables the button again when a folder
        // is chosen.
        SSCommand5.setEnabled(false);
    }
}

void Form2::SSCommand4_Click() {
    common::ShowHelpContents(desktop(), app.files, app.helpFilePath, app.helpFilePresent);
}

void Form2::SSCommand1_Click() {
    close();
}

// ---- The clipboard and the tools

void Form2::SSCommand8_Click() {
    desktop().showModal(app.tooBigNotice());
    // The notice leaves its answer in this flag. It is set back at once, so that a refusal does
    // not count for the next opening.
    if (app.containDeclined == 1) {
        app.containDeclined = 0;
        return;
    }
    // The view keeps the top-left part of the picture that fits the fit-mode view's box.
    Picture1.setVisible(false);
    // With AutoSize on, the view would go back to the full size of the picture and nothing would
    // be cut.
    Picture1.setAutoSize(false);
    Picture1.setWidth(239);
    Picture1.setHeight(212);
    // Makes both viewPicture and everySizeImages pass over loadedPicture, which is still the whole
    // picture, and take what the view shows. Without it the saved icon would contain the part that
    // was cut away.
    viewCut = true;
    Picture1.setVisible(true);
}

void Form2::Command1_Click() {
    putOnClipboard(desktop(), Picture1.image());
    // Spares the user the question in SSCommand9_Click; the next attempt to save sets it back to
    // 0.
    app.copiedToClipboard = 1;
}

void Form2::SSCommand13_Click() {
    if (!clipboardHoldsPicture(desktop())) return;
    Picture1.setPicture(desktop().clipboardImage());
    // The pasted picture comes from no file. If the loaded one stayed, a save of every size would
    // use it instead of the pasted picture.
    loadedPicture = Picture{};
    SSCommand3.setEnabled(true);
    SSCommand11.setEnabled(true);
}

// Pastes as SSCommand13_Click does, but also fits the view to the picture: AutoSize is on while
// the picture goes in and off afterwards, so the view keeps the size it took. SSCommand9_Click
// calls it to fetch the cropped picture.
void Form2::Picture1_Click() {
    if (!clipboardHoldsPicture(desktop())) return;
    ImageList1.clear();
    Picture1.setAutoSize(true);
    Picture1.setPicture(desktop().clipboardImage());
    loadedPicture = Picture{};
    Picture1.setAutoSize(false);
    ResizON();
    app.iconUnsaved = 0;
    for (forms::CommandButton* b : {&SSCommand3, &SSCommand2, &SSCommand8, &SSCommand11})
        b->setEnabled(true);
}

void Form2::SSCommand9_Click() {
    // The crop tool that the answer NO opened without waiting cannot be shown modally as well.
    if (Form1* open = app.form1.peek()) {
        desktop().show(*open);
        return;
    }
    // Asked only when there is a picture to lose and it was not copied yet, because the crop tool
    // works from the clipboard. NO opens the tool all the same.
    if (!Picture1.picture().isNull() && app.copiedToClipboard == 0) {
        const int answer = desktop().msgBox(
            u"If you wish to chop the picture"_s + CrLf + u"shown above, then you MUST select"_s + CrLf +
                u"\"Copy Image to Clipboard\" button below"_s + CrLf + CrLf + u"Do you wish to do so NOW?"_s,
            forms::mb::YesNo + forms::mb::Question);
        if (answer == forms::mb::Yes) Command1_Click();
    }
    // A result left by an earlier opening without waiting is not this opening's.
    app.chopOnClipboard = 0;
    desktop().showModal(app.form1());
    if (app.chopOnClipboard == 1) {
        app.chopOnClipboard = 0;
        // Clearing comes first: done after the paste, it would empty the view that has just
        // received the cropped picture.
        SSCommand6_Click();
        Picture1_Click();
    }
}

void Form2::SSCommand12_Click() {
    desktop().showModal(app.form3());
}

// ---- Building the icon

template <typename Step> bool Form2::buildStep(Step&& step, bool hideMask) {
    // Runs one step of a build and returns true only when the picture proved invalid, after
    // telling the user and shutting off the build buttons. Any other platform error ends just this
    // step and returns false, so the build goes on with the next one.
    try {
        step();
        return false;
    } catch (const platform::PlatformError& e) {
        if (e.number() != platform::err::InvalidPicture) return false;
        desktop().msgBox(u"        You're inputting a bad BMP file"_s, forms::mb::OkOnly,
                         u"Select another..OR Check it out!"_s);
        SSCommand3.setEnabled(false);
        if (hideMask)
            SSCommand11.setVisible(false);
        else
            SSCommand11.setEnabled(false);
        Text1.setText(QString());
        return true;
    }
}

// Throws the error that buildStep tells the user about, so it is called inside a step. While
// convertedOnce is 0 an empty view passes, which lets the first build make its blank icon.
void Form2::refuseEmptyView() const {
    if (app.convertedOnce == 1 && Picture1.picture().isNull())
        throw platform::PlatformError(platform::err::InvalidPicture, u"The view holds no picture"_s);
}

// Gives a build its source: the picture as read from the file when the view shows all of it,
// otherwise a bitmap of the view itself.
Picture Form2::viewPicture() const {
    refuseEmptyView();
    const QImage area = Picture1.image();
    // A view that shows the whole loaded picture gives that picture, which may draw itself at the icon's
    // size.
    if (!loadedPicture.isNull() && !viewCut && loadedPicture.image.size() == area.size())
        return loadedPicture;
    // Reached by a pasted picture, a cut view or a view of another size than the file's picture:
    // the result has the view's size, with the picture laid over the view's background.
    return Picture{platform::pictures::withPictureOver(area, Picture1.picture().image),
                   Picture::Kind::Bitmap};
}

// Makes one image for each entry of EverySize, in that order. Each is made from the source, not
// from the 32 by 32 preview, so the 256 image is not a small icon blown up. The loaded file is
// preferred even where the view has another size; a cut or pasted picture comes through
// viewPicture.
std::vector<QImage> Form2::everySizeImages() const {
    Picture source = !loadedPicture.isNull() && !viewCut ? loadedPicture : viewPicture();
    // Unlike refuseEmptyView, this holds at the first build as well: an empty view never yields a
    // set of sizes.
    if (source.isNull() || Picture1.picture().isNull())
        throw platform::PlatformError(platform::err::InvalidPicture, u"The view holds no picture"_s);
    // Applied to the source before the loop, so that all sizes get the same invisible colour.
    if (invisibleMask) source = platform::pictures::withColorTransparent(source, *invisibleMask);
    std::vector<QImage> images;
    for (const int size : EverySize)
        images.push_back(platform::pictures::imageAtSize(source, QSize(size, size)));
    return images;
}

// Builds the preview in separate steps, so that an error in one does not keep the later ones from
// tidying up. With Full Res on, FullRes draws the preview; otherwise the view passes through
// ImageList1 and comes out as an icon of 32 by 32.
void Form2::SSCommand3_Click() {
    bool invalid = false;
    // buildStep stands left of the || on purpose: the other way round, the first failure would
    // keep all later steps from running.
    const auto step = [&](auto&& body) { invalid = buildStep(body, false) || invalid; };
    step([&] {
        SSCommand2.setEnabled(true);
        SSCommand10.setEnabled(true);
        SSCommand11.setEnabled(false);
    });
    // Still 0 during the build that Form_Load starts, so CANCEL first appears with a build the
    // user asked for.
    if (app.convertedOnce == 1) SSCommand14.setVisible(true);
    if (app.fullResOn == 1) {
        step([&] { FullRes(); });
    } else {
        app.iconUnsaved = 1;
        step([&] {
            // Emptied first, so that the picture added next is number 1, the one extractIcon(1)
            // takes out.
            ImageList1.clear();
            ImageList1.setImageSize(QSize(32, 32));
        });
        step([&] { ImageList1.add(viewPicture()); });
        step([&] {
            Picture2.setPicture(ImageList1.extractIcon(1));
            // Inside the step, after the extraction: an error there skips it, and no preview is
            // reported that was not made.
            previewBuilt = true;
        });
        step([&] {
            // ResizOFF gives the preview box its fixed size, so AutoSize has to follow it to fit
            // the box to the icon.
            ResizOFF();
            Picture2.setAutoSize(true);
        });
        ImageList1.clear();
        if (invalid) {
            // No icon came of it: there is nothing to save, and nothing unsaved to ask about.
            app.iconUnsaved = 0;
            SSCommand2.setEnabled(false);
            SSCommand10.setEnabled(false);
        } else if (app.convertedOnce > 0) {
            Label1.setCaption(u"Icon OK"_s);
            SSCommand8.setEnabled(false);
        }
    }
    Text2.setFocus();
    // Set last, because the tests above and refuseEmptyView need to know whether this was the
    // first build.
    app.convertedOnce = 1;
}

// Shrinks the whole of Picture3 into the preview as a plain drawing. The preview's picture stays
// empty, so SaveIconFile refuses it as a single icon, while SSCommand2_Click can still save the
// drawing as a bitmap.
void Form2::FullRes() {
    Picture2.setVisible(false);
    Picture3.setVisible(false);
    // Taken before anything else changes, as ResizOFF empties Picture3 at the end.
    const QImage whole = Picture3.image();
    // The preview takes its full size first, so that the whole reduction stays in its kept drawing;
    // and it holds no icon any more, so that no older icon can be saved in place of what shows.
    Picture2.setWidth(56);
    Picture2.setHeight(50);
    Picture2.clearPicture();
    // Halftone blends the source pixels that fall on one target pixel; the simpler modes drop rows
    // and columns, which would lose thin lines.
    Picture2.setStretchMode(platform::pictures::StretchMode::Halftone);
    // Width and height are scaled separately to 53 by 46: a picture of 530 by 460 shrinks evenly
    // to a tenth, while a square one comes out slightly wider than high.
    Picture2.stretchBlt(0, 0, 53, 46, whole, 0, 0, whole.width(), whole.height());
    Picture3.setVisible(true);
    Picture2.setVisible(true);
    Picture2.setAutoSize(true);
    previewBuilt = true;
    ResizOFF();
}

// Lets the user pick an invisible colour in a modal window and then builds the preview with it.
// The steps follow SSCommand3_Click, but a bad picture hides the mask button instead of disabling
// it.
void Form2::SSCommand11_Click() {
    const auto step = [this](auto&& body) { buildStep(body, true); };
    step([&] {
        refuseEmptyView();
        Form22& selector = app.form22();
        selector.Picture1.setPicture(Picture1.picture());
        desktop().showModal(selector);
    });
    // 0 stands for no colour, so leaving the selector without one changes nothing here.
    if (app.maskColor == 0) return;

    SSCommand3.setEnabled(false);
    Picture3.setAutoSize(true);
    SSCommand2.setEnabled(true);
    SSCommand10.setEnabled(true);
    step([&] { ImageList1.setImageSize(QSize(32, 32)); });
    if (app.fullResOn == 1) {
        step([&] { FullRes(); });
    } else {
        step([&] {
            ImageList1.clear();
            ImageList1.add(viewPicture());
        });
        // Has to be set before extractIcon, which makes the icon from what the list holds.
        ImageList1.setMaskColor(quint32(app.maskColor));
        // Kept apart from ImageList1 for everySizeImages, which works from the source picture and
        // does not use the list.
        invisibleMask = quint32(app.maskColor);
        step([&] {
            Picture2.setPicture(ImageList1.extractIcon(1));
            previewBuilt = true;
        });
        ImageList1.clear();
        if (app.convertedOnce > 0) {
            Label1.setCaption(u"Icon OK"_s);
            SSCommand8.setEnabled(false);
        }
    }
    Text2.setFocus();
    app.convertedOnce = 1;
}

// ---- Saving

void Form2::SSCommand2_Click() {
    // Enter in the name box runs this while "Save Icon" is disabled too: a preview that no build
    // filled would be saved as a blank icon.
    if (!previewBuilt) {
        desktop().msgBox(u"There is no icon to save yet."_s + CrLf +
                             u"Load a picture and select \"Convert\" first. Nothing was saved."_s,
                         forms::mb::Exclamation);
        return;
    }
    // A reminder only: it is shown once, its flag is cleared and the save goes on, so the user can
    // still choose a fitting format in the next window.
    if (app.maskChosen == 1) {
        desktop().msgBox(u"To make your Icon's area invisible"_s + CrLf +
                             u"you must save it as a \"Programmers Icon\""_s + CrLf +
                             u"or a \"Cursor Icon\""_s,
                         forms::mb::Exclamation, u"Check..."_s);
        app.maskChosen = 0;
    }
    // The next chop asks again whether to copy the picture.
    app.copiedToClipboard = 0;
    if (!nameToSaveUnder(desktop(), {.box = Text2,
                                     .prompt = u"Enter the name of your NEW icon"_s,
                                     .fileKind = u"An icon file"_s,
                                     .extension = u".ico"_s,
                                     .extensionFirst = true,
                                     .refusalNote = u"The folder is chosen in the next window."_s,
                                     .extensionAdded = [this] { SSCommand7.setEnabled(false); }}))
        return;

    Fsel& dialog = app.fsel();
    // The dialog gets the name before it opens. It answers through app: saveFolder for the place,
    // saveInIconFormat and saveEverySize for the format.
    dialog.txtFileName.setText(Text2.text());
    desktop().showModal(dialog);
    // An empty folder is how a cancelled dialog shows.
    if (app.saveFolder.isEmpty()) {
        Text2.setText(QString());
        desktop().msgBox(u"You cancelled the File location?"_s + CrLf + u"Try again with new file name?"_s);
        return;
    }

    // Joined without a separator, so saveFolder must end in a backslash. It is a member because
    // SaveIconFile and writeIconFile read it too.
    iconPath = app.saveFolder + Text2.text();
    if (!mayWrite(desktop(), app.files, Text2, iconPath)) return;
    if (app.saveInIconFormat == 1) {
        SaveIconFile();
        return;
    }
    // Writes what the preview shows, not the picture it holds, so a Full Res drawing can be saved
    // this way.
    if (!writeIconFile([&](const QString& host) { platform::pictures::saveBmp(Picture2.image(), host); }))
        return;
    ResetAfterSave();
    Command1.setEnabled(false);
}

// Writes iconPath in icon format, either with every size or with the preview's icon alone. On a
// refusal or a failed write it returns before the reset, so the preview stays for another try.
void Form2::SaveIconFile() {
    if (app.saveEverySize == 1) {
        if (!writeIconFile(
                [&](const QString& host) { platform::pictures::saveIcoImages(everySizeImages(), host); }))
            return;
    } else {
        // Only a preview taken from ImageList1 is an icon; FullRes leaves the picture empty and
        // ends here.
        if (Picture2.picture().kind != Picture::Kind::Icon) {
            desktop().msgBox(u"The preview holds no icon with a mask to save as a \"Programmers Icon\""_s +
                                 CrLf + u"or a \"Cursor Icon\". A Full Res preview can only be saved as a"_s +
                                 CrLf + u"\"32x32 Display Icon\". Nothing was saved."_s,
                             forms::mb::Exclamation);
            return;
        }
        if (!writeIconFile(
                [&](const QString& host) { platform::pictures::saveIco(Picture2.picture().image, host); }))
            return;
    }
    ImageList1.clear();
    ResetAfterSave();
    Picture2.setAutoSize(true);
}

template <typename Write> bool Form2::writeIconFile(Write&& write) {
    // The saves share this frame and differ only in the write they pass in. The path is converted
    // inside the try, so an error there is told like a failed write. Callers go on to the reset
    // only on true.
    try {
        write(app.files.toHost(iconPath));
        return true;
    } catch (const platform::PlatformError& e) {
        desktop().msgBox(u"The icon could not be saved as"_s + CrLf + u"  "_s + iconPath + CrLf + CrLf +
                             nothingWritten(e, u"Nothing was changed."_s),
                         forms::mb::Exclamation);
        return false;
    }
}

// Used after a save and by CANCEL alike. The caption can be set first because resetViews does not
// touch it. Clearing maskColor makes the next use of the mask button start without a colour.
void Form2::ResetAfterSave() {
    setCaption(u"Tobrin's Magic Converter            File Saved"_s);
    resetViews();
    Image1.clearPicture();
    app.maskColor = 0;
}

// Throws the built icon away by the same reset as a save, which also clears iconUnsaved, so
// closing the window asks nothing. The button then hides until the next build.
void Form2::SSCommand14_Click() {
    ResetAfterSave();
    // Nothing was written, so the caption does not say so.
    setCaption(PlainCaption);
    Command1.setEnabled(false);
    SSCommand14.setVisible(false);
    app.maskChosen = 0;
}

void Form2::Text2_KeyPress(int& ascii) {
    if (ascii != forms::key::Return) return;
    // Swallows the Return before saving, so that the text box does not handle it as well.
    ascii = 0;
    SSCommand2_Click();
}

// A box holds a picture and, apart from it, what was drawn on it. Clearing only the picture would
// leave a Full Res drawing standing in the preview.
void Form2::clearBox(forms::PictureBox& box) {
    box.clearPicture();
    box.cls();
}

} // namespace converter
