// The converter's main window: start-up, the lists, loading a picture, fit mode, the buttons of the
// window itself and closing.

#include "converter/crop_tool.h"
#include "converter/notice_window.h"
#include "platform/forms/help_window.h"
#include "tests/programs/converter_fixture.h"
#include "tests/programs/todays_pictures.h"

#include <QFile>

namespace programs_test {
namespace {

using converter::Form2;

// Adds two helpers to the fixture. The tests share one pattern: files, settings and expected box
// answers are put in place first, then start() or a user action runs the window's code, and then
// the controls, app, store and desktop are checked. An answer has to be queued before the action
// that raises its box.
class ConverterMainWindow : public ConverterTest {
protected:
    // The states of the buttons that the handlers of the window leave, in the order Convert, Invisible
    // Mask, Save Icon, Contain, Copy Image to Clipboard, Full Res, Make New Folder.
    std::vector<bool> buttons() {
        // The order here is the order of the bool lists the tests compare with, so a button added
        // or moved means changing those lists too. The result is a snapshot: call it again after
        // each action.
        Form2& w = main();
        return {w.SSCommand3.enabled(), w.SSCommand11.enabled(), w.SSCommand2.enabled(),
                w.SSCommand8.enabled(), w.Command1.enabled(),    w.SSCommand7.enabled(),
                w.SSCommand5.enabled()};
    }
    // The text that desktop.answer() is given for the too-big question. The adjacent literals join
    // into one before the _s suffix applies, so the result is a single QString with its line
    // breaks kept.
    const QString tooBig = u"The imported image is too big to make a proper icon.\r\n\r\n"
                           "Answer YES below if you want to continue-\r\n"
                           "OR NO to put image on clipboard and get to the CHOP section\r\n"
                           "OR CANCEL to cancel input of image and start over?"_s;
};

TEST_F(ConverterMainWindow, StartUpLeavesTheWindowReadyToChooseAPicture) {
    start();
    Form2& w = main();
    EXPECT_TRUE(desktop.boxes().empty());
    EXPECT_TRUE(desktop.modalForms().isEmpty());
    EXPECT_TRUE(w.visible());
    EXPECT_EQ(w.caption(), "Tobrin's Magic Converter   PicSmith Ver 2.7");
    // Nine fixed filters come first and TodaysPictureTypes is appended after them, so extra types
    // do not shift the earlier indexes. Index 1 is therefore the second entry, the BMP filter, and
    // File1's pattern has to agree with it.
    EXPECT_EQ(w.Combo1.items(), QStringList({"All Files (*.*)", "BitMap Files (*.BMP)", "Icon Files (*.ICO)",
                                             "JPG Files (*.JPG)", "MetaFiles (*.WMF)", "JIF Files (*.JIF)",
                                             "DIB files (*.DIB)", "GIF Files (*.GIF)", "RLE Files (*.RLE)"}) +
                                    TodaysPictureTypes);
    EXPECT_EQ(w.Combo1.listIndex(), 1);
    EXPECT_EQ(w.File1.pattern(), "*.BMP");
    // Before a picture is chosen, just the last entry, Make New Folder, can be used; it does not
    // depend on a picture.
    EXPECT_EQ(buttons(), (std::vector<bool>{false, false, false, false, false, false, true}));
    // The start-up's own build is silent: a blank icon, no "CANCEL", no "Icon OK", nothing unsaved.
    EXPECT_FALSE(w.SSCommand14.visible());
    EXPECT_EQ(w.Label1.caption(), "Preview");
    EXPECT_EQ(w.Picture2.picture().kind, platform::pictures::Picture::Kind::Icon);
    EXPECT_EQ(previewIcon().size(), QSize(32, 32));
    EXPECT_EQ(QSize(w.Picture2.width(), w.Picture2.height()), QSize(56, 50));
    // The start-up's build counts as a conversion, yet it leaves iconUnsaved at 0. If it set the
    // flag, closing a window that was never used would ask about saving an icon.
    EXPECT_EQ(app->convertedOnce, 1);
    EXPECT_EQ(app->iconUnsaved, 0);
    EXPECT_TRUE(w.Option2.value());
    EXPECT_EQ(app->helpFilePath, "C:\\VASTO\\Picsmith.hlp");
    EXPECT_FALSE(app->helpFilePresent);
    // The tools that come later are there, with their start states.
    EXPECT_TRUE(w.SSCommand9.enabled() && w.SSCommand12.enabled() && w.SSCommand13.enabled());
    EXPECT_FALSE(w.SSCommand10.visible());
    // Placed a little below the middle of the screen.
    EXPECT_NEAR(w.top(), desktop.screenHeightTwips() / 2.1 - w.height() / 2.0, forms::TwipsPerPixel);
}

TEST_F(ConverterMainWindow, AnOlderWindowsIsToldAndEndsTheProgram) {
    // The shift binds tighter than the or, so the value is 3 | 2560 = 2563, or 0x0A03: major
    // version 3 in the low byte, minor version 10 in the byte above. It is set before start()
    // because the check runs during start-up.
    platform::system::setSystemVersionNumberForTests(3 | 10 << 8);
    desktop.answer(forms::mb::Ok, "You cannot run this in Windows 3.11. It is designed for Windows95 only!");
    start();
    ASSERT_EQ(desktop.boxes().size(), 1u);
    EXPECT_EQ(desktop.boxes()[0].title, "Sorry about that!");
    EXPECT_TRUE(desktop.ended());
    EXPECT_TRUE(desktop.forms().empty());
}

TEST_F(ConverterMainWindow, TheNoticeShowsUntilSwitchedOff) {
    const converter::Setting notice = converter::NoticeSetting;
    // The setting is deleted so that the first start finds no stored value and shows the notice.
    store.deleteApplication(notice.app);
    bool shown = false;
    // The handler runs while the modal form is open and has to click SSCommand1 to close it. The
    // cast relies on the name given to onModal matching the form's real type. The flag shown
    // proves that the handler ran; without it, the checks inside could be skipped unnoticed.
    desktop.onModal("Form6", [&](forms::Form& f) {
        auto& n = static_cast<converter::Form6&>(f);
        shown = true;
        EXPECT_FALSE(n.caption().isEmpty());
        EXPECT_TRUE(n.Label1.caption().startsWith("You may use the \"F1\" key on any form"));
        EXPECT_EQ(n.Label2.caption(), "(Display for Program is set to 640 X 480)");
        EXPECT_EQ(n.SSCheck1.caption(), "Don't show me this again");
        user.click(n.SSCommand1);
    });
    start();
    EXPECT_TRUE(shown);
    EXPECT_EQ(setting(notice), "absent") << "OK without the tick writes nothing";

    // A new handler for the second start, this time ticking the box before OK. The tick is what
    // makes OK write "NONE", to the store as well as to app->noticeSetting.
    desktop.onModal("Form6", [&](forms::Form& f) {
        auto& n = static_cast<converter::Form6&>(f);
        user.click(n.SSCheck1);
        user.click(n.SSCommand1);
    });
    start();
    EXPECT_EQ(setting(notice), "NONE");
    EXPECT_EQ(app->noticeSetting, "NONE");

    // Any value of two characters keeps it away; one character does not.
    setSetting(notice, "xy");
    start();
    setSetting(notice, "x");
    desktop.onModal("Form6",
                    [&](forms::Form& f) { user.click(static_cast<converter::Form6&>(f).SSCommand1); });
    start();
    // The list of modal forms runs on across restarts. Of the four starts, the first, the second
    // and the one with "x" showed the notice, and the one with "xy" did not, which makes three
    // entries.
    EXPECT_EQ(desktop.modalForms(), QStringList({"Form6", "Form6", "Form6"}));
}

TEST_F(ConverterMainWindow, TheRememberedPictureFolderNeedsTwoCharacters) {
    data.files().makeFolder("C:\\PICS");
    setSetting(converter::PictureFolderSetting, "C:\\PICS");
    start();
    EXPECT_EQ(main().Dir1.path(), "C:\\PICS");
    EXPECT_EQ(main().File1.path(), "C:\\PICS");
    EXPECT_EQ(main().SSCheck1.value(), 1);
    EXPECT_EQ(app->pictureFolder, "C:\\PICS");

    // "0" is a single character, so it counts as no folder at all: the lists open in the program's
    // folder and the box is unticked.
    setSetting(converter::PictureFolderSetting, "0");
    start();
    EXPECT_EQ(main().Dir1.path(), "C:\\VASTO");
    EXPECT_EQ(main().SSCheck1.value(), 0);

    // A remembered folder that is gone is skipped; the box is ticked all the same.
    setSetting(converter::PictureFolderSetting, "C:\\GONE");
    start();
    EXPECT_EQ(main().Dir1.path(), "C:\\VASTO");
    EXPECT_EQ(main().SSCheck1.value(), 1);
}

// Writing and deleting both happen at the moment a picture is loaded, according to the state of
// SSCheck1 at that time. With the tick the folder is stored; without it the next load deletes
// everything stored under the application's name, not just the folder.
TEST_F(ConverterMainWindow, LoadingRemembersTheFolderOrDeletesTheWholeApplication) {
    makeBmp("C:\\PICS\\flower.bmp", plainImage(40, 30));
    makeBmp("C:\\PICS\\tree.bmp", plainImage(40, 30));
    start();
    Form2& w = main();
    w.Dir1.setPath("C:\\PICS");
    user.click(w.SSCheck1);
    user.choose(w.File1, "flower.bmp");
    EXPECT_EQ(setting(converter::PictureFolderSetting), "C:\\PICS");
    EXPECT_EQ(app->pictureFolder, "C:\\PICS");

    // A value in an unrelated section is planted so that the check below can tell a deletion of
    // the whole application from the removal of one key. It is expected to vanish together with
    // the folder.
    store.write("Picsmth.INI", "Other_section", "Other", "kept?");
    user.click(w.SSCheck1);
    user.choose(w.File1, "tree.bmp");
    EXPECT_EQ(setting(converter::PictureFolderSetting), "absent");
    EXPECT_EQ(store.read("Picsmth.INI", "Other_section", "Other", "absent"), "absent");
    start();
    EXPECT_EQ(main().SSCheck1.value(), 0);
    EXPECT_EQ(main().Dir1.path(), "C:\\VASTO");
}

TEST_F(ConverterMainWindow, APictureLoadShowsItAndSetsTheButtons) {
    makeBmp("C:\\VASTO\\flower.bmp", plainImage(40, 30, Green, Red, 4));
    start();
    Form2& w = main();
    // The clipboard is filled first; otherwise finding it empty after the load would prove
    // nothing.
    desktop.clipboardSetImage(plainImage(5, 5));
    user.choose(w.File1, "flower.bmp");
    EXPECT_TRUE(desktop.boxes().empty());
    EXPECT_EQ(w.caption(), "Tobrin's Magic Converter");
    EXPECT_EQ(w.Text1.text(), "flower.bmp");
    EXPECT_TRUE(w.Picture1.visible());
    EXPECT_EQ(w.Picture1.picture().image.size(), QSize(40, 30));
    // Opposite corners have different colours, so a picture drawn upside down or shifted by a few
    // pixels would not pass on its size alone.
    EXPECT_EQ(w.Picture1.point(0, 0), forms::rgb(255, 0, 0));
    EXPECT_EQ(w.Picture1.point(39, 29), forms::rgb(0, 255, 0));
    EXPECT_FALSE(w.Image1.visible());
    EXPECT_TRUE(w.Picture2.picture().isNull()) << "the preview is cleared";
    // Save Icon stays off because no icon has been built from this picture yet, and Full Res stays
    // off because it belongs to fit mode, which has not been switched on.
    EXPECT_EQ(buttons(), (std::vector<bool>{true, true, false, true, true, false, true}));
    EXPECT_FALSE(desktop.clipboardHasImage()) << "the clipboard is emptied";
    EXPECT_EQ(w.ImageList1.maskColor(), 0u);
}

// One picture size in pixels, without the view's border, and whether loading it should raise the
// question.
struct SizeCase {
    int width, height;
    bool asks;
};

// Combines the window fixture with a size parameter, so every size runs against a freshly set up
// window and its own data.
class TooBigQuestion : public ConverterMainWindow, public ::testing::WithParamInterface<SizeCase> {};

// The view's outer size counts, its border of two pixels a side included.
TEST_P(TooBigQuestion, OnlyAViewMoreThan220BothWaysAsks) {
    const SizeCase c = GetParam();
    makeBmp("C:\\VASTO\\big.bmp", plainImage(c.width, c.height));
    start();
    // The answer is queued just for the sizes that should ask. For the others the box count below
    // has to be 0, so an unexpected question is caught as well as a missing one.
    if (c.asks) desktop.answer(forms::mb::Yes, tooBig);
    user.choose(main().File1, "big.bmp");
    ASSERT_EQ(desktop.boxes().size(), c.asks ? 1u : 0u);
    if (c.asks) {
        EXPECT_EQ(desktop.boxes()[0].style, 35);
        EXPECT_EQ(desktop.boxes()[0].title, "What is your pleasure?");
    }
    EXPECT_TRUE(main().Picture1.visible());
    EXPECT_TRUE(main().Command1.enabled());
}

// The cases sit around the limit. 216 + 4 = 220 is not more than 220 and does not ask; 217 + 4 =
// 221 both ways does. 300 x 100 gives 304 x 104, too wide but not too high, so it does not ask
// either. The empty first argument leaves the suite without a name prefix.
INSTANTIATE_TEST_SUITE_P(, TooBigQuestion,
                         ::testing::Values(SizeCase{300, 100, false}, SizeCase{100, 300, false},
                                           SizeCase{216, 216, false}, SizeCase{217, 217, true},
                                           SizeCase{400, 300, true}));

TEST_F(ConverterMainWindow, TooBigAnsweredNoPutsThePictureOnTheClipboardAndCancelDropsIt) {
    makeBmp("C:\\VASTO\\big.bmp", plainImage(300, 240, Blue));
    makeBmp("C:\\VASTO\\big2.bmp", plainImage(300, 240, Blue));
    start();
    Form2& w = main();
    desktop.answer(forms::mb::No, tooBig);
    user.choose(w.File1, "big.bmp");
    ASSERT_TRUE(desktop.clipboardHasImage());
    EXPECT_EQ(desktop.clipboardImage().size(), QSize(300, 240));
    EXPECT_EQ(desktop.clipboardImage().pixel(10, 10), Blue);
    // NO hands the picture over through the clipboard: it is copied there, the crop tool opens and
    // takes it, and pasteIntoChop is back at 0 afterwards. The picture stays on the clipboard, as
    // the checks above show, while the main view is emptied and returns to its 230 x 211 size.
    ASSERT_NE(app->form1.peek(), nullptr) << "the crop tool opened";
    EXPECT_EQ(app->pasteIntoChop, 0) << "and took the picture";
    EXPECT_EQ(QSize(w.Picture1.width(), w.Picture1.height()), QSize(230, 211));
    EXPECT_TRUE(w.Picture1.picture().isNull());
    EXPECT_TRUE(w.Picture1.visible());
    EXPECT_EQ(setting(converter::PictureFolderSetting), "absent") << "only YES touches the setting";

    // The picture from the NO answer is removed first, so that an image found after CANCEL could
    // come just from CANCEL itself.
    desktop.clipboardClear();
    desktop.answer(forms::mb::Cancel, tooBig);
    user.choose(w.File1, "big2.bmp");
    EXPECT_FALSE(desktop.clipboardHasImage());
    EXPECT_TRUE(w.Picture1.picture().isNull());
    EXPECT_EQ(QSize(w.Picture1.width(), w.Picture1.height()), QSize(230, 211));
    EXPECT_FALSE(w.Command1.enabled());
}

TEST_F(ConverterMainWindow, OnlyALowerCaseIcoEndingRefusesConversion) {
    // The two icons differ only in the case of their names. They are kept in separate folders
    // because paths on the drive are looked up without regard to case, so in one folder they would
    // be the same file.
    makeIco("C:\\VASTO\\lower\\icon.ico", plainImage(32, 32));
    makeIco("C:\\VASTO\\upper\\ICON.ICO", plainImage(32, 32));
    start();
    main().Dir1.setPath("lower");
    load("icon.ico");
    EXPECT_FALSE(main().SSCommand3.enabled());
    EXPECT_FALSE(main().SSCommand11.enabled());
    // The refusal covers Convert and Invisible Mask; Contain remains usable for an .ico picture.
    EXPECT_TRUE(main().SSCommand8.enabled());
    main().Dir1.setPath("C:\\VASTO\\upper");
    load("ICON.ICO");
    EXPECT_TRUE(main().SSCommand3.enabled());
    EXPECT_TRUE(main().SSCommand11.enabled());
}

TEST_F(ConverterMainWindow, APictureThatCannotBeLoadedIsToldAndLeavesAnEmptyView) {
    // The name matches the BMP filter, so the file can be chosen in the list, but its content is
    // plain text and fails when it is decoded.
    data.files().writeAtomic("C:\\VASTO\\broken.bmp", "not a picture at all");
    start();
    desktop.answer(forms::mb::Ok, "        You're inputting a bad BMP file");
    user.choose(main().File1, "broken.bmp");
    ASSERT_EQ(desktop.boxes().size(), 1u);
    EXPECT_EQ(desktop.boxes()[0].title, "Select another..OR Check it out!");
    EXPECT_TRUE(main().Picture1.picture().isNull());
    EXPECT_TRUE(main().Picture1.visible());
    EXPECT_FALSE(main().SSCommand3.enabled());
    EXPECT_FALSE(main().SSCommand11.enabled());
}

// A large picture shown at full size shows only in the view's frame: each control stays whole in view,
// none lets the picture show through, and neither the gaps between the columns nor the labels show it.
TEST_F(ConverterMainWindow, ALargePictureShowsOnlyInTheViewsFrame) {
    // An opaque colour that the window does not use for itself. The pixel counts below compare for
    // exact equality, so a colour shared with a control or the background would be counted as
    // picture.
    constexpr QRgb Picture = 0xFF2060C0;
    makeBmp("C:\\VASTO\\large.bmp", plainImage(600, 420, Picture));
    makeBmp("C:\\VASTO\\wide.bmp", plainImage(300, 200, Picture)); // no question: not 220 both ways
    start();
    Form2& w = main();
    for (const char* name : {"wide.bmp", "large.bmp"}) {
        SCOPED_TRACE(name);
        if (QLatin1String(name) == QLatin1String("large.bmp"))
            desktop.answer(forms::mb::Yes); // the too-big question: continue
        user.choose(w.File1, QString::fromLatin1(name));
        // Guards the rest of the loop: a picture shrunk to fit the frame would pass the pixel
        // counts without testing anything.
        ASSERT_GE(w.Picture1.width(), 300) << "shown at its own size";
        EXPECT_GE(w.Picture1.image().width(), 300) << "its drawing stays whole, the source of every build";
        // The window is shown and then grabbed as one image, so the counts see what really ends up
        // on top where controls and picture overlap.
        w.qtWidget()->show();
        const QImage shown = w.qtWidget()->grab().toImage();
        // The frame is placed at the view's corner, converted to window coordinates, but has a
        // fixed size. The view's own width cannot be used, since it has grown with the picture to
        // 300 pixels or more.
        const QRect frame(w.Picture1.qtWidget()->mapTo(w.qtWidget(), QPoint()), QSize(245, 210));
        int beside = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                beside += !frame.contains(x, y) && shown.pixel(x, y) == Picture;
        EXPECT_EQ(beside, 0) << "pixels of the picture outside the view's frame";
        // These controls are checked one by one because the count above gives just a total; the
        // trace names the control that lets the picture through.
        for (forms::Control* c : std::initializer_list<forms::Control*>{
                 &w.SSFrame1, &w.SSFrame2, &w.Option1, &w.Option2, &w.Label2, &w.Label3, &w.Label5,
                 &w.SSCheck1, &w.SSCommand7, &w.SSCommand3, &w.Text2, &w.SSCommand2, &w.File1, &w.Dir1}) {
            SCOPED_TRACE(c->name().toStdString());
            QWidget* k = c->qtWidget();
            ASSERT_TRUE(k->isVisible());
            // Within its outline: a button's or a box's corner pixels are the window's own.
            const QRect r = QRect(k->mapTo(w.qtWidget(), QPoint()), k->size()).adjusted(1, 1, -1, -1);
            int through = 0;
            // QRect's bottom() and right() are the last row and column inside the rectangle, hence
            // <= in both loops. A control 20 pixels high at y = 10 covers rows 10 to 29, and after
            // the adjustment rows 11 to 28 are examined.
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (int x = r.left(); x <= r.right(); ++x)
                    through += shown.pixel(x, y) == Picture;
            EXPECT_EQ(through, 0);
        }
    }
}

TEST_F(ConverterMainWindow, FitModeShowsTheWholePictureAndNoReloadsIt) {
    makeBmp("C:\\VASTO\\wide.bmp", plainImage(120, 60, Green, Red, 60));
    start();
    Form2& w = main();
    user.choose(w.File1, "wide.bmp");
    user.click(w.Option1);
    EXPECT_EQ(app->fitModeOn, 1);
    EXPECT_TRUE(w.SSCommand7.enabled());
    EXPECT_FALSE(w.Picture1.visible());
    ASSERT_TRUE(w.Image1.visible());
    EXPECT_EQ(w.Image1.picture().image.size(), QSize(120, 60));
    // Fit mode moves the display from Picture1 to Image1 and also puts the picture into Picture3.
    // Both hold it at its original 120 x 60; the stretching to 240 x 212 comes from the size of
    // the Image1 control alone.
    EXPECT_EQ(w.Picture3.picture().image.size(), QSize(120, 60));
    EXPECT_EQ(w.Image1.width(), 240);
    EXPECT_EQ(w.Image1.height(), 212);

    // A marker: just a real reload from the file list puts the file's name back over it. Without
    // it, the old text would look the same as a reload.
    w.Text1.setText("changed");
    user.click(w.Option2);
    EXPECT_EQ(app->fitModeOn, 0);
    EXPECT_FALSE(w.SSCommand7.enabled());
    EXPECT_TRUE(w.Picture1.visible());
    EXPECT_FALSE(w.Image1.visible());
    EXPECT_EQ(w.Text1.text(), "wide.bmp") << "the picture was loaded again";
    EXPECT_FALSE(w.Picture1.autoSize());
}

TEST_F(ConverterMainWindow, HomeInTheFileListFitsThePicture) {
    makeBmp("C:\\VASTO\\wide.bmp", plainImage(120, 60));
    start();
    user.choose(main().File1, "wide.bmp");
    // Home does the same as a click on Option1: the option, the fitModeOn flag and the visible
    // control change together.
    user.pressKey(main().File1, Qt::Key_Home);
    EXPECT_TRUE(main().Option1.value());
    EXPECT_EQ(app->fitModeOn, 1);
    EXPECT_TRUE(main().Image1.visible());
    EXPECT_EQ(main().File1.fileName(), "wide.bmp") << "the key moved nothing in the list";
}

TEST_F(ConverterMainWindow, LoadingInFitModeAsksTheTooBigQuestionOnce) {
    makeBmp("C:\\VASTO\\big1.bmp", plainImage(300, 300));
    makeBmp("C:\\VASTO\\big2.bmp", plainImage(250, 250));
    start();
    desktop.answer(forms::mb::Yes, tooBig);
    user.choose(main().File1, "big1.bmp");
    user.click(main().Option1);
    desktop.answer(forms::mb::Yes, tooBig);
    user.choose(main().File1, "big2.bmp");
    // Two loads, two questions. Loading a picture switches back from fit mode to Option2, and a
    // click on Option2 normally reloads the file; a third box here would mean that the switch had
    // loaded big2.bmp a second time.
    EXPECT_EQ(desktop.boxes().size(), 2u);
    EXPECT_EQ(desktop.pendingAnswers(), 0u);
    EXPECT_TRUE(main().Option2.value());
    EXPECT_EQ(app->fitModeOn, 0);
    EXPECT_EQ(main().Picture1.picture().image.size(), QSize(250, 250));
}

TEST_F(ConverterMainWindow, YesThenNoAfterAPasteReloadsTheChosenFileOrEmptiesTheView) {
    makeBmp("C:\\VASTO\\flower.bmp", plainImage(40, 30, Green));
    start();
    Form2& w = main();
    // What a paste leaves: the clipboard's picture in the view, the file list as it was.
    w.Picture1.setPicture(plainImage(20, 20, Blue));
    // Leaving fit mode reloads from the file list and not from what the view showed. With nothing
    // chosen there is no file to load, so the pasted picture is lost and the view ends up empty.
    user.click(w.Option1);
    user.click(w.Option2);
    EXPECT_TRUE(w.Picture1.picture().isNull()) << "no file is chosen";

    // The same steps with a file chosen: the reload replaces the blue 20 x 20 paste with the green
    // 40 x 30 file, which both the size and the colour confirm.
    user.choose(w.File1, "flower.bmp");
    w.Picture1.setPicture(plainImage(20, 20, Blue));
    user.click(w.Option1);
    user.click(w.Option2);
    EXPECT_EQ(w.Picture1.picture().image.size(), QSize(40, 30));
    EXPECT_EQ(w.Picture1.point(5, 5), forms::rgb(0, 255, 0));
}

TEST_F(ConverterMainWindow, FullResTogglesItsColourAndLabel) {
    makeBmp("C:\\VASTO\\flower.bmp", plainImage(40, 30));
    start();
    Form2& w = main();
    user.choose(w.File1, "flower.bmp");
    // Fit mode has to come first, because SSCommand7 is disabled outside it.
    user.click(w.Option1);
    user.click(w.SSCommand7);
    EXPECT_EQ(app->fullResOn, 1);
    EXPECT_EQ(w.SSCommand7.foreColor(), forms::rgb(255, 0, 0));
    EXPECT_TRUE(w.Label7.visible());
    EXPECT_EQ(w.Label7.caption(), "Full Resolution");
    user.click(w.SSCommand7);
    EXPECT_EQ(app->fullResOn, 0);
    EXPECT_EQ(w.SSCommand7.foreColor(), forms::rgb(0, 0, 0));
    EXPECT_FALSE(w.Label7.visible());
    // Full resolution is switched on once more so that leaving fit mode has something to reset.
    // The flag, the label and the colour have to go back together, or the disabled button would
    // still look switched on.
    user.click(w.SSCommand7);
    user.click(w.Option2);
    EXPECT_EQ(app->fullResOn, 0);
    EXPECT_FALSE(w.Label7.visible());
    EXPECT_EQ(w.SSCommand7.foreColor(), forms::rgb(0, 0, 0));
}

TEST_F(ConverterMainWindow, TheForcedFolderTakesColonsAndBackslashes) {
    data.files().makeFolder("C:\\VASTO\\Pictures");
    start();
    Form2& w = main();
    // The text is corrected as it is typed: the semicolon becomes a colon and each slash a
    // backslash. Nothing is opened until Enter, and then the lists show the folder's name in its
    // stored case, not as typed.
    user.type(w.Text3, "c;/vasto/pictures");
    EXPECT_EQ(w.Text3.text(), "c:\\vasto\\pictures");
    user.type(w.Text3, "\r");
    EXPECT_EQ(w.Dir1.path(), "C:\\VASTO\\Pictures");
    EXPECT_EQ(w.File1.path(), "C:\\VASTO\\Pictures");
    EXPECT_TRUE(w.SSCommand5.enabled());

    // A folder that does not exist empties the box and leaves the lists where they were. The empty
    // box is then the starting point for the last Enter below.
    w.Text3.setText("c:\\nowhere");
    user.type(w.Text3, "\r");
    EXPECT_TRUE(w.Text3.text().isEmpty());
    EXPECT_EQ(w.Dir1.path(), "C:\\VASTO\\Pictures");

    user.type(w.Text3, "\r"); // empty: nothing
    EXPECT_EQ(w.Dir1.path(), "C:\\VASTO\\Pictures");
}

TEST_F(ConverterMainWindow, TheFilterChoosesThePatternAndTheFolderEmptiesTheName) {
    makeBmp("C:\\VASTO\\a.bmp", plainImage(8, 8));
    // One byte is enough, since the list goes by the file's name and does not open it.
    data.files().writeAtomic("C:\\VASTO\\b.jpg", "x");
    data.files().makeFolder("C:\\VASTO\\Sub");
    start();
    Form2& w = main();
    // The start pattern is *.BMP and the file is a.bmp, so matching ignores case; b.jpg is left
    // out.
    EXPECT_EQ(w.File1.listCount(), 1);
    user.choose(w.Combo1, "JPG Files (*.JPG)");
    EXPECT_EQ(w.File1.pattern(), "*.JPG");
    EXPECT_EQ(w.File1.list(0), "b.jpg");
    // Text is put in first so that the folder change has something to clear.
    w.Text1.setText("name");
    w.Dir1.setPath("Sub");
    EXPECT_TRUE(w.Text1.text().isEmpty());
    EXPECT_EQ(w.File1.path(), "C:\\VASTO\\Sub");
}

TEST_F(ConverterMainWindow, ADriveThatIsNotReadyIsToldAndTheListGoesBack) {
    // A link whose target does not exist gives a drive that appears in the list but cannot be
    // read. It is made before start() so that the window's drive list includes it.
    ASSERT_TRUE(QFile::link("/nonexistent/vasto-drive", data.path() + "/dosdevices/q:"));
    start();
    Form2& w = main();
    // The entry is searched for because its position depends on the other drives, and by prefix
    // because the entry may hold more than the letter. If q stays -1 the assertion stops the test
    // before an invalid choice is made.
    int q = -1;
    for (int i = 0; i < w.Drive1.listCount(); ++i)
        if (w.Drive1.list(i).startsWith("q")) q = i;
    ASSERT_GE(q, 0);
    desktop.answer(forms::mb::Ok, "Drive error!");
    user.choose(w.Drive1, q);
    ASSERT_EQ(desktop.boxes().size(), 1u);
    EXPECT_EQ(desktop.boxes()[0].style, 48);
    EXPECT_EQ(desktop.boxes()[0].title, "Error");
    // After the error the drive list returns to the drive that Dir1 still shows, so the two lists
    // do not disagree.
    EXPECT_TRUE(w.Drive1.drive().startsWith("c"));
    EXPECT_EQ(w.Dir1.path(), "C:\\VASTO");
    // The attempt shortens the caption, as loading a picture does, even though the drive could not
    // be opened.
    EXPECT_EQ(w.caption(), "Tobrin's Magic Converter");
}

TEST_F(ConverterMainWindow, MakeNewFolderMakesItInTheProgramsFolderOnce) {
    data.files().makeFolder("C:\\ELSEWHERE");
    start();
    Form2& w = main();
    // The folder list is moved away first; otherwise the program's folder and the chosen folder
    // would be the same and the checks could not tell them apart.
    w.Dir1.setPath("C:\\ELSEWHERE");
    user.click(w.SSCommand5);
    EXPECT_TRUE(data.files().folderExists("C:\\VASTO\\NewIcons"));
    EXPECT_FALSE(data.files().folderExists("C:\\ELSEWHERE\\NewIcons"));
    EXPECT_TRUE(w.SSCommand5.enabled());

    desktop.answer(forms::mb::Ok, "There is a directory named\r\n    'NewIcons'");
    // The first click leaves the button enabled, so a second is possible. That one finds the
    // folder already there, says so and disables the button until the folder list changes.
    user.click(w.SSCommand5);
    EXPECT_EQ(desktop.boxes().size(), 1u);
    EXPECT_EQ(desktop.boxes()[0].style, 0);
    EXPECT_EQ(desktop.boxes()[0].title, "") << "its title is empty, not the program's name";
    EXPECT_FALSE(w.SSCommand5.enabled());
    // A change of folder makes it available again.
    w.Dir1.setPath("C:\\VASTO");
    EXPECT_TRUE(w.SSCommand5.enabled());
}

TEST_F(ConverterMainWindow, ClearImageResetsTheViewAndKeepsTheMask) {
    makeBmp("C:\\VASTO\\flower.bmp", plainImage(40, 30));
    start();
    Form2& w = main();
    user.choose(w.File1, "flower.bmp");
    user.click(w.Option1);
    user.click(w.SSCommand3); // "Convert": an icon, unsaved
    // The mask values are set directly to something other than their start state, so that it shows
    // if Clear Image resets them.
    app->maskColor = 255;
    app->maskChosen = 1;
    w.Text2.setText("name");
    user.click(w.SSCommand6);
    // Differs from the start state in one place: Contain, the fourth entry, is enabled here but
    // not after start-up.
    EXPECT_EQ(buttons(), (std::vector<bool>{false, false, false, true, false, false, true}));
    EXPECT_TRUE(w.Picture1.picture().isNull());
    EXPECT_EQ(QSize(w.Picture1.width(), w.Picture1.height()), QSize(230, 211));
    EXPECT_TRUE(w.Picture1.visible());
    EXPECT_FALSE(w.Image1.visible());
    EXPECT_TRUE(w.Picture2.picture().isNull());
    EXPECT_TRUE(w.Text2.text().isEmpty());
    EXPECT_EQ(w.Label1.caption(), "Preview");
    EXPECT_EQ(w.caption(), "Tobrin's Magic Converter   PicSmith Ver 2.7");
    EXPECT_EQ(app->iconUnsaved, 0);
    // The image list's own mask colour goes back to 0, while the choice kept in app survives and
    // is still there for the next picture.
    EXPECT_EQ(w.ImageList1.maskColor(), 0u);
    EXPECT_EQ(app->maskColor, 255);
    EXPECT_EQ(app->maskChosen, 1);
    EXPECT_TRUE(w.SSCommand14.visible());
}

// The file list keeps its choice through Clear Image; a click on the same file loads it again.
TEST_F(ConverterMainWindow, AfterClearImageTheSameFileLoadsAgain) {
    makeBmp("C:\\VASTO\\flower.bmp", plainImage(40, 30));
    start();
    Form2& w = main();
    user.choose(w.File1, "flower.bmp");
    user.click(w.SSCommand6);
    ASSERT_EQ(w.File1.fileName(), "flower.bmp");
    ASSERT_TRUE(w.Picture1.picture().isNull());
    // The selection does not change here, so a window that reacted just to a changed choice would
    // leave the view empty.
    user.choose(w.File1, "flower.bmp");
    EXPECT_EQ(w.Picture1.picture().image.size(), QSize(40, 30));
    EXPECT_EQ(w.Text1.text(), "flower.bmp");
    EXPECT_EQ(buttons(), (std::vector<bool>{true, true, false, true, true, false, true}));
}

TEST_F(ConverterMainWindow, HelpOpensTheContentsAndF1TheTopicOfEachWindow) {
    // Written before start(), because start-up looks for the file and sets helpFilePresent. An
    // almost empty page will do: the requests are recorded and compared, not displayed.
    data.files().writeAtomic("C:\\VASTO\\Picsmith.hlp", "<html></html>");
    start();
    EXPECT_TRUE(app->helpFilePresent);
    const QString host = data.hostPath("C:\\VASTO\\Picsmith.hlp");
    user.click(main().SSCommand4);
    ASSERT_EQ(desktop.helpRequests().size(), 1u);
    EXPECT_EQ(desktop.helpRequests()[0], std::make_pair(host, forms::HelpCommand::Contents));

    // The button and F1 take different routes: the button asks for the contents and is recorded in
    // helpRequests, while F1 asks for a named topic and is recorded in helpTopics. Both pass the
    // file's path on the host system, not its C: path.
    user.pressKey(main().File1, Qt::Key_F1);
    user.pressKey(main().Text2, Qt::Key_F1);
    ASSERT_EQ(desktop.helpTopics().size(), 2u);
    EXPECT_EQ(desktop.helpTopics()[0], std::make_pair(host, u"main"_s));
}

TEST_F(ConverterMainWindow, HelpWithoutTheFileSaysSo) {
    start();
    // Two answers are queued because the button and F1 each raise their own box.
    desktop.answer(forms::mb::Ok, "There is no Help File in this Directory");
    desktop.answer(forms::mb::Ok, "There is no Help File in this Directory");
    user.click(main().SSCommand4);
    user.pressKey(main().File1, Qt::Key_F1);
    ASSERT_EQ(desktop.boxes().size(), 2u);
    EXPECT_EQ(desktop.boxes()[0].style, 0);
    EXPECT_EQ(desktop.boxes()[0].title, "Picsmith");
    EXPECT_TRUE(desktop.helpRequests().empty());
    EXPECT_TRUE(desktop.helpTopics().empty());
}

// The help file that ships beside the program: a topic for each window that F1 opens, and keywords.
TEST_F(ConverterMainWindow, TheShippedHelpFileHasATopicForEveryWindow) {
    forms::HelpWindow help;
    // Reads the real file from the source tree, not the test's temporary data, so a topic removed
    // from the help text fails here. Nothing below makes sense without the file, hence the
    // assertion.
    ASSERT_TRUE(help.load(QStringLiteral(VASTO_SOURCE_DIR "/converter/Picsmith.hlp")));
    for (const char* topic : {"contents", "main", "notice", "save", "mask"})
        EXPECT_TRUE(help.topics().contains(topic)) << topic;
    ASSERT_TRUE(help.chooseKeyword("Invisible Mask"));
    EXPECT_EQ(help.currentTopic(), "mask");
}

TEST_F(ConverterMainWindow, CloseEndsTheProgramUnlessAnUnsavedIconIsToBeSaved) {
    makeBmp("C:\\VASTO\\flower.bmp", plainImage(40, 30));
    start();
    user.choose(main().File1, "flower.bmp");
    user.click(main().SSCommand3);
    ASSERT_EQ(app->iconUnsaved, 1);

    const QString question = u"You have not saved your Icon?\r\n\r\nDo you wish to do so?"_s;
    // The answers are used in this order: YES to the question, then OK to the hint about entering
    // a name. YES saves nothing by itself; it just keeps the window open so that the user can
    // save.
    desktop.answer(forms::mb::Yes, question);
    desktop.answer(forms::mb::Ok, "Enter the name of the Icon\r\nand save normally");
    user.click(main().SSCommand1);
    EXPECT_FALSE(desktop.ended());
    EXPECT_TRUE(main().visible());
    EXPECT_EQ(desktop.boxes()[0].style, 36);
    EXPECT_EQ(desktop.boxes()[0].title, "Picsmith©");

    desktop.answer(forms::mb::Yes, question);
    desktop.answer(forms::mb::Ok);
    // The window's close box asks the same question as the button. It comes up again because no
    // icon has been saved in between, so iconUnsaved is still set; just NO lets the program end.
    user.closeBox(main());
    EXPECT_FALSE(desktop.ended());

    desktop.answer(forms::mb::No, question);
    user.closeBox(main());
    EXPECT_TRUE(desktop.ended());
    EXPECT_TRUE(desktop.forms().empty());
}

TEST_F(ConverterMainWindow, CloseWithNothingUnsavedEndsAtOnce) {
    // The blank icon built at start-up does not count as unsaved, so no question is asked.
    start();
    user.click(main().SSCommand1);
    EXPECT_TRUE(desktop.boxes().empty());
    EXPECT_TRUE(desktop.ended());
    EXPECT_TRUE(desktop.forms().empty());
}

TEST_F(ConverterMainWindow, EscInTheFileListEndsEvenWithAnUnsavedIcon) {
    makeBmp("C:\\VASTO\\flower.bmp", plainImage(40, 30));
    start();
    user.choose(main().File1, "flower.bmp");
    user.click(main().SSCommand3);
    ASSERT_EQ(app->iconUnsaved, 1);
    // Esc in the file list skips the question that the button and the close box ask, so the
    // unsaved icon is dropped without a word.
    user.pressKey(main().File1, Qt::Key_Escape, Qt::NoModifier, "\x1b");
    EXPECT_TRUE(desktop.boxes().empty());
    EXPECT_TRUE(desktop.ended());
    EXPECT_TRUE(desktop.forms().empty());
}

// Needs no window, so it runs on a temporary data folder alone instead of the fixture.
TEST(ConverterPathExists, MatchesFilesAndFoldersByPattern) {
    harness::TempDataFolder data;
    platform::files::Files& files = data.files();
    files.makeFolder("C:\\VASTO\\Cursors");
    files.writeAtomic("C:\\VASTO\\Cursors\\arrow.cur", "x");
    struct Case {
        const char* path;
        bool exists;
    };
    // Wildcards match files and folders without regard to case, so *.CUR finds arrow.cur and curs*
    // finds Cursors. A trailing backslash and the bare root count as existing, and a name without
    // a drive is found too. The last case fails because arrow.cur is a file and cannot contain x.
    for (const Case c : {Case{"C:\\VASTO\\Cursors\\arrow.cur", true}, Case{"C:\\VASTO\\Cursors\\*.CUR", true},
                         Case{"C:\\VASTO\\Cursors\\*.ico", false}, Case{"C:\\VASTO\\Cursors", true},
                         Case{"C:\\VASTO\\curs*", true}, Case{"C:\\VASTO\\Cursors\\", true},
                         Case{"C:\\", true}, Case{"Cursors", true}, Case{"C:\\NOWHERE\\x", false},
                         Case{"C:\\VASTO\\Cursors\\arrow.cur\\x", false}}) {
        EXPECT_EQ(converter::PathExists(files, c.path), c.exists) << c.path;
    }
}

} // namespace
} // namespace programs_test
