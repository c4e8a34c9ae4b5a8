// The converter's save-location dialog with its remembered folder, and the transparent-colour
// selector.

#include "converter/mask_selector.h"
#include "converter/save_location.h"
#include "tests/programs/converter_fixture.h"

#include <QFile>

namespace programs_test {
namespace {

using converter::Form22;
using converter::Fsel;

// C:\ICONS is made before the program starts and serves as a second valid folder next to the
// current one, C:\VASTO.
class SaveLocation : public ConverterTest {
protected:
    SaveLocation() {
        data.files().makeFolder(u"C:\\ICONS"_s);
        start();
    }
    // Gives the text "absent" when the key does not exist, which the tests use to tell a deleted
    // key from one with a value.
    QString dir3() const { return setting(converter::SaveFolderSetting); }
    // The dialog, made when there is none, shown for the user.
    Fsel& dialog() {
        // After OK the dialog is closed and this call makes another, so a reference from before
        // must be replaced; after Cancel the same object comes back with its contents.
        Fsel& d = app->fsel();
        d.show();
        return d;
    }
};

TEST_F(SaveLocation, FirstShowingStartsAtTheCurrentFolderWithTheFirstKind) {
    Fsel& d = dialog();
    EXPECT_EQ(d.caption(), "Select WHERE you want to save your Icon");
    EXPECT_FALSE(d.controlBox());
    EXPECT_EQ(d.SSCheck1.value(), 0);
    EXPECT_EQ(d.dirDirectory.path(), "C:\\VASTO");
    EXPECT_EQ(d.DirTxt.text(), "C:\\VASTO");
    EXPECT_EQ(d.Combo1.items(), QStringList({"32x32 Display Icon", "Programmers Icon", "Cursor Icon",
                                             "Icon, every size (16 to 256)"}));
    EXPECT_EQ(d.Combo1.listIndex(), 0);
    EXPECT_TRUE(d.cmdOK.hasFocus());
    user.click(d.cmdOK);
    EXPECT_TRUE(d.closed());
    // The folder is handed on with a trailing backslash, ready for a file name to be appended,
    // while the list shows it without one.
    EXPECT_EQ(app->saveFolder, "C:\\VASTO\\");
    EXPECT_EQ(app->saveInIconFormat, 0);
}

// The file name is shown, not edited: the box is disabled, and its text stays dark red and bold.
TEST_F(SaveLocation, TheFileNameShowsDarkRedBoldInItsDisabledBox) {
    Fsel& d = dialog();
    d.txtFileName.setText(u"sunny.ico"_s);
    EXPECT_FALSE(d.txtFileName.enabled());
    EXPECT_TRUE(d.txtFileName.fontBold());
    const QImage shown = d.txtFileName.qtWidget()->grab().toImage();
    int darkRed = 0, grey = 0;
    // Three pixels are skipped on each side so that the frame of the box does not enter the
    // counts.
    for (int y = 3; y < shown.height() - 3; ++y)
        for (int x = 3; x < shown.width() - 3; ++x) {
            const QRgb p = shown.pixel(x, y);
            // Each comparison adds 1 when it holds. Only exact (128, 0, 0) and (128, 128, 128) are
            // counted, so smoothed letter edges fall in neither group.
            darkRed += qRed(p) == 128 && qGreen(p) == 0 && qBlue(p) == 0;
            grey += qRed(p) == 128 && qGreen(p) == 128 && qBlue(p) == 128;
        }
    // A lower bound instead of an exact number, as the count of fully coloured pixels depends on
    // the font that is drawn.
    EXPECT_GT(darkRed, 20);
    EXPECT_EQ(grey, 0) << "no greyed text";
    // A disabled box takes no focus: the window tells the name to a reader.
    EXPECT_EQ(d.qtWidget()->accessibleDescription(), "NEW File Name: sunny.ico");
}

TEST_F(SaveLocation, TheRememberBoxWritesOrDeletesOnlyItsKey) {
    // A neighbour in the same section is planted to show that removing the remembered folder
    // deletes one key and not the section.
    store.write(converter::SaveFolderSetting.app, converter::SaveFolderSetting.section, "Other", "stays");
    // A pointer, because OK closes the dialog and the variable has to be set to the next one.
    Fsel* d = &dialog();
    d->dirDirectory.setPath("C:\\ICONS");
    user.click(d->SSCheck1);
    user.click(d->cmdOK);
    // The setting keeps the folder as the list gives it, "C:\ICONS"; the backslash is added just
    // for saveFolder, "C:\ICONS\".
    EXPECT_EQ(dir3(), "C:\\ICONS");
    EXPECT_EQ(app->rememberedSaveFolder, "C:\\ICONS");
    EXPECT_EQ(app->saveFolder, "C:\\ICONS\\");

    // The next creation reads it.
    d = &dialog();
    EXPECT_EQ(d->dirDirectory.path(), "C:\\ICONS");
    EXPECT_EQ(d->DirTxt.text(), "C:\\ICONS");
    EXPECT_EQ(d->SSCheck1.value(), 1);
    // The box came up ticked because a folder was remembered, so this click clears it, and OK then
    // deletes the key.
    user.click(d->SSCheck1);
    user.click(d->cmdOK);
    EXPECT_EQ(dir3(), "absent");
    EXPECT_EQ(
        store.read(converter::SaveFolderSetting.app, converter::SaveFolderSetting.section, "Other", "-"),
        "stays");
    EXPECT_EQ(dialog().dirDirectory.path(), "C:\\VASTO");
}

TEST_F(SaveLocation, ARememberedFolderThatIsGoneLeavesTheListAtItsStart) {
    setSetting(converter::SaveFolderSetting, "C:\\GONE");
    Fsel& d = dialog();
    EXPECT_EQ(d.dirDirectory.path(), "C:\\VASTO");
    // The tick depends on a folder being remembered, not on the folder being there, so an OK
    // without changes would remember C:\VASTO instead.
    EXPECT_EQ(d.SSCheck1.value(), 1);

    setSetting(converter::SaveFolderSetting, "C");
    // The dialog above is still open and reads the setting once, when it loads; restarting the
    // program gives a new dialog that reads "C".
    start();
    EXPECT_EQ(dialog().SSCheck1.value(), 0) << "one character is no folder";
}

TEST_F(SaveLocation, ARootFolderGetsNoSecondBackslash) {
    Fsel& d = dialog();
    // This path already ends in a backslash, so adding one regardless would give "C:\\" with two.
    d.dirDirectory.setPath("C:\\");
    user.click(d.cmdOK);
    EXPECT_EQ(app->saveFolder, "C:\\");
}

struct KindCase {
    const char* name;
    int index; // -1: text typed into the list's field
    // The value expected in saveInIconFormat after OK: 0 for the first entry, 1 for the others
    // listed and for typed text.
    int format;
};

class IconKinds : public SaveLocation, public ::testing::WithParamInterface<KindCase> {};

TEST_P(IconKinds, OnlyTheFirstKindIsNotIconFormat) {
    Fsel& d = dialog();
    // "Icon" begins one of the entries but equals none of them, so the typed case stands for a
    // field without a matching list position; it counts as icon format.
    if (GetParam().index >= 0)
        user.choose(d.Combo1, GetParam().index);
    else
        user.type(d.Combo1, "Icon");
    user.click(d.cmdOK);
    EXPECT_EQ(app->saveInIconFormat, GetParam().format);
}

// The prefix is left empty, which Google Test allows; the names then begin with IconKinds and end
// in the case's name.
INSTANTIATE_TEST_SUITE_P(, IconKinds,
                         ::testing::Values(KindCase{"display", 0, 0}, KindCase{"programmers", 1, 1},
                                           KindCase{"cursor", 2, 1}, KindCase{"typed", -1, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SaveLocation, CancelOnlyHidesItSoTheNextShowingKeepsWhatWasOnScreen) {
    Fsel* d = &dialog();
    user.choose(d->Combo1, 2);
    d->dirDirectory.setPath("C:\\ICONS");
    user.click(d->SSCheck1);
    // The image is a marker: Cancel must leave it on the clipboard, while OK later in this test
    // clears it.
    desktop.clipboardSetImage(plainImage(4, 4));
    user.click(d->cmdCancel);
    // An empty folder is what tells the caller that the dialog was cancelled.
    EXPECT_TRUE(app->saveFolder.isEmpty());
    EXPECT_FALSE(d->closed());
    EXPECT_FALSE(d->visible());
    EXPECT_TRUE(desktop.clipboardHasImage());
    // The box was ticked, but the setting is written by OK alone, so after Cancel there is still
    // no key.
    EXPECT_EQ(dir3(), "absent");

    // The load does not run again: a folder remembered meanwhile is not read.
    setSetting(converter::SaveFolderSetting, "C:\\VASTO");
    // Comparing addresses proves that the hidden dialog was shown again and not built anew, which
    // is why the setting written just before has no effect.
    ASSERT_EQ(&dialog(), d);
    EXPECT_EQ(d->Combo1.listIndex(), 2);
    EXPECT_EQ(d->dirDirectory.path(), "C:\\ICONS");
    EXPECT_EQ(d->SSCheck1.value(), 1);
    user.click(d->cmdOK);
    EXPECT_FALSE(desktop.clipboardHasImage()) << "OK empties the clipboard";
    EXPECT_EQ(app->saveFolder, "C:\\ICONS\\");
    EXPECT_EQ(app->saveInIconFormat, 1);

    // After OK the dialog is made afresh.
    Fsel& fresh = dialog();
    // The kind goes back to the first entry, but the folder is C:\ICONS because OK stored it with
    // the box ticked. The pointer d belongs to the closed dialog and is not used from here on.
    EXPECT_EQ(fresh.Combo1.listIndex(), 0);
    EXPECT_EQ(fresh.dirDirectory.path(), "C:\\ICONS");
}

TEST_F(SaveLocation, TheKindChosenBeforeACancelIsKeptThroughSaveIcon) {
    data.files().makeFolder(u"C:\\VASTO\\NewIcons"_s);
    converter::Form2& w = main();
    // This script serves the first opening only; the second one is queued after the first name has
    // been handled, so each opening meets its own script.
    desktop.onModal("Fsel", [&](forms::Form& f) {
        auto& d = static_cast<Fsel&>(f);
        user.choose(d.Combo1, 1);
        user.click(d.cmdCancel);
    });
    desktop.answer(forms::mb::Ok, "You cancelled the File location?\r\nTry again with new file name?");
    // The Enter at the end of the name starts the saving, which opens the dialog, so both the
    // script and the answer to the message must be waiting by now.
    user.type(w.Text2, "first\r");
    desktop.onModal("Fsel", [&](forms::Form& f) {
        auto& d = static_cast<Fsel&>(f);
        EXPECT_EQ(d.Combo1.listIndex(), 1);
        // The dialog is the same one as before the Cancel, yet its file name follows the new text,
        // with ".ico" added.
        EXPECT_EQ(d.txtFileName.text(), "second.ico");
        d.dirDirectory.setPath("C:\\VASTO\\NewIcons");
        user.click(d.cmdOK);
    });
    user.type(w.Text2, "second\r");
    EXPECT_EQ(app->saveInIconFormat, 1);
    EXPECT_TRUE(data.files().fileExists("C:\\VASTO\\NewIcons\\second.ico"));
    // Two entries, since a second showing of the same dialog is counted as an opening of its own.
    EXPECT_EQ(desktop.modalForms(), QStringList({"Fsel", "Fsel"}));
}

TEST_F(SaveLocation, TheTypedPathIsOpenedByEnterOrRefused) {
    Fsel& d = dialog();
    // The text is set directly and just Enter is typed, so the key alone opens the folder. The
    // lower-case path comes back in the spelling of the real folder.
    d.DirTxt.setText("c:\\icons");
    user.type(d.DirTxt, "\r");
    EXPECT_EQ(d.dirDirectory.path(), "C:\\ICONS");
    EXPECT_EQ(d.DirTxt.text(), "C:\\ICONS");

    d.DirTxt.setText("C:\\NOWHERE");
    user.type(d.DirTxt, "\r");
    EXPECT_EQ(d.dirDirectory.path(), "C:\\ICONS");
    // A refused path empties the box, leaves the list on the last good folder and shows no
    // message.
    EXPECT_TRUE(d.DirTxt.text().isEmpty());
    EXPECT_TRUE(desktop.boxes().empty());
}

TEST_F(SaveLocation, ADriveThatIsNotReadyIsTold) {
    // A link to a path that does not exist makes drive q: appear in the list although it cannot be
    // read.
    ASSERT_TRUE(QFile::link("/nonexistent/vasto-drive", data.path() + "/dosdevices/q:"));
    Fsel& d = dialog();
    // The position is searched for, as it depends on which drives are listed; without the
    // assertion below, -1 would be passed on as a choice.
    int q = -1;
    for (int i = 0; i < d.Drive1.listCount(); ++i)
        if (d.Drive1.list(i).startsWith("q")) q = i;
    ASSERT_GE(q, 0);
    desktop.answer(forms::mb::Ok, "Drive error!");
    user.choose(d.Drive1, q);
    EXPECT_EQ(desktop.boxes().back().style, 48);
    EXPECT_EQ(desktop.boxes().back().title, "Error");
    // After the message the selection returns to the working drive and the folder list has not
    // moved.
    EXPECT_TRUE(d.Drive1.drive().startsWith("c"));
    EXPECT_EQ(d.dirDirectory.path(), "C:\\VASTO");
}

TEST_F(SaveLocation, F1OpensItsTopic) {
    // The help file must be there when the program starts, hence the second start(). An empty page
    // will do, as only the requested topic is compared.
    data.files().writeAtomic("C:\\VASTO\\Picsmith.hlp", "<html></html>");
    start();
    Fsel& d = dialog();
    user.pressKey(d.Combo1, Qt::Key_F1);
    ASSERT_EQ(desktop.helpTopics().size(), 1u);
    EXPECT_EQ(desktop.helpTopics()[0].second, "save");
}

class MaskSelector : public ConverterTest {
protected:
    MaskSelector() { start(); }
    // The selector as "Invisible Mask" hands it the picture.
    Form22& open(const QImage& image) {
        // The picture is put in before show(), so the window is complete when it appears. If the
        // previous selector was closed, form22() supplies a new one.
        Form22& s = app->form22();
        s.Picture1.setPicture(image);
        s.show();
        return s;
    }
};

TEST_F(MaskSelector, LoadsWithItsTextAndTheHand) {
    Form22& s = open(plainImage(20, 20));
    EXPECT_EQ(s.caption(), "Masked Color Selector");
    EXPECT_FALSE(s.showInTaskbar());
    EXPECT_FALSE(s.minButton());
    EXPECT_EQ(
        s.Label2.caption(),
        "Select, with the mouse pointer, the color you wish to be invisible in the picture. If successful "
        "the selected color will display on the square below the picture.\r\n\r\nThe picture is cropped to "
        "this size for space considerations only. The original image is not effected by the cropping."
        "\r\n\r\nWhen selection is complete, select the OK button. To cancel any selection, use the "
        "CANCEL button.");
    EXPECT_EQ(s.Picture2.picture().image.size(), QSize(39, 24));
    EXPECT_EQ(QSize(s.Picture2.width(), s.Picture2.height()), QSize(39, 24));
    EXPECT_FALSE(s.Picture3.visible());
    // Command3 is the preview, which stays off until a colour has been picked.
    EXPECT_FALSE(s.Command3.enabled());
    EXPECT_EQ(s.Picture1.mousePointer(), forms::pointer::Arrow);
}

TEST_F(MaskSelector, TheLeftButtonPicksAColourAtOnceAndTheLastClickCounts) {
    // In this image the area around (2, 2) is red and (30, 30) is green, so two clicks give two
    // different colours.
    Form22& s = open(plainImage(40, 40, Green, Red, 10));
    user.mouseDown(s.Picture1, forms::mouse::Right, 2, 2);
    // Zero stands for no colour; the right button neither picks one nor enables the preview.
    EXPECT_EQ(app->maskColor, 0);
    EXPECT_FALSE(s.Command3.enabled());

    user.mouseDown(s.Picture1, forms::mouse::Left, 2, 2);
    // The colour reaches the shared object on the click itself, before OK. What OK adds is
    // maskChosen = 1 and the main window's SSCommand14.
    EXPECT_EQ(app->maskColor, forms::rgb(255, 0, 0));
    EXPECT_EQ(s.Label1.backColor(), forms::rgb(255, 0, 0));
    EXPECT_TRUE(s.Command3.enabled());
    user.mouseDown(s.Picture1, forms::mouse::Left, 30, 30);
    EXPECT_EQ(app->maskColor, forms::rgb(0, 255, 0));
    user.click(s.Command1);
    EXPECT_TRUE(s.closed());
    EXPECT_EQ(app->maskColor, forms::rgb(0, 255, 0));
    EXPECT_EQ(app->maskChosen, 1);
    EXPECT_TRUE(main().SSCommand14.visible());
}

// The keyboard's way: the picture is the first Tab stop, the arrows move the pointer over it, Enter
// picks the colour there (and presses no button); the same colour as a click on that pixel.
TEST_F(MaskSelector, TheArrowsAndEnterPickTheColourUnderThePointer) {
    Form22& s = open(plainImage(40, 40, Green, Red, 10));
    s.Picture1.setFocus();
    user.pressKey(s, Qt::Key_Right);
    user.pressKey(s, Qt::Key_Down);
    user.pressKey(s, Qt::Key_Return, Qt::NoModifier, u"\r"_s);
    EXPECT_EQ(app->maskColor, forms::rgb(255, 0, 0));
    EXPECT_EQ(s.Label1.backColor(), forms::rgb(255, 0, 0));
    EXPECT_FALSE(s.closed()) << "Enter on the picture picks; it does not press OK";
    // With Shift held, three steps are enough to leave the red area for the green one.
    for (int i = 0; i < 3; ++i)
        user.pressKey(s, Qt::Key_Right, Qt::ShiftModifier);
    user.pressKey(s, Qt::Key_Return, Qt::NoModifier, u"\r"_s);
    EXPECT_EQ(app->maskColor, forms::rgb(0, 255, 0));
    EXPECT_TRUE(s.Command3.enabled());
    // Taken before the pointer moves again, so that equality afterwards shows the picture's own
    // pixels are unchanged.
    const QImage shown = s.Picture1.image();
    user.pressKey(s, Qt::Key_Left);
    EXPECT_EQ(s.Picture1.image(), shown) << "the pointer is drawn over the picture, not into it";
}

TEST_F(MaskSelector, ABlackPixelHandsBackNoColour) {
    Form22& s = open(plainImage(20, 20, Black));
    user.mouseDown(s.Picture1, forms::mouse::Left, 5, 5);
    EXPECT_EQ(s.Label1.backColor(), forms::rgb(0, 0, 0));
    user.click(s.Command1);
    // Black is rgb(0, 0, 0), which is 0, the same value as no colour. Only maskChosen still shows
    // that OK was pressed.
    EXPECT_EQ(app->maskColor, 0);
    EXPECT_EQ(app->maskChosen, 1);
}

TEST_F(MaskSelector, CancelHandsBackNothingAndTheCloseBoxTheLastClick) {
    Form22* s = &open(plainImage(20, 20, Blue));
    user.mouseDown(s->Picture1, forms::mouse::Left, 5, 5);
    user.click(s->Command2);
    EXPECT_EQ(app->maskColor, 0);
    EXPECT_EQ(app->maskChosen, 0);
    EXPECT_FALSE(main().SSCommand14.visible());

    // Cancel has closed the first selector, so the pointer is set to a new one before it is used
    // again.
    s = &open(plainImage(20, 20, Blue));
    EXPECT_EQ(s->pickedColor, 0) << "a fresh window";
    user.mouseDown(s->Picture1, forms::mouse::Left, 5, 5);
    user.closeBox(*s);
    EXPECT_TRUE(s->closed());
    // The two ways out differ: Cancel sets the colour back to 0, while the close box leaves the
    // last click in place. Both leave maskChosen at 0, so the colour alone does not mean that one
    // was confirmed.
    EXPECT_EQ(app->maskColor, forms::rgb(0, 0, 255));
    EXPECT_EQ(app->maskChosen, 0);
    EXPECT_FALSE(main().SSCommand14.visible());
}

TEST_F(MaskSelector, PreviewDrawsTheFirstPictureWithTheNewestColourLeftOut) {
    // Larger than the box: the box shows its top-left 167 x 175 until the first preview.
    QImage image = plainImage(200, 200, Green);
    for (int y = 100; y < 200; ++y)
        for (int x = 0; x < 200; ++x)
            image.setPixel(x, y, Red);
    Form22& s = open(image);
    // Left-out pixels show the preview box's own background, so it is read from the control rather
    // than assumed.
    const QRgb background = forms::toQColor(s.Picture3.backColor()).rgb();

    user.mouseDown(s.Picture1, forms::mouse::Left, 5, 5);
    user.click(s.Command3);
    EXPECT_FALSE(s.Picture2.visible());
    EXPECT_FALSE(s.Label2.visible());
    EXPECT_TRUE(s.Picture3.visible());
    // 200 pixels of picture and 2 of border on either side make 204.
    EXPECT_EQ(s.Picture1.width(), 204) << "the whole picture shows from now on, in its border";
    QImage shown = s.Picture3.image();
    EXPECT_EQ(shown.pixel(5, 5), background) << "green left out";
    EXPECT_EQ(shown.pixel(5, 150), Red);
    // The source is green at x = 170 too, but the preview works from the first picture, which was
    // cut at 167 wide, so nothing is drawn there.
    EXPECT_EQ(shown.pixel(170, 5), background) << "beyond the first picture's size";

    user.mouseDown(s.Picture1, forms::mouse::Left, 5, 150);
    user.click(s.Command3);
    shown = s.Picture3.image();
    // Green is back because a preview starts from the stored picture and leaves out just the
    // newest colour; earlier ones do not add up.
    EXPECT_EQ(shown.pixel(5, 5), Green);
    EXPECT_EQ(shown.pixel(5, 150), background) << "red left out";
    // Picture1 shows all 200 columns by now, yet x = 180 stays empty, as the cut picture remains
    // the source.
    EXPECT_EQ(shown.pixel(180, 5), background) << "still the first, cut picture";
    // Each preview adds a picture to the list, so two previews make two entries, and the first of
    // them stays the one that is drawn.
    EXPECT_EQ(s.ImageList1.count(), 2);
    user.click(s.Command2);
}

TEST_F(MaskSelector, F1OpensItsTopic) {
    data.files().writeAtomic("C:\\VASTO\\Picsmith.hlp", "<html></html>");
    // Started again so that the program runs with the help file in place.
    start();
    Form22& s = open(plainImage(20, 20));
    user.pressKey(s.Command1, Qt::Key_F1);
    ASSERT_EQ(desktop.helpTopics().size(), 1u);
    EXPECT_EQ(desktop.helpTopics()[0].second, "mask");
    user.click(s.Command2);
}

} // namespace
} // namespace programs_test
