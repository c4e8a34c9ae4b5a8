// Building the 32 x 32 icon from the view and saving it, as the user drives the main window with
// the save-location dialog and the transparent-colour selector.

#include "converter/mask_selector.h"
#include "converter/save_location.h"
#include "platform/pictures/loader.h"
#include "platform/pictures/stretch.h"
#include "tests/programs/converter_fixture.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace programs_test {
namespace {

using converter::Form2;
using platform::pictures::Picture;

// Four quarters: black top-left, red top-right, green bottom-left, blue bottom-right.
QImage quarters(int width = 32, int height = 32) {
    // The halves are found by integer division, so an odd row or column goes to the bottom or
    // right. At 64 x 48 the red quarter is x from 32 and y below 24.
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y,
                           y < height / 2 ? (x < width / 2 ? Black : Red) : (x < width / 2 ? Green : Blue));
    return image;
}

// Pictures are loaded from C:\VASTO while saved icons go to Folder, so a test can list Folder and
// see just what was saved.
class ConverterIcons : public IconSavingTest {
protected:
    // Starts the program with the picture loaded from C:\VASTO.
    Form2& startWith(const QImage& image, const QString& name = u"flower.bmp"_s) {
        // The bitmap is written before start() because the name is picked straight from the list
        // as the start-up leaves it, without choosing a filter first as load() does.
        makeBmp(u"C:\\VASTO\\"_s + name, image);
        start();
        user.choose(main().File1, name);
        return main();
    }

    // Convert on a picture that is no picture: the invalid picture is told, and neither build is left.
    void convertTellsABadPicture(Form2& w) {
        // Call this before the test has raised any other box, as the count of boxes below runs
        // over the whole test. A failed ASSERT here leaves this helper but not the calling test.
        desktop.answer(forms::mb::Ok, BadPicture);
        user.click(w.SSCommand3);
        ASSERT_EQ(desktop.boxes().size(), 1u);
        EXPECT_EQ(desktop.boxes()[0].title, "Select another..OR Check it out!");
        EXPECT_FALSE(w.SSCommand3.enabled());
        EXPECT_FALSE(w.SSCommand11.enabled());
    }
    // The leading spaces belong to the message.
    static inline const QString BadPicture = u"        You're inputting a bad BMP file"_s;
    // Both helpers look in Folder alone; a file saved elsewhere counts as missing.
    QByteArray written(const QString& name) { return data.files().readAll(Folder + u"\\"_s + name); }
    bool exists(const QString& name) { return data.files().fileExists(Folder + u"\\"_s + name); }
};

TEST_F(ConverterIcons, ConvertStretchesTheViewToThirtyTwoSquareWithoutKeepingItsShape) {
    // 64 x 16: red left half, blue right half, a green bottom row.
    QImage image(64, 16, QImage::Format_RGB32);
    // Halving the width takes column 30 to 15 and column 32 to 16, so the colours meet between 15
    // and 16. Doubling the height turns row 15 into rows 30 and 31.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 64; ++x)
            image.setPixel(x, y, y == 15 ? Green : x < 32 ? Red : Blue);
    Form2& w = startWith(image);
    user.click(w.SSCommand3);

    const QImage icon = previewIcon();
    ASSERT_EQ(icon.size(), QSize(32, 32));
    // Stops before row 30, where the green begins.
    for (int y = 0; y < 30; ++y) {
        EXPECT_EQ(icon.pixel(0, y), Red) << y;
        EXPECT_EQ(icon.pixel(15, y), Red) << y;
        EXPECT_EQ(icon.pixel(16, y), Blue) << y;
        EXPECT_EQ(icon.pixel(31, y), Blue) << y;
    }
    // Keeping the shape would give 32 x 8 and leave the bottom row without green.
    EXPECT_EQ(icon.pixel(0, 31), Green) << "the picture fills the height too";
    EXPECT_EQ(QSize(int(w.Picture2.insideWidth()), int(w.Picture2.insideHeight())), QSize(32, 32));
    // point() answers in the forms' own colour type, not as a QRgb, so it is compared with
    // forms::rgb().
    EXPECT_EQ(w.Picture2.point(0, 0), forms::rgb(255, 0, 0));

    // After Convert the icon can be saved, but the mask build is no longer offered until another
    // picture is loaded.
    EXPECT_EQ(app->iconUnsaved, 1);
    EXPECT_TRUE(w.SSCommand14.visible()) << "the first Convert after the start-up shows CANCEL";
    EXPECT_EQ(w.Label1.caption(), "Icon OK");
    EXPECT_FALSE(w.SSCommand8.enabled());
    EXPECT_TRUE(w.SSCommand2.enabled());
    EXPECT_FALSE(w.SSCommand11.enabled());
    EXPECT_TRUE(w.Option2.value());
    EXPECT_TRUE(w.Text1.text().isEmpty());
}

TEST_F(ConverterIcons, BlackIsTransparentAfterALoadAndThePickedColourAfterInvisibleMask) {
    // Written before startWith() so that the list already holds it when the program starts.
    makeBmp("C:\\VASTO\\second.bmp", quarters());
    Form2& w = startWith(quarters());
    user.click(w.SSCommand3);
    QImage icon = previewIcon();
    EXPECT_EQ(qAlpha(icon.pixel(2, 2)), 0) << "black";
    EXPECT_EQ(icon.pixel(30, 2), Red);

    user.choose(w.File1, "second.bmp");
    // (30, 2) lies in the red quarter: x is at least 16 and y below 16. The script must be waiting
    // before the click that opens the selector.
    maskPick(30, 2);
    user.click(w.SSCommand11);
    EXPECT_EQ(app->maskColor, forms::rgb(255, 0, 0));
    EXPECT_EQ(app->maskChosen, 1);
    icon = previewIcon();
    EXPECT_EQ(qAlpha(icon.pixel(30, 2)), 0) << "red";
    // One colour is transparent at a time: with red chosen, black is opaque again. The comparison
    // includes the alpha, since Black is 0xFF000000.
    EXPECT_EQ(icon.pixel(2, 2), Black);
    EXPECT_EQ(icon.pixel(2, 30), Green);
    EXPECT_FALSE(w.SSCommand3.enabled());
    EXPECT_TRUE(w.SSCommand2.enabled());
    EXPECT_TRUE(w.SSCommand14.visible());
    EXPECT_EQ(w.Label1.caption(), "Icon OK");
    // The first Convert had set this flag; it is gone by now, and the mask build does not set it
    // again.
    EXPECT_EQ(app->iconUnsaved, 0) << "only Convert leaves an unsaved icon";

    // A paste makes Convert available again without a reset: the mask colour is still red.
    w.SSCommand3.setEnabled(true);
    user.click(w.SSCommand3);
    icon = previewIcon();
    EXPECT_EQ(qAlpha(icon.pixel(30, 2)), 0);
    EXPECT_EQ(icon.pixel(2, 2), Black);
}

TEST_F(ConverterIcons, LeavingTheSelectorWithoutAColourBuildsNothing) {
    Form2& w = startWith(quarters());
    // Each act has to close the selector itself, as nothing else in the loop does.
    struct Way {
        const char* name;
        std::function<void(converter::Form22&)> act;
    };
    // The ways run one after the other on the same window, which works because none of them may
    // change the preview or the buttons.
    const std::vector<Way> ways = {
        {"Cancel after a click",
         [&](converter::Form22& s) {
             user.mouseDown(s.Picture1, forms::mouse::Left, 30, 2);
             user.click(s.Command2);
         }},
        {"OK on a black pixel",
         [&](converter::Form22& s) {
             // Black has the value 0, the same as no colour chosen, so OK on it builds nothing.
             user.mouseDown(s.Picture1, forms::mouse::Left, 2, 2);
             user.click(s.Command1);
         }},
        {"OK without a click", [&](converter::Form22& s) { user.click(s.Command1); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        desktop.onModal(u"Form22"_s, [&](forms::Form& f) { way.act(static_cast<converter::Form22&>(f)); });
        user.click(w.SSCommand11);
        EXPECT_EQ(app->maskColor, 0);
        EXPECT_TRUE(w.Picture2.picture().isNull()) << "no build";
        EXPECT_TRUE(w.SSCommand3.enabled());
        EXPECT_FALSE(w.SSCommand2.enabled());
    }
    // OK, even without a colour, leaves the reminder for the next save.
    EXPECT_EQ(app->maskChosen, 1);
    EXPECT_TRUE(w.SSCommand14.visible());
}

// What is typed, the name the file must get, and whether SSCommand7 must be disabled by the time
// the save dialog shows.
struct NameCase {
    const char* typed;
    const char* saved;
    bool fullResDisabled;
};

class IconNames : public ConverterIcons, public ::testing::WithParamInterface<NameCase> {};

TEST_P(IconNames, AreGivenTheIcoEndingWhenTheyLackIt) {
    const NameCase c = GetParam();
    Form2& w = startWith(quarters());
    user.click(w.SSCommand3);
    user.click(w.Option1);
    // Option1 has made the button available; without this check, finding it disabled inside the
    // dialog would prove nothing.
    ASSERT_TRUE(w.SSCommand7.enabled());
    QString shown;
    // The script runs within saveAs(), so shown is filled by the time it is compared below.
    desktop.onModal(u"Fsel"_s, [&](forms::Form& f) {
        auto& d = static_cast<converter::Fsel&>(f);
        shown = d.txtFileName.text();
        // In these cases the button is disabled just when the ending had to be added: for "flower"
        // and "flower.bmp", but not for "flower.ICO".
        EXPECT_EQ(w.SSCommand7.enabled(), !c.fullResDisabled);
        EXPECT_FALSE(d.txtFileName.enabled());
        d.dirDirectory.setPath(Folder);
        user.click(d.cmdOK);
    });
    saveAs(c.typed);
    EXPECT_EQ(shown, c.saved);
    EXPECT_TRUE(exists(c.saved));
    EXPECT_EQ(w.iconPath, Folder + u"\\"_s + c.saved);
}

// The ending is recognised in capitals and then kept as typed. Another ending is not replaced but
// extended, so "flower.bmp" becomes "flower.bmp.ico".
INSTANTIATE_TEST_SUITE_P(, IconNames,
                         ::testing::Values(NameCase{"flower", "flower.ico", true},
                                           NameCase{"flower.ICO", "flower.ICO", false},
                                           NameCase{"flower.bmp", "flower.bmp.ico", true}));

TEST_F(ConverterIcons, TheDisplayIconIsABitmapOfThePreviewAndTheWindowResets) {
    Form2& w = startWith(quarters());
    user.click(w.SSCommand3);
    // Read before saving, since the save resets the window.
    const forms::Color background = w.Picture2.backColor();
    saveDialog(0);
    saveAs("shown");

    const QByteArray bytes = written("shown.ico");
    // Bitmap files begin with "BM"; the display icon is such a file in spite of its .ico name.
    ASSERT_TRUE(bytes.startsWith("BM"));
    const Picture saved = platform::pictures::loadPictureData(bytes);
    EXPECT_EQ(saved.kind, Picture::Kind::Bitmap);
    ASSERT_EQ(saved.image.size(), QSize(32, 32));
    // The file has no transparency, so the black quarter must come out in the background colour.
    // Both sides go through classicColor() to be compared on equal terms.
    EXPECT_EQ(platform::pictures::classicColor(saved.image.pixel(2, 2)),
              platform::pictures::classicColor(forms::toQColor(background).rgb()))
        << "the transparent black shows the preview's background";
    EXPECT_EQ(saved.image.pixel(30, 2), Red);

    // From here on the checks cover the reset after a save: the buttons, both pictures, the name,
    // the mask colour and the flags must be ready for the next picture.
    EXPECT_EQ(w.caption(), "Tobrin's Magic Converter            File Saved");
    for (forms::Control* c : std::initializer_list<forms::Control*>{
             &w.SSCommand2, &w.SSCommand10, &w.SSCommand3, &w.SSCommand11, &w.Command1})
        EXPECT_FALSE(c->enabled()) << c->name().toStdString();
    EXPECT_EQ(w.Label1.caption(), "Preview");
    EXPECT_TRUE(w.Text2.text().isEmpty());
    EXPECT_TRUE(w.Picture1.picture().isNull());
    EXPECT_EQ(QSize(w.Picture1.width(), w.Picture1.height()), QSize(230, 211));
    EXPECT_TRUE(w.Picture2.picture().isNull());
    EXPECT_EQ(app->iconUnsaved, 0);
    EXPECT_EQ(app->maskColor, 0);
    EXPECT_EQ(w.ImageList1.maskColor(), 0u);
    EXPECT_EQ(app->copiedToClipboard, 0);
}

// Returns the program's exit code, or -1 when it does not start, crashes or takes longer than a
// minute. out receives the standard output and stays untouched on -1.
int run(const QString& program, const QStringList& args, QString* out = nullptr) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit) return -1;
    if (out) *out = QString::fromLocal8Bit(p.readAllStandardOutput());
    return p.exitCode();
}

TEST_F(ConverterIcons, AProgrammersIconIsOneRealIconWithThePickedColourTransparent) {
    Form2& w = startWith(quarters(64, 48));
    // In the 64 x 48 picture (40, 4) is red, as x is past 32 and y is above 24.
    maskPick(40, 4);
    user.click(w.SSCommand11);
    ASSERT_EQ(app->maskColor, forms::rgb(255, 0, 0));

    // The reminder comes because a mask was chosen earlier with OK. It is told once: maskChosen is
    // back at 0 after the save.
    desktop.answer(forms::mb::Ok, "To make your Icon's area invisible\r\nyou must save it as a \"Programmers "
                                  "Icon\"\r\nor a \"Cursor Icon\"");
    saveDialog(1);
    saveAs("masked");
    ASSERT_EQ(desktop.boxes().size(), 1u);
    EXPECT_EQ(desktop.boxes()[0].style, 48);
    EXPECT_EQ(desktop.boxes()[0].title, "Check...");
    EXPECT_EQ(app->maskChosen, 0);
    EXPECT_EQ(w.caption(), "Tobrin's Magic Converter            File Saved");

    // Read back by icoutils: one 32 x 32 icon, transparent exactly where the picture was red.
    const QString host = data.hostPath(Folder + u"\\masked.ico"_s);
    QString listing;
    ASSERT_EQ(run(u"icotool"_s, {u"-l"_s, host}, &listing), 0);
    const QStringList entries = listing.split(u'\n', Qt::SkipEmptyParts);
    // Empty parts are skipped, so the line break at the end of the listing does not count as a
    // second icon.
    ASSERT_EQ(entries.size(), 1);
    EXPECT_TRUE(entries[0].contains("--icon") && entries[0].contains("--width=32") &&
                entries[0].contains("--height=32"))
        << entries[0].toStdString();
    QTemporaryDir out;
    ASSERT_EQ(run(u"icotool"_s, {u"-x"_s, u"-o"_s, out.path() + u"/masked.png"_s, host}), 0);
    const QImage extracted(out.path() + u"/masked.png"_s);
    ASSERT_EQ(extracted.size(), QSize(32, 32));
    // Stretching 64 x 48 to 32 x 32 takes the borders at 32 and 24 both to 16, so the icon must
    // equal the quarters drawn directly at that size.
    const QImage expected = quarters(32, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const bool red = expected.pixel(x, y) == Red;
            // Each pixel is either fully transparent or fully opaque; the colour is compared for
            // the opaque ones alone.
            ASSERT_EQ(qAlpha(extracted.pixel(x, y)), red ? 0 : 255) << x << "," << y;
            if (!red) {
                ASSERT_EQ(extracted.pixel(x, y) | 0xFF000000u, expected.pixel(x, y)) << x << "," << y;
            }
        }
}

TEST_F(ConverterIcons, FullResFillsThePreviewWithAHalftoneReductionOfTheWholePicture) {
    // 106 x 92 is exactly twice the 53 x 46 that the picture is reduced to.
    const QImage whole = quarters(106, 92);
    Form2& w = startWith(whole);
    user.click(w.SSCommand3); // an icon first: Full Res must not leave it to be saved
    user.click(w.Option1);
    user.click(w.SSCommand7);
    user.click(w.SSCommand3);

    const QImage reduction =
        platform::pictures::stretched(whole, QSize(53, 46), platform::pictures::StretchMode::Halftone);
    const QImage shown = w.Picture2.image();
    EXPECT_EQ(QSize(w.Picture2.width(), w.Picture2.height()), QSize(56, 50));
    // The border takes 4 from each side length, so 52 x 46 remains. The last of the reduction's 53
    // columns is cut off, and the loop below compares 52.
    ASSERT_EQ(shown.size(), QSize(52, 46)) << "the inside of the 56 x 50 box";
    for (int y = 0; y < 46; ++y)
        for (int x = 0; x < 52; ++x)
            ASSERT_EQ(shown.pixel(x, y) | 0xFF000000u, reduction.pixel(x, y) | 0xFF000000u) << x << "," << y;
    // The reduction is drawn on the box, not set as its picture. That is why image() shows it
    // while picture() is null, and why there is no mask to save.
    EXPECT_TRUE(w.Picture2.picture().isNull());
    EXPECT_EQ(app->fullResOn, 0);
    EXPECT_FALSE(w.Label7.visible());
    EXPECT_TRUE(w.Option2.value());

    // In icon format there is nothing to save; the message says so and nothing changes.
    const QString refused =
        u"The preview holds no icon with a mask to save as a \"Programmers Icon\"\r\nor a "
        "\"Cursor Icon\". A Full Res preview can only be saved as a\r\n\"32x32 Display "
        "Icon\". Nothing was saved."_s;
    desktop.answer(forms::mb::Ok, refused);
    saveDialog(2);
    saveAs("half");
    EXPECT_FALSE(exists("half.ico"));
    // The refused save keeps the name, ending included, and the enabled button, so the next save
    // needs nothing but a click.
    EXPECT_EQ(w.Text2.text(), "half.ico");
    EXPECT_TRUE(w.SSCommand2.enabled());

    // As the display icon it is the drawing itself.
    saveDialog(0);
    user.click(w.SSCommand2);
    const Picture saved = platform::pictures::loadPictureData(written("half.ico"));
    // The display icon has the size of the drawing, not 32 x 32.
    ASSERT_EQ(saved.image.size(), QSize(52, 46));
    EXPECT_EQ(saved.image.pixel(0, 0) | 0xFF000000u, reduction.pixel(0, 0) | 0xFF000000u);
}

TEST_F(ConverterIcons, EnterInTheNameBoxSavesEvenWhileSaveIconIsDisabled) {
    start();
    ASSERT_FALSE(main().SSCommand2.enabled());
    saveDialog(0);
    // The \r is the Enter key. No picture was chosen here, yet the preview as the start-up leaves
    // it can be saved without any message.
    user.type(main().Text2, "blank\r");
    EXPECT_TRUE(exists("blank.ico"));
    EXPECT_TRUE(desktop.boxes().empty());
}

TEST_F(ConverterIcons, AMissingNameOrACancelledPlaceSavesNothing) {
    Form2& w = startWith(quarters());
    user.click(w.SSCommand3);
    desktop.answer(forms::mb::Ok, "Enter the name of your NEW icon");
    // An empty name is refused before the place is asked, hence no modal form afterwards.
    user.click(w.SSCommand2);
    EXPECT_EQ(desktop.boxes().back().title, "PLEASE");
    EXPECT_TRUE(desktop.modalForms().isEmpty());

    desktop.answer(forms::mb::Ok, "You cancelled the File location?\r\nTry again with new file name?");
    saveDialog(1, Folder, false);
    saveAs("never");
    EXPECT_EQ(desktop.boxes().back().style, 0);
    // Cancelling the place clears the name but not the icon, which stays unsaved and can be saved
    // under a new name.
    EXPECT_TRUE(w.Text2.text().isEmpty());
    EXPECT_FALSE(exists("never.ico"));
    EXPECT_EQ(app->iconUnsaved, 1);
    EXPECT_TRUE(w.SSCommand2.enabled());
}

TEST_F(ConverterIcons, AnExistingFileIsOverwrittenOnlyWhenTheUserSaysSo) {
    // Not a picture at all, so the text shows whether the file was touched, and its loading as an
    // icon later shows that it was replaced.
    data.files().writeAtomic(Folder + u"\\old.ico"_s, "keep me");
    Form2& w = startWith(quarters());
    user.click(w.SSCommand3);
    const QString question = u"Do you wish to overwrite\r\n  C:\\VASTO\\NewIcons\\old.ico"_s;
    // The question contains the full path with the added ending, though just "old" is typed.
    desktop.answer(forms::mb::No, question);
    saveDialog(1);
    saveAs("old");
    EXPECT_EQ(desktop.boxes().back().style, 36);
    EXPECT_EQ(desktop.boxes().back().title, "Cannot be undone");
    EXPECT_EQ(written("old.ico"), "keep me");
    EXPECT_TRUE(w.Text2.text().isEmpty());
    // Refusing to overwrite counts as not saved, so a second try works on the same icon without
    // another Convert.
    EXPECT_EQ(app->iconUnsaved, 1);

    desktop.answer(forms::mb::Yes, question);
    saveDialog(1);
    saveAs("old");
    EXPECT_EQ(platform::pictures::loadPictureData(written("old.ico")).kind, Picture::Kind::Icon);
    EXPECT_EQ(app->iconUnsaved, 0);
}

TEST_F(ConverterIcons, AFailedWriteIsToldAndKeepsTheIconToSaveAgain) {
    // A folder of that name makes the write fail whichever kind of icon is saved.
    data.files().makeFolder(Folder + u"\\taken.ico"_s); // a folder where the file should go
    Form2& w = startWith(quarters());
    user.click(w.SSCommand3);
    for (int kind : {0, 1}) {
        SCOPED_TRACE(kind);
        saveDialog(kind);
        desktop.answer(forms::mb::Ok);
        saveAs("taken");
        ASSERT_FALSE(desktop.boxes().empty());
        // Just the beginning is compared, up to the blank line after the path; what follows is
        // left open.
        EXPECT_TRUE(desktop.boxes().back().text.startsWith(
            "The icon could not be saved as\r\n  C:\\VASTO\\NewIcons\\taken.ico\r\n\r\n"))
            << desktop.boxes().back().text.toStdString();
        EXPECT_EQ(desktop.boxes().back().style, 48);
        // The preview must still be an icon and not a flat bitmap. The second round of the loop
        // relies on it, saving as the other kind without a new Convert.
        EXPECT_EQ(w.Picture2.picture().kind, Picture::Kind::Icon);
        EXPECT_EQ(w.Label1.caption(), "Icon OK");
        EXPECT_TRUE(w.SSCommand2.enabled());
        EXPECT_EQ(w.Text2.text(), "taken.ico");
        EXPECT_EQ(app->iconUnsaved, 1);
    }
}

TEST_F(ConverterIcons, ANameTheFileSystemCannotTakeIsRefusedBeforeTheDialog) {
    Form2& w = startWith(quarters());
    user.click(w.SSCommand3);
    // Device names are reserved on Windows in either case and even with an ending, as in "Lpt1.x".
    // The other names hold a character that Windows does not allow within a file name.
    for (const char* name : {"con", "Lpt1.x", "a:b", "sub\\name", "what?", "pipe|"}) {
        SCOPED_TRACE(name);
        desktop.answer(forms::mb::Ok);
        saveAs(name);
        ASSERT_FALSE(desktop.boxes().empty());
        EXPECT_TRUE(desktop.boxes().back().text.startsWith("An icon file cannot be named"));
        EXPECT_TRUE(w.Text2.text().isEmpty());
    }
    // Six refusals and not one dialog: the name is checked before the place is asked.
    EXPECT_TRUE(desktop.modalForms().isEmpty());
    EXPECT_TRUE(data.files().listFiles(Folder, u"*"_s).isEmpty());
}

TEST_F(ConverterIcons, CancelThrowsTheIconAwayAndSaysNothingWasSaved) {
    Form2& w = startWith(quarters());
    // A mask build is used because it sets both maskColor and maskChosen, which CANCEL has to
    // clear along with the preview.
    maskPick(30, 2);
    user.click(w.SSCommand11);
    user.click(w.SSCommand14);
    EXPECT_EQ(w.caption(), "Tobrin's Magic Converter");
    EXPECT_FALSE(w.SSCommand14.visible());
    EXPECT_EQ(app->maskChosen, 0);
    EXPECT_EQ(app->maskColor, 0);
    EXPECT_TRUE(w.Picture2.picture().isNull());
    EXPECT_FALSE(w.SSCommand2.enabled());
    EXPECT_FALSE(w.Command1.enabled());
    EXPECT_TRUE(data.files().listFiles(Folder, u"*"_s).isEmpty());
}

TEST_F(ConverterIcons, AnInvalidPictureIsToldByBothBuilds) {
    makeBmp("C:\\VASTO\\other.bmp", quarters());
    Form2& w = startWith(quarters());
    // A view with no inside: nothing to add to the image list.
    const auto emptyView = [&] { w.Picture1.setBounds(w.Picture1.left(), w.Picture1.top(), 4, 4); };
    // The border takes up 4 in each direction, so a 4 x 4 view has an inside of 0 x 0. It is
    // shrunk after the load, with the picture already chosen and Convert enabled.
    emptyView();
    convertTellsABadPicture(w);
    EXPECT_TRUE(w.SSCommand11.visible());
    EXPECT_EQ(app->convertedOnce, 1) << "the rest of the build ran on";

    user.choose(w.File1, "other.bmp");
    // Loading another picture makes the mask build available again, and the view then has to be
    // emptied a second time.
    ASSERT_TRUE(w.SSCommand11.enabled());
    emptyView();
    maskPick(30, 2);
    // Queued together with the selector's script: the colour is picked first, and the message
    // comes from the build that follows.
    desktop.answer(forms::mb::Ok, BadPicture);
    user.click(w.SSCommand11);
    EXPECT_FALSE(w.SSCommand3.enabled());
    EXPECT_FALSE(w.SSCommand11.visible()) << "Invisible Mask is hidden for good";
}

// A bitmap cut short, as a broken download leaves it: the load fails and says so, the view stays empty,
// neither build can be started, and nothing can be saved.
TEST_F(ConverterIcons, APictureThatFailsToLoadBuildsNoIcon) {
    makeBmp("C:\\VASTO\\whole.bmp", quarters(64, 64));
    const QByteArray whole = data.files().readAll("C:\\VASTO\\whole.bmp");
    // Half of the file still holds the whole header, which promises 64 x 64 pixels, but not all of
    // the pixel data.
    data.files().writeAtomic("C:\\VASTO\\cut.bmp", whole.left(whole.size() / 2));
    start();
    Form2& w = main();
    desktop.answer(forms::mb::Ok, BadPicture);
    user.choose(w.File1, "cut.bmp");
    // Told as it is chosen, and neither build can be started on it.
    ASSERT_EQ(desktop.boxes().size(), 1u);
    EXPECT_EQ(desktop.boxes()[0].title, "Select another..OR Check it out!");
    EXPECT_TRUE(w.Picture1.picture().isNull());
    EXPECT_FALSE(w.SSCommand3.enabled());
    EXPECT_FALSE(w.SSCommand11.enabled());
    EXPECT_EQ(w.Text1.text(), "");
    EXPECT_EQ(w.Label1.caption(), "Preview") << "no \"Icon OK\"";
    EXPECT_FALSE(w.SSCommand2.enabled());
    EXPECT_EQ(app->iconUnsaved, 0) << "nothing to ask about at closing";

    // Enter in the name box, which saves even while "Save Icon" is disabled, has nothing to save.
    desktop.answer(
        forms::mb::Ok,
        "There is no icon to save yet.\r\nLoad a picture and select \"Convert\" first. Nothing was "
        "saved.");
    user.type(w.Text2, "grey\r");
    // The boxes are counted from the start of the test: one for the failed load, one for the
    // refused save.
    EXPECT_EQ(desktop.boxes().size(), 2u);
    EXPECT_FALSE(desktop.modalForms().contains("Fsel")) << "not even the place is asked";
    EXPECT_FALSE(exists("grey.ico"));
    // The picture's own folder is checked as well, since that is where a save goes when no other
    // place is chosen.
    EXPECT_FALSE(data.files().fileExists("C:\\VASTO\\grey.ico"));

    // A good picture chosen after it builds as ever.
    user.choose(w.File1, "whole.bmp");
    EXPECT_TRUE(w.SSCommand3.enabled());
    EXPECT_TRUE(w.SSCommand11.enabled());
    EXPECT_EQ(desktop.boxes().size(), 2u);
}

// A key where the window's focus is, as the window system delivers it.
void key(forms::Form& f, Qt::Key k) {
    // When no widget in the window has the focus, the key goes to the window itself instead of a
    // null pointer.
    QWidget* w = f.qtWidget()->focusWidget();
    QTest::keyClick(w ? w : f.qtWidget(), k);
}
QString focused(forms::Form& f) {
    // "(none)" stands for a window without an active control, so a failed comparison prints
    // something readable.
    forms::Control* c = f.activeControl();
    return c ? c->name() : u"(none)"_s;
}

TEST_F(ConverterIcons, ConvertAndSaveByKeyboardAlone) {
    makeBmp("C:\\VASTO\\flower.bmp", quarters());
    start();
    Form2& w = main();
    // The start-up's build leaves the focus in the name box.
    for (int i = 0; i < 30 && focused(w) != "File1"; ++i)
        key(w, Qt::Key_Tab);
    // The loop above gives up after 30 Tabs, so a control that cannot be reached fails here
    // instead of looping for ever.
    ASSERT_EQ(focused(w), "File1");
    // Moving the selection in the list is enough to load the picture; no Enter is needed.
    key(w, Qt::Key_Down);
    ASSERT_EQ(w.Text1.text(), "flower.bmp");
    for (int i = 0; i < 30 && focused(w) != "SSCommand3"; ++i)
        key(w, Qt::Key_Tab);
    ASSERT_EQ(focused(w), "SSCommand3");
    key(w, Qt::Key_Return); // "Convert"
    ASSERT_EQ(w.Label1.caption(), "Icon OK");
    // Convert moves the focus to the name box, which lets the name be typed further down without
    // another Tab.
    ASSERT_EQ(focused(w), "Text2");

    desktop.onModal(u"Fsel"_s, [&](forms::Form& f) {
        auto& d = static_cast<converter::Fsel&>(f);
        EXPECT_EQ(focused(d), "cmdOK");
        key(d, Qt::Key_Tab);
        key(d, Qt::Key_Tab);
        // A failed ASSERT ends this script before the key that would close the dialog.
        ASSERT_EQ(focused(d), "Combo1");
        key(d, Qt::Key_Down);   // "Programmers Icon"
        key(d, Qt::Key_Return); // OK, the default button
    });
    // The focused widget is looked up again for each letter, as the window system would deliver
    // it.
    for (QChar c : u"keys"_s)
        QTest::keyClick(w.qtWidget()->focusWidget(), c.toLatin1());
    key(w, Qt::Key_Return);
    EXPECT_EQ(app->saveInIconFormat, 1);
    // The dialog's folder was left alone, so the file lands in C:\VASTO and not in the folder that
    // saveDialog() sets.
    EXPECT_EQ(platform::pictures::loadPictureData(data.files().readAll("C:\\VASTO\\keys.ico")).kind,
              Picture::Kind::Icon);
}

TEST_F(ConverterIcons, EscapeLeavesTheDialogsAsTheirCancelButtonsDo) {
    Form2& w = startWith(quarters());
    desktop.onModal(u"Form22"_s, [&](forms::Form& f) {
        auto& s = static_cast<converter::Form22&>(f);
        // Red is picked first so that Escape has a choice to throw away; maskColor must still be 0
        // afterwards.
        user.mouseDown(s.Picture1, forms::mouse::Left, 30, 2);
        key(s, Qt::Key_Escape);
        // The selector is closed by Escape, while the save dialog below is merely hidden.
        EXPECT_TRUE(s.closed());
    });
    user.click(w.SSCommand11);
    EXPECT_EQ(app->maskColor, 0);
    EXPECT_TRUE(w.Picture2.picture().isNull());

    user.click(w.SSCommand3);
    desktop.onModal(u"Fsel"_s, [&](forms::Form& f) {
        key(f, Qt::Key_Escape);
        EXPECT_FALSE(f.visible());
        EXPECT_FALSE(f.closed()) << "hidden, as Cancel leaves it";
    });
    desktop.answer(forms::mb::Ok, "You cancelled the File location?\r\nTry again with new file name?");
    user.type(w.Text2, "x\r");
    // No folder was taken over from the dialog, so a cancelled save leaves no place behind.
    EXPECT_TRUE(app->saveFolder.isEmpty());
    EXPECT_EQ(desktop.modalForms(), QStringList({"Form22", "Fsel"}));
}

} // namespace
} // namespace programs_test
