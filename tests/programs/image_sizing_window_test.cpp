/*
 * Runs the installer's picture sizing window, Form4, through scripted use and checks where its
 * work ends up: in the window itself, in the saved VTI files and in the slot settings of the
 * store. open() writes the picture keys and the slot numbers first and then calls form4(), which
 * opens the window from them. The tests size the box with two scroll bars, give a name and a
 * title, and save with Command2, which checks its input before it writes. SSCommand1 goes on to
 * the next slot, Command1 to the label colours, and Command4 closes the window.
 */
#include "installer/assignment_window.h"
#include "installer/image_sizing_window.h"
#include "installer/label_colour_window.h"
#include "installer/main_window.h"
#include "platform/forms/accessibility.h"
#include "tests/programs/program_fixture.h"

#include <QtEndian>

namespace programs_test {
namespace {

namespace forms = platform::forms;
using installer::Form4;

// Red on the left half, blue on the right, so a stretched copy shows that all of it was taken.
QImage halves(int w, int h, QRgb left = qRgb(255, 0, 0), QRgb right = qRgb(0, 0, 255)) {
    // The split is at w / 2, rounded down: an odd width of 5 would give 2 columns of the left
    // colour and 3 of the right.
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, x < w / 2 ? left : right);
    return img;
}

// Width, height and bits per pixel from a BMP file's own header.
struct BmpHeader {
    // All zeros stands for no readable BMP. No real picture has that size, so a missing or broken
    // file cannot match an expected header.
    int width = 0, height = 0, bits = 0;
    bool operator==(const BmpHeader&) const = default;
};
BmpHeader headerOf(const QByteArray& b) {
    // 54 bytes are the 14 of the file header and the 40 of the info header that follows. Within
    // them the width is at 18 and the height at 22, as 32-bit numbers, and the bits per pixel at
    // 28 as a 16-bit one, low byte first. A shorter file is turned away before those places are
    // read.
    if (b.size() < 54 || !b.startsWith("BM")) return {};
    const auto* p = reinterpret_cast<const uchar*>(b.constData());
    return {qFromLittleEndian<qint32>(p + 18), qFromLittleEndian<qint32>(p + 22),
            qFromLittleEndian<quint16>(p + 28)};
}

const QString NotPrepared =
    "Instructions: Use the Horizontal and Vertical scroll bars to resize your picture.";
const QString Prepared =
    "Instructions: Since this image has already been resized and saved in the VASTO-TILE format";
const QString CaptionStart = "Processing your images for VASTO-TILE     Image:  ";

class ImageSizingTest : public InstallerTest {
protected:
    void SetUp() override {
        start();
        // PHOTO is larger than the 500 by 400 the bars reach and SMALL is smaller than the 173 the
        // box starts at, so both shrinking and enlarging are tried. Their colours differ, so a
        // saved file tells which source it came from.
        makeBitmap("C:\\PICS\\PHOTO.BMP", halves(640, 480));
        makeBitmap("C:\\PICS\\SMALL.BMP", halves(20, 10, qRgb(0, 255, 0), qRgb(255, 255, 0)));
    }

    // A normal installation of one slot per picture, opened on slot 1.
    Form4& open(const QStringList& pictures) {
        // Slots count from 1 and the list from 0: pictures[0] goes to Image1.
        for (int n = 1; n <= pictures.size(); ++n)
            setSlot(QString("Image%1").arg(n), pictures[n - 1]);
        // The count and the slot must be set before form4() is called. Tests that open the window
        // twice close it with Command4 in between, so that the next call loads it anew.
        app->slotCount = qint16(pictures.size());
        app->currentSlot = 1;
        return app->form4();
    }

    void size(Form4& f, int w, int h) {
        user.dragThumb(f.HScroll1, {w / 2, w});
        user.dragThumb(f.VScroll1, {h});
    }
    // Names and titles as the user does: each box ends with Enter.
    void nameAndTitle(Form4& f, const QString& name, const QString& title) {
        user.type(f.Text1, name + "\r");
        user.type(f.Text2, title + "\r");
    }
    static QSize box(const Form4& f) { return {f.Image1.width(), f.Image1.height()}; }
    QSize bars(const Form4& f) const { return {f.HScroll1.value(), f.VScroll1.value()}; }
    BmpHeader header(const QString& windowsPath) const {
        QFile file(data.hostPath(windowsPath));
        return file.open(QIODevice::ReadOnly) ? headerOf(file.readAll()) : BmpHeader{};
    }
};

TEST_F(ImageSizingTest, TheFirstPictureStartsAt173WhateverItsSize) {
    for (const char* picture : {"C:\\PICS\\PHOTO.BMP", "C:\\PICS\\SMALL.BMP"}) {
        Form4& f = open({picture});
        EXPECT_EQ(box(f), QSize(173, 173)) << picture;
        EXPECT_EQ(bars(f), QSize(173, 173));
        EXPECT_EQ(app->imageWidth, 173);
        EXPECT_EQ(app->imageHeight, 173);
        // The picture held keeps its source size, such as 640 by 480, and only the box around it
        // is 173 by 173.
        EXPECT_EQ(f.Image1.picture().image.size(), QImage(data.hostPath(picture)).size())
            << "the whole source";
        EXPECT_TRUE(f.visible());
        EXPECT_EQ(f.caption(), CaptionStart + "1");
        EXPECT_TRUE(f.Label4.visible());
        EXPECT_TRUE(f.Label4.caption().startsWith(NotPrepared));
        EXPECT_FALSE(f.Label9.visible());
        EXPECT_EQ(f.Command2.caption(), "Process Image");
        EXPECT_TRUE(f.Command2.enabled());
        EXPECT_FALSE(f.SSCommand1.enabled());
        EXPECT_FALSE(f.Command1.enabled());
        EXPECT_TRUE(f.HScroll1.hasFocus());
        EXPECT_EQ(f.HScroll1.max(), 500);
        EXPECT_EQ(f.VScroll1.max(), 400);
        user.click(f.Command4);
        EXPECT_FALSE(app->form4.loaded()) << "Return closes the window";
    }
    EXPECT_TRUE(desktop.boxes().empty());
}

// Two slots from the main window on: sized, named and titled, saved as bitmaps of exactly their sizes.
TEST_F(ImageSizingTest, TwoSlotsAreSizedNamedTitledAndSaved) {
    user.choose(app->form1().Combo1, "2");
    user.click(app->form1().Command2);
    installer::Form2& assign = app->form2();
    browserChooses("C:\\PICS\\PHOTO.BMP", 0);
    user.click(assign.Command1);
    browserChooses("C:\\GAMES", 1);
    user.click(assign.Command2);
    browserChooses("C:\\PICS\\SMALL.BMP", 0);
    user.click(assign.Command4);
    browserChooses("C:\\DOCS", 1);
    user.click(assign.Command3);
    user.click(assign.Command10);

    Form4& f = app->form4();
    size(f, 320, 200);
    EXPECT_EQ(box(f), QSize(320, 200));
    EXPECT_FALSE(f.Label4.visible()) << "moving a bar hides the instructions";
    user.type(f.Text1, "mypic\r");
    EXPECT_TRUE(f.Text2.hasFocus());
    user.type(f.Text2, "My Pictures\r");
    EXPECT_TRUE(f.Command2.hasFocus());
    user.pressKey(f.Command2, Qt::Key_Return, Qt::NoModifier, "\r");
    // Saving turns the typed mypic into the file's name, in capitals with the VTI ending. From
    // then on the box holds an extension, which a second save refuses.
    EXPECT_EQ(f.Text1.text(), "MYPIC.VTI");
    EXPECT_EQ(f.Command2.caption(), "Picture Saved");
    ASSERT_NE(platform::forms::announcer(f.qtWidget()), nullptr);
    EXPECT_EQ(platform::forms::announcer(f.qtWidget())->accessibleName(), "Picture Saved") << "heard too";
    EXPECT_TRUE(f.Command1.enabled());
    EXPECT_TRUE(f.SSCommand1.enabled());
    EXPECT_TRUE(f.SSCommand1.hasFocus());

    user.click(f.SSCommand1);
    EXPECT_EQ(f.caption(), CaptionStart + "2");
    EXPECT_EQ(box(f), QSize(320, 200)) << "the next picture starts at the last size";
    EXPECT_EQ(bars(f), QSize(320, 200));
    EXPECT_TRUE(f.Text1.text().isEmpty());
    EXPECT_TRUE(f.Text2.text().isEmpty());
    size(f, 120, 90);
    nameAndTitle(f, "Second", "Games and such");
    user.click(f.Command2);
    // Slot 2 is the last of the two, so there is no next image: SSCommand1 stays off, and Command2
    // is switched off with another caption than after slot 1.
    EXPECT_EQ(f.Command2.caption(), "FINISHED");
    EXPECT_FALSE(f.Command2.enabled());
    EXPECT_FALSE(f.SSCommand1.enabled());
    EXPECT_TRUE(f.Command1.enabled());
    EXPECT_TRUE(desktop.boxes().empty());

    EXPECT_EQ(header("C:\\VASTO\\MYPIC.VTI"), (BmpHeader{320, 200, 24}));
    EXPECT_EQ(header("C:\\VASTO\\SECOND.VTI"), (BmpHeader{120, 90, 24}));
    // The whole source, stretched: its left half on the left, its right half on the right.
    const QImage first = readBitmap("C:\\VASTO\\MYPIC.VTI");
    ASSERT_EQ(first.size(), QSize(320, 200));
    // Columns near the edges avoid any blending where the halves meet. Had the 640 wide source
    // been cut instead of stretched, its first 320 columns would all be red and column 317 could
    // not be blue.
    EXPECT_EQ(first.pixel(2, 100), qRgb(255, 0, 0));
    EXPECT_EQ(first.pixel(317, 100), qRgb(0, 0, 255));
    const QImage second = readBitmap("C:\\VASTO\\SECOND.VTI");
    ASSERT_EQ(second.size(), QSize(120, 90));
    EXPECT_EQ(second.pixel(2, 45), qRgb(0, 255, 0));
    EXPECT_EQ(second.pixel(117, 45), qRgb(255, 255, 0));

    // VH holds the height and HH the width, so a box of 320 by 200 gives VH1 200 and HH1 320.
    EXPECT_EQ(slot("VH1"), "200");
    EXPECT_EQ(slot("HH1"), "320");
    EXPECT_EQ(slot("Image1"), "C:\\VASTO\\MYPIC.VTI");
    EXPECT_EQ(slot("Tit1"), "My Pictures");
    EXPECT_EQ(slot("VH2"), "90");
    EXPECT_EQ(slot("HH2"), "120");
    EXPECT_EQ(slot("Image2"), "C:\\VASTO\\SECOND.VTI");
    EXPECT_EQ(slot("tit2"), "Games and such");
    EXPECT_EQ(slot("Oper1"), "C:\\GAMES") << "the targets stay as assigned";

    // Done leads on to the label colours; this window stays open behind them.
    user.click(f.Command1);
    EXPECT_TRUE(app->form8().visible());
    EXPECT_EQ(app->form8().Text1.text(), "My Pictures");
    EXPECT_TRUE(f.visible());
}

// One refused pair of name and title. nameAfter and titleAfter are what the boxes hold once the
// message is answered: a text that was refused is emptied, and the other is left as it was.
struct Refusal {
    const char* name;
    const char* title;
    const char* text; // the message's first line
    const char* boxTitle;
    int style;
    const char* nameAfter;
    const char* titleAfter;
};

TEST_F(ImageSizingTest, ProcessImageChecksTheNameThenTheTitleInOrder) {
    // The order of the checks shows where both entries are bad: with ab and x the title is too
    // short as well, yet the message is about the name. The title's length is judged only once the
    // name has passed, as with abc and xy.
    const Refusal cases[] = {
        {"", "A title", "Either the Image name of it's title", "Please fix..", 32, "", "A title"},
        {"abc", "", "Either the Image name of it's title", "Please fix..", 32, "abc", ""},
        {"ab", "x", "You must enter atleast three letters/numbers", "Try again..Please", 32, "", "x"},
        {"my.pic", "x", "You have entered an extension to your", "Try agin..Please", 16, "", "x"},
        {"a/b:c", "A title", "A file cannot have this name.", "Try again..Please", 48, "", "A title"},
        {"con", "A title", "A file cannot have this name.", "Try again..Please", 48, "", "A title"},
        {"abc", "xy", "You either didn't enter what folder/Program", "Try again..", 26, "abc", ""},
    };
    Form4& f = open({"C:\\PICS\\PHOTO.BMP"});
    for (const Refusal& c : cases) {
        // The texts are set directly, without the Enter that would run the name box's own check
        // for an existing file.
        f.Text1.setText(c.name);
        f.Text2.setText(c.title);
        desktop.answer(forms::mb::Ok);
        user.click(f.Command2);
        ASSERT_FALSE(desktop.boxes().empty());
        const harness::MsgBoxRecord& shown = desktop.boxes().back();
        EXPECT_EQ(shown.text.section("\r\n", 0, 0), c.text) << c.name << "/" << c.title;
        EXPECT_EQ(shown.title, c.boxTitle) << c.name;
        EXPECT_EQ(shown.style, c.style) << c.name;
        EXPECT_EQ(f.Text1.text(), c.nameAfter) << c.name;
        EXPECT_EQ(f.Text2.text(), c.titleAfter) << c.name;
    }
    EXPECT_EQ(desktop.boxes().size(), std::size(cases));
    EXPECT_EQ(desktop.boxes()[3].text, "You have entered an extension to your\r\nPicture.Please remove it "
                                       "and add\r\nNO EXTENSION to your name");
    EXPECT_EQ(desktop.boxes()[6].text, "You either didn't enter what folder/Program\r\nor text name you want "
                                       "to appear under\r\nyour icon. Try "
                                       "again..");
    EXPECT_EQ(f.Command2.caption(), "Process Image");
    EXPECT_TRUE(data.files().listFiles("C:\\VASTO", "*.VTI").isEmpty());
    // Z is what slot() gives for a key that has not been written, so it shows here that no refusal
    // saved a title.
    EXPECT_EQ(slot("Tit1"), "Z");
}

TEST_F(ImageSizingTest, AnImageOfNoWidthIsNotSaved) {
    Form4& f = open({"C:\\PICS\\PHOTO.BMP"});
    // The bar goes down to 0, so a width of nothing can be reached by dragging. Such a box cannot
    // become a bitmap: the save is refused before the file or the size key is written, and the
    // name stays for another try.
    user.dragThumb(f.HScroll1, {40, 0});
    EXPECT_EQ(f.Image1.width(), 0);
    f.Text1.setText("flat");
    f.Text2.setText("Flat one");
    desktop.answer(forms::mb::Ok,
                   "Your image has no width or no height.\r\nGive it a size with the scroll bars");
    user.click(f.Command2);
    EXPECT_EQ(f.Text1.text(), "flat");
    EXPECT_FALSE(data.files().fileExists("C:\\VASTO\\FLAT.VTI"));
    EXPECT_EQ(slot("VH1"), "Z");
}

TEST_F(ImageSizingTest, TheTitleTakesSeventeenCharactersAndNoEighteenth) {
    Form4& f = open({"C:\\PICS\\PHOTO.BMP"});
    nameAndTitle(f, "long", "Seventeen letters and more");
    // Seventeen letters is 9 + 1 + 7 = 17 characters, so the space after it is the first one
    // turned away.
    EXPECT_EQ(f.Text2.text(), "Seventeen letters");
    user.click(f.Command2);
    EXPECT_TRUE(desktop.boxes().empty());
    EXPECT_EQ(slot("Tit1"), "Seventeen letters");
}

TEST_F(ImageSizingTest, ASecondProcessImageIsRefusedByTheExtensionCheck) {
    // Two slots are needed: on the last slot a save switches Command2 off, and it could not be
    // clicked a second time.
    makeBitmap("C:\\PICS\\TWO.BMP", halves(8, 8));
    Form4& f = open({"C:\\PICS\\PHOTO.BMP", "C:\\PICS\\TWO.BMP"});
    nameAndTitle(f, "first", "One");
    user.click(f.Command2);
    // The ending added by the first save is what the second one trips over, just as a typed my.pic
    // would be refused. The box is emptied, but what slot 1 saved stays.
    ASSERT_EQ(f.Text1.text(), "FIRST.VTI");
    desktop.answer(forms::mb::Ok);
    user.click(f.Command2);
    ASSERT_EQ(desktop.boxes().size(), 1u);
    EXPECT_EQ(desktop.boxes()[0].title, "Try agin..Please");
    EXPECT_TRUE(f.Text1.text().isEmpty());
    EXPECT_TRUE(f.Text1.hasFocus());
    EXPECT_EQ(slot("Image1"), "C:\\VASTO\\FIRST.VTI");
}

TEST_F(ImageSizingTest, EnterWithAnExistingNameEmptiesTheBoxButProcessImageOverwrites) {
    // The file's name is in mixed case and the typed one in capitals, so the match has to ignore
    // case.
    makeFile("C:\\VASTO\\Taken.vti", "an old image");
    Form4& f = open({"C:\\PICS\\PHOTO.BMP"});
    desktop.answer(forms::mb::Ok,
                   "A file with this name already exists?\r\nPlease pick another name for your Image");
    user.type(f.Text1, "TAKEN\r");
    ASSERT_EQ(desktop.boxes().size(), 1u);
    EXPECT_EQ(desktop.boxes()[0].title, "Another name Please...?");
    EXPECT_EQ(desktop.boxes()[0].style, 32);
    EXPECT_TRUE(f.Text1.text().isEmpty());
    EXPECT_FALSE(f.Text2.hasFocus());

    // Typed without Enter this time, so the check for an existing file does not run. The header
    // then proves that the old text was replaced by a real bitmap of the box's size.
    user.type(f.Text1, "taken");
    user.type(f.Text2, "Over it\r");
    user.click(f.Command2);
    EXPECT_EQ(desktop.boxes().size(), 1u);
    EXPECT_EQ(header("C:\\VASTO\\TAKEN.VTI"), (BmpHeader{173, 173, 24}));
}

TEST_F(ImageSizingTest, APreparedPictureOpensWithItsNameTheNoticeAndNextImageOrDone) {
    makeBitmap("C:\\VASTO\\SUNSET.VTI", halves(90, 60));
    makeBitmap("C:\\VASTO\\House.vti", halves(50, 40));
    // Only slot 1 has a title in the store, so slot 2 must open with an empty title box rather
    // than with the one left from slot 1.
    setSlot("TiT1", "Evening sky");
    Form4& f = open({"C:\\VASTO\\SUNSET.VTI", "C:\\VASTO\\House.vti"});
    EXPECT_EQ(f.Text1.text(), "SUNSET");
    EXPECT_EQ(f.Text2.text(), "Evening sky");
    EXPECT_TRUE(f.Label9.visible());
    EXPECT_EQ(f.Label9.caption(),
              "This has already been sized and saved in VASTO-TILE's format. If there are no "
              "changes, just select the\"NEXT IMAGE\" button");
    EXPECT_TRUE(f.Label4.caption().startsWith(Prepared));
    EXPECT_TRUE(f.SSCommand1.enabled());
    EXPECT_FALSE(f.Command1.enabled());

    // Nothing changed: on to the next slot without saving.
    user.click(f.SSCommand1);
    // The name is taken from the file without its ending and in capitals, so House.vti becomes
    // HOUSE. As this is the last slot, the notice now points to Done, and Done and Next Image swap
    // their states.
    EXPECT_EQ(f.Text1.text(), "HOUSE");
    EXPECT_TRUE(f.Text2.text().isEmpty());
    EXPECT_TRUE(f.Label9.visible());
    EXPECT_TRUE(f.Label9.caption().endsWith("select the\"DONE\" button"));
    EXPECT_TRUE(f.Command1.enabled());
    EXPECT_FALSE(f.SSCommand1.enabled());
    EXPECT_EQ(slot("Image1"), "C:\\VASTO\\SUNSET.VTI");
}

// The size keys are kept only when a prepared picture is saved again at the size it opened with, and
// the bars did not move in between: never on the window's first opening, where they move from 0.
TEST_F(ImageSizingTest, APreparedPictureKeepsItsSizeKeysUnlessABarMoved) {
    makeBitmap("C:\\VASTO\\ONE.VTI", halves(90, 60));
    makeBitmap("C:\\VASTO\\TWO.VTI", halves(90, 60));
    makeBitmap("C:\\VASTO\\THREE.VTI", halves(90, 60));
    // 77 is a value no bar is set to in this test, so finding it later proves the keys were left
    // alone.
    for (const char* key : {"VH2", "HH2"})
        setSlot(key, "77");
    Form4& f = open({"C:\\VASTO\\ONE.VTI", "C:\\VASTO\\TWO.VTI", "C:\\VASTO\\THREE.VTI"});
    // The name box holds the prepared image's name already.
    user.type(f.Text2, "First\r");
    user.click(f.Command2);
    EXPECT_EQ(slot("Image1"), "C:\\VASTO\\ONE.VTI");
    // The opening moved the bars from 0 to 173, which counts as a move, so slot 1 gets 173 for
    // both keys and not the 90 by 60 of its image.
    EXPECT_EQ(slot("VH1"), "173");
    EXPECT_EQ(slot("HH1"), "173");

    user.click(f.SSCommand1);
    user.type(f.Text2, "Second\r");
    user.click(f.Command2);
    // The bars already stood at 173 when slot 2 opened, so nothing moved. The save writes title
    // and picture but leaves both 77s.
    EXPECT_EQ(slot("VH2"), "77");
    EXPECT_EQ(slot("HH2"), "77");
    EXPECT_EQ(slot("Tit2"), "Second");
    EXPECT_EQ(slot("Image2"), "C:\\VASTO\\TWO.VTI");

    user.click(f.SSCommand1);
    EXPECT_TRUE(f.Label9.visible());
    user.dragThumb(f.VScroll1, {150});
    EXPECT_FALSE(f.Label9.visible()) << "a moved bar hides the notice";
    user.type(f.Text2, "Third\r");
    user.click(f.Command2);
    // Only the vertical bar was dragged, yet both keys are written: 150 for the height and the
    // unchanged 173 for the width.
    EXPECT_EQ(slot("VH3"), "150");
    EXPECT_EQ(slot("HH3"), "173");
    EXPECT_TRUE(desktop.boxes().empty());
}

TEST_F(ImageSizingTest, ResetImageReturnsToTheSizeTheSlotStartedWith) {
    makeBitmap("C:\\PICS\\TWO.BMP", halves(8, 8));
    Form4& f = open({"C:\\PICS\\PHOTO.BMP", "C:\\PICS\\TWO.BMP"});
    size(f, 320, 200);
    user.click(f.Command3);
    EXPECT_EQ(box(f), QSize(173, 173));
    EXPECT_EQ(bars(f), QSize(173, 173));
    EXPECT_EQ(app->imageWidth, 173);
    EXPECT_TRUE(f.Label4.visible());

    size(f, 320, 200);
    nameAndTitle(f, "first", "One");
    user.click(f.Command2);
    user.click(f.SSCommand1);
    size(f, 60, 50);
    user.click(f.Command3);
    // Slot 2 opened at 320 by 200, the size slot 1 was saved with, so its reset leads back there
    // and not to 173.
    EXPECT_EQ(box(f), QSize(320, 200));
    EXPECT_EQ(bars(f), QSize(320, 200));
}

TEST_F(ImageSizingTest, TheBarsWorkByKeyboard) {
    Form4& f = open({"C:\\PICS\\PHOTO.BMP"});
    // An arrow key gives the box the value the bar held before the key moved it.
    user.pressKey(f.HScroll1, Qt::Key_Right);
    EXPECT_EQ(f.HScroll1.value(), 174);
    EXPECT_EQ(box(f), QSize(173, 173));
    user.pressKey(f.HScroll1, Qt::Key_Right);
    EXPECT_EQ(f.HScroll1.value(), 175);
    EXPECT_EQ(box(f), QSize(174, 173));
    EXPECT_EQ(app->imageWidth, 174);
    // The box lags one key behind the bar. Bar and box go 174/173, then 175/174, and Left takes
    // the bar back to 174 while the box gets 175, the value held before.
    user.pressKey(f.HScroll1, Qt::Key_Left);
    EXPECT_EQ(box(f), QSize(175, 173));
    EXPECT_FALSE(f.Label4.visible());

    // Up and Down on the horizontal bar go to the vertical one, and back with Left or Right.
    user.pressKey(f.HScroll1, Qt::Key_Down);
    EXPECT_TRUE(f.VScroll1.hasFocus());
    EXPECT_EQ(f.HScroll1.value(), 174);
    user.pressKey(f.VScroll1, Qt::Key_Down);
    user.pressKey(f.VScroll1, Qt::Key_Down);
    EXPECT_EQ(f.VScroll1.value(), 175);
    EXPECT_EQ(box(f), QSize(175, 174));
    EXPECT_EQ(app->imageHeight, 174);
    user.pressKey(f.VScroll1, Qt::Key_Right);
    EXPECT_TRUE(f.HScroll1.hasFocus());
    EXPECT_EQ(f.VScroll1.value(), 175);

    // A value set without the thumb or the keys moves the bar but not the box.
    f.HScroll1.setValue(300);
    EXPECT_EQ(box(f), QSize(175, 174));
    EXPECT_EQ(app->imageWidth, 175);

    // Enter on a bar goes to the name box.
    user.pressKey(f.VScroll1, Qt::Key_Return, Qt::NoModifier, "\r");
    EXPECT_TRUE(f.Text1.hasFocus());
}

// Page Up and Page Down move a bar by a tenth of its range, the box with it, and stop at the ends.
TEST_F(ImageSizingTest, ThePageKeysMoveABarAndTheBoxByATenthOfTheRange) {
    // The ranges are 500 and 400, so a page is 50 across and 40 down: 173, 223, 273 and back to
    // 223, then 173, 213 and 173. Unlike with the arrow keys, the box takes the new value at once.
    Form4& f = open({"C:\\PICS\\PHOTO.BMP"});
    ASSERT_EQ(box(f), QSize(173, 173));
    const struct {
        forms::ScrollBar* bar;
        Qt::Key key;
        QSize box;
    } pages[] = {
        {&f.HScroll1, Qt::Key_PageDown, {223, 173}}, {&f.HScroll1, Qt::Key_PageDown, {273, 173}},
        {&f.HScroll1, Qt::Key_PageUp, {223, 173}},   {&f.VScroll1, Qt::Key_PageDown, {223, 213}},
        {&f.VScroll1, Qt::Key_PageUp, {223, 173}},
    };
    for (const auto& p : pages) {
        user.pressKey(*p.bar, p.key);
        EXPECT_EQ(box(f), p.box) << p.bar->name().toStdString() << " " << p.key;
        EXPECT_EQ(p.bar->value(), p.bar == &f.HScroll1 ? p.box.width() : p.box.height());
    }
    EXPECT_EQ(app->imageWidth, 223);
    EXPECT_EQ(app->imageHeight, 173);
    // From 390 a page of 40 would reach 430, so the bar stops at 400. Below, 20 less 50 stops at
    // 0.
    f.VScroll1.setValue(390);
    user.pressKey(f.VScroll1, Qt::Key_PageDown);
    EXPECT_EQ(f.VScroll1.value(), 400);
    EXPECT_EQ(box(f).height(), 400) << "no further than the end";
    f.HScroll1.setValue(20);
    user.pressKey(f.HScroll1, Qt::Key_PageUp);
    EXPECT_EQ(f.HScroll1.value(), 0);
    EXPECT_EQ(box(f).width(), 0) << "no further than the start";
}

// The keyboard's way to the paste: the preview is a Tab stop, and Space or Enter on it is a click.
TEST_F(ImageSizingTest, SpaceOrEnterOnThePreviewPastesAsAClickDoes) {
    Form4& f = open({"C:\\PICS\\PHOTO.BMP"});
    ASSERT_TRUE(f.Image1.tabStop());
    // 30 by 20 and later 12 by 10 differ from the photo and from each other, so each size proves
    // that its own key press pasted. The message about missing names comes because a paste goes
    // straight on to Process Image.
    desktop.clipboardSetImage(halves(30, 20, qRgb(255, 255, 255), qRgb(0, 0, 0)));
    desktop.answer(forms::mb::Ok,
                   "Either the Image name of it's title\r\nare missing. Please enter and return");
    f.Image1.setFocus();
    user.pressKey(f, Qt::Key_Space, Qt::NoModifier, u" "_s);
    EXPECT_EQ(f.Image1.picture().image.size(), QSize(30, 20));
    desktop.clipboardSetImage(halves(12, 10, qRgb(0, 0, 0), qRgb(255, 255, 255)));
    desktop.answer(forms::mb::Ok,
                   "Either the Image name of it's title\r\nare missing. Please enter and return");
    user.pressKey(f, Qt::Key_Return, Qt::NoModifier, u"\r"_s);
    EXPECT_EQ(f.Image1.picture().image.size(), QSize(12, 10));
}

TEST_F(ImageSizingTest, APasteTakesTheClipboardBitmapAndProcessesIt) {
    Form4& f = open({"C:\\PICS\\PHOTO.BMP"});
    desktop.answer(forms::mb::Ok, "Clipboard DOES NOT contain an Image");
    user.click(f.Image1);
    EXPECT_EQ(desktop.boxes().back().title, "NOTICE");
    EXPECT_EQ(desktop.boxes().back().style, 48);

    desktop.clipboardSetImage(halves(30, 20, qRgb(255, 255, 255), qRgb(0, 0, 0)));
    desktop.answer(forms::mb::Ok,
                   "Either the Image name of it's title\r\nare missing. Please enter and return");
    user.click(f.Image1);
    EXPECT_EQ(f.Image1.picture().image.size(), QSize(30, 20)) << "the pasted picture stays";
    EXPECT_EQ(box(f), QSize(173, 173)) << "the box keeps its size";

    // With a name and a title in place the same click pastes again and saves, without Command2
    // being pressed.
    f.Text1.setText("pasted");
    f.Text2.setText("From the clipboard");
    user.click(f.Image1);
    const QImage saved = readBitmap("C:\\VASTO\\PASTED.VTI");
    ASSERT_EQ(saved.size(), QSize(173, 173));
    EXPECT_EQ(saved.pixel(2, 80), qRgb(255, 255, 255));
    EXPECT_EQ(saved.pixel(170, 80), qRgb(0, 0, 0));
    EXPECT_EQ(slot("Image1"), "C:\\VASTO\\PASTED.VTI");
    EXPECT_EQ(desktop.boxes().size(), 2u);
}

TEST_F(ImageSizingTest, AMissingPictureKeyEndsTheInstaller) {
    // One slot is said to be in play but no Image1 key is written. The result of form4() is
    // dropped, because the program ends during the call and no window is left to test.
    app->slotCount = 1;
    app->currentSlot = 1;
    desktop.answer(forms::mb::Ok,
                   "There is something wrong with this program?\r\nSelect \"Delete all Settings\"in "
                   "first form's menu\r\nand start again.");
    desktop.dispatch([this] { app->form4(); });
    EXPECT_EQ(desktop.boxes().back().title, "I am Closing");
    EXPECT_EQ(desktop.boxes().back().style, 16);
    EXPECT_TRUE(desktop.ended());
    EXPECT_TRUE(desktop.forms().empty());
}

// Slot 1 of a normal installation goes on with an empty box; elsewhere the user is told. Either way
// nothing is saved without a picture.
TEST_F(ImageSizingTest, APictureThatCannotBeLoadedLeavesTheBoxEmpty) {
    makeFile("C:\\PICS\\BROKEN.BMP", "not a picture");
    Form4& first = open({"C:\\PICS\\BROKEN.BMP"});
    EXPECT_TRUE(desktop.boxes().empty());
    EXPECT_TRUE(first.Image1.picture().isNull());
    EXPECT_EQ(box(first), QSize(173, 173));
    EXPECT_EQ(bars(first), QSize(173, 173));
    nameAndTitle(first, "empty", "Nothing");
    desktop.answer(forms::mb::Ok,
                   "There is no picture to save.\r\nClick the picture box to paste one from the "
                   "clipboard");
    user.click(first.Command2);
    EXPECT_FALSE(data.files().fileExists("C:\\VASTO\\EMPTY.VTI"));
    EXPECT_EQ(slot("Image1"), "C:\\PICS\\BROKEN.BMP");
    user.click(first.Command4);

    // GONE.BMP is not created. Slot 1 has a good picture this time, so the failure comes in slot
    // 2, where the user is told, and slot 1's photo must not stay in the box to be saved under
    // slot 2's name.
    Form4& f = open({"C:\\PICS\\PHOTO.BMP", "C:\\PICS\\GONE.BMP"});
    nameAndTitle(f, "first", "One");
    user.click(f.Command2);
    desktop.answer(forms::mb::Ok, "This picture cannot be used:\r\nC:\\PICS\\GONE.BMP\r\nFile not found");
    user.click(f.SSCommand1);
    EXPECT_EQ(f.caption(), CaptionStart + "2");
    EXPECT_TRUE(f.Image1.picture().isNull()) << "nothing of slot 1's picture is left";
    nameAndTitle(f, "second", "Two");
    desktop.answer(forms::mb::Ok);
    user.click(f.Command2);
    EXPECT_EQ(slot("Image2"), "C:\\PICS\\GONE.BMP");
    user.click(f.Command4);
    EXPECT_FALSE(app->form4.loaded());
    EXPECT_EQ(desktop.boxes().size(), 3u);
}

TEST_F(ImageSizingTest, ASaveThatFailsChangesNothing) {
    QDir().mkpath(data.hostPath("C:\\VASTO\\MYPIC.VTI")); // a folder where the file would go
    Form4& f = open({"C:\\PICS\\PHOTO.BMP"});
    nameAndTitle(f, "mypic", "Mine");
    desktop.answer(forms::mb::Ok);
    user.click(f.Command2);
    ASSERT_EQ(desktop.boxes().size(), 1u);
    EXPECT_TRUE(
        desktop.boxes()[0].text.startsWith("Your image could not be saved as\r\nC:\\VASTO\\MYPIC.VTI\r\n"));
    // The name keeps its typed form and the keys still hold what they held before, so the user can
    // try again or pick another name with nothing half done.
    EXPECT_EQ(f.Text1.text(), "mypic");
    EXPECT_EQ(f.Command2.caption(), "Process Image");
    EXPECT_FALSE(f.Command1.enabled());
    EXPECT_EQ(slot("Image1"), "C:\\PICS\\PHOTO.BMP");
    EXPECT_EQ(slot("VH1"), "Z");
    EXPECT_EQ(slot("Tit1"), "Z");
    EXPECT_TRUE(QFileInfo(data.hostPath("C:\\VASTO\\MYPIC.VTI")).isDir());
}

// The slot a slot value names, as the sizing, colour and placement windows read it.
TEST(SlotOf, NamesSlotsOneToFourByNumberOrSingleSlotCode) {
    // 0 means that the value names no slot. The values that give it lie around the two ranges: 0,
    // 5 and 9 beside the numbers, 11 between two codes, and -10 and 50 outside the codes.
    const struct {
        int value, slot;
    } cases[] = {{1, 1}, {4, 4}, {10, 1}, {20, 2}, {30, 3}, {40, 4},
                 {0, 0}, {5, 0}, {9, 0},  {11, 0}, {50, 0}, {-10, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(installer::slotOf(c.value), c.slot) << c.value;
}

QString notProcessed(int n) {
    return QString("VASTO-TILE number %1 has not been processed yet.\r\nGive its picture a name and a title "
                   "and select \"Process Image\";\r\nthen select \"Done\".")
        .arg(n);
}

// Done, enabled as soon as one slot is saved, leads on only once every slot in play has its prepared
// image and its title: a slot not yet processed is named, and the user stays in the installation.
TEST_F(ImageSizingTest, DoneWithASlotNotYetProcessedNamesItAndStays) {
    Form4& f = open({"C:\\PICS\\PHOTO.BMP", "C:\\PICS\\SMALL.BMP"});
    nameAndTitle(f, "first", "Lake View");
    user.click(f.Command2);
    ASSERT_TRUE(f.Command1.enabled()) << "Done beside Next Image";
    desktop.answer(forms::mb::Ok, notProcessed(2));
    user.click(f.Command1);
    ASSERT_EQ(desktop.boxes().size(), 1u);
    EXPECT_EQ(desktop.boxes()[0].style, forms::mb::Exclamation);
    EXPECT_EQ(desktop.boxes()[0].title, "Not done yet");
    EXPECT_FALSE(app->form8.loaded());
    EXPECT_FALSE(desktop.ended());
    EXPECT_TRUE(f.visible());
    EXPECT_TRUE(f.SSCommand1.enabled()) << "Next Image still leads to slot 2";

    user.click(f.SSCommand1);
    nameAndTitle(f, "second", "Documents");
    user.click(f.Command2);
    user.click(f.Command1);
    EXPECT_TRUE(app->form8().visible());
    EXPECT_EQ(desktop.boxes().size(), 1u);
}

// A prepared image opened in a slot counts as processed once its keys are written: with its title
// kept from before at once, without one once Process Image has saved it. A prepared image that is
// gone counts as not processed.
TEST_F(ImageSizingTest, APreparedImageCountsOnceItsKeysAreWritten) {
    makeBitmap("C:\\VASTO\\SUNSET.VTI", halves(90, 60));
    struct Case {
        const char* what;
        QString title;    // Tit1 before the opening; empty: none
        bool process;     // Process Image before Done
        bool removeImage; // the prepared image deleted before Done
        bool leadsOn;
    };
    const Case cases[] = {
        {"from Prepare Images, no title", "", false, false, false},
        {"titled and processed", "", true, false, true},
        {"installed before, with its title", "Evening sky", false, false, true},
        {"its file gone", "Evening sky", false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one store, and processing writes slot keys, so each round begins by
        // deleting them.
        store.deleteSection(installer::SlotApp, installer::SlotSection);
        if (!c.title.isEmpty()) setSlot("Tit1", c.title);
        harness::ScriptedDesktop fresh{u"VastoInstall"_s};
        installer::Installer run(fresh, data.files(), store, links);
        setSlot("Image1", "C:\\VASTO\\SUNSET.VTI");
        run.slotCount = 1;
        run.currentSlot = 1;
        Form4& f = run.form4();
        ASSERT_TRUE(f.Command1.enabled()) << "the window advises Done";
        if (c.process) {
            user.type(f.Text2, "Evening sky\r");
            user.click(f.Command2);
        }
        // Deleted while the window still shows it, so Done can only notice by looking for the file
        // and not at what the window holds.
        if (c.removeImage) data.files().removeFile("C:\\VASTO\\SUNSET.VTI");
        if (!c.leadsOn) fresh.answer(forms::mb::Ok, notProcessed(1));
        user.click(f.Command1);
        EXPECT_EQ(run.form8.loaded(), c.leadsOn);
        EXPECT_EQ(fresh.boxes().size(), c.leadsOn ? 0u : 1u);
        if (c.removeImage) makeBitmap("C:\\VASTO\\SUNSET.VTI", halves(90, 60));
    }
}

// Single-slot mode works on its slot alone; the slot codes 10 .. 40 name slots 1 .. 4.
TEST_F(ImageSizingTest, SingleSlotModeWorksOnItsSlotAlone) {
    for (const int current : {2, 20}) {
        // Written anew in each round, because Process Image replaces it with the saved VTI;
        // otherwise the second round would open a prepared image.
        setSlot("Image2", "C:\\PICS\\PHOTO.BMP");
        setSlot("TiT2", "Old title");
        app->singleSlot = 2;
        app->singleSlotCode = 20;
        app->slotCount = 2;
        // Given once as the slot number and once as its code: both 2 and 20 must end as 2 in
        // currentSlot.
        app->currentSlot = qint16(current);
        Form4& f = app->form4();
        EXPECT_EQ(app->currentSlot, 2) << current;
        EXPECT_EQ(f.caption(), CaptionStart + "2");
        EXPECT_EQ(f.Text2.text(), "Old title");
        // The empty title types only Enter, which leaves Old title in the box, so the save passes
        // the title check.
        nameAndTitle(f, QString("single%1").arg(current), "");
        user.click(f.Command2);
        EXPECT_TRUE(f.Command1.hasFocus());
        EXPECT_FALSE(f.SSCommand1.enabled());
        EXPECT_EQ(f.Command2.caption(), "Picture Saved");
        EXPECT_EQ(slot("Image2"), QString("C:\\VASTO\\SINGLE%1.VTI").arg(current));
        EXPECT_EQ(slot("Image1"), "Z");
        user.click(f.Command4);
    }
    EXPECT_TRUE(desktop.boxes().empty());
}

} // namespace
} // namespace programs_test
