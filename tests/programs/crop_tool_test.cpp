/*
 * Drives the crop tool through simulated mouse, keyboard and list input, then checks the cut
 * image, the controls shown and the state left in `app`. Most tests paste a generated picture with
 * openWith, drag a rectangle and compare Picture3's image with the same copy() of the source; as
 * every pixel of patterned() has its own colour, a cut that is one pixel off fails. Answers to
 * message boxes and handlers for modal windows are queued on `desktop` before the action that
 * raises them. The suites for selection, picture area and file length test the last accepted value
 * and the first one past it.
 */
#include "converter/chopped_image.h"
#include "converter/crop_tool.h"
#include "tests/programs/converter_tools_fixture.h"
#include "tests/programs/todays_pictures.h"

#include <QMouseEvent>

namespace programs_test {
namespace {

using converter::Form1;
using converter::Form5;

const QString NoPicture =
    "You must input an image to use CHOP\r\nEither from the System Clipboard\r\nor the file "
    "selector";
const QString TooLarge = "You have selected too large\r\nan area...\r\nTry selecting a smaller area";
const QString ReturnQuestion =
    "Do you wish to put your chopped\r\nimage on the System Clipboard?\r\nBefore exiting "
    "to main Program?";

// The tool belongs to `app` and is handed out by reference, so tests go on reading it, closed()
// included, after a click has closed it.
class CropToolTest : public ToolsTest {
protected:
    // The tool as "CHOP" opens it, without waiting here so that the test can act in it.
    Form1& open() {
        // What the tool reads while opening, such as app->pictureFolder and app->pasteIntoChop,
        // has to be set before this call.
        Form1& tool = app->form1();
        desktop.show(tool);
        return tool;
    }
    // The tool with the picture pasted from the clipboard.
    Form1& openWith(const QImage& picture) {
        // The picture must be on the clipboard before the paste button is clicked. It is still
        // there afterwards, so a test that looks at the clipboard later either expects this
        // picture or first puts another one there.
        desktop.clipboardSetImage(picture);
        Form1& tool = open();
        user.click(tool.SSCommand4);
        return tool;
    }
    // The result as it goes to the clipboard.
    static QImage result(const Form1& tool) { return tool.Picture3.image(); }
    // True when all eight controls are visible, so EXPECT_FALSE on it proves no more than that at
    // least one of them is hidden.
    static bool fileGroupShown(const Form1& tool) {
        const std::initializer_list<const forms::Control*> group = {&tool.Label6, &tool.Text2, &tool.File1,
                                                                    &tool.Label5, &tool.Text1, &tool.Dir2,
                                                                    &tool.Combo2, &tool.Drive2};
        return std::all_of(group.begin(), group.end(), [](const forms::Control* c) { return c->visible(); });
    }
};

TEST_F(CropToolTest, OpensEmptyWithItsListsAndSquareSizes) {
    Form1& tool = open();
    EXPECT_EQ(tool.caption(), "Tobrin's Hack and Chop Shop");
    EXPECT_FALSE(tool.minButton());
    EXPECT_FALSE(tool.maxButton());
    // The list is compared in order: the nine types of the tool itself, then those of
    // TodaysPictureTypes.
    EXPECT_EQ(tool.Combo2.items(),
              QStringList({"BitMap Files (*.BMP)", "Icon Files (*.ICO)", "MetaFiles (*.WMF)",
                           "DIB files (*.DIB)", "GIF Files (*.GIF)", "RLE Files (*.RLE)", "JIF Files (*.JIF)",
                           "JPG Files (*.JPG)", "All Files (*.*)"}) +
                  TodaysPictureTypes);
    EXPECT_EQ(tool.File1.pattern(), "*.BMP");
    // "0" stands for a freely dragged rectangle; each other entry is the side of a square cut from
    // the point of the press.
    EXPECT_EQ(tool.Combo1.items(), QStringList({"0", "32", "64", "96", "128", "160", "192"}));
    EXPECT_EQ(tool.Combo1.text(), "0");
    EXPECT_TRUE(fileGroupShown(tool));
    EXPECT_TRUE(tool.SSCommand4.visible());
    EXPECT_FALSE(tool.SSCommand1.visible());
    // Hidden and disabled are checked apart because they end at different times: a paste shows the
    // button, the first selection enables it.
    EXPECT_FALSE(tool.SSCommand1.enabled());
    EXPECT_TRUE(tool.Label4.visible());
    EXPECT_FALSE(tool.Picture3.visible());
    // The size of the empty picture box, which Reset has to bring back after a picture has resized
    // it.
    EXPECT_EQ(tool.Picture1.width(), 254);
    EXPECT_EQ(tool.Picture1.height(), 222);
    EXPECT_EQ(tool.Dir2.path(), "C:\\VASTO");
    EXPECT_EQ(app->imageLoaded, 0);
    EXPECT_TRUE(desktop.boxes().empty());
}

struct FolderCase {
    // Becomes the last part of the test's name, so it must be unique within the suite and made of
    // letters, digits or underscores.
    const char* name;
    const char* remembered;
    const char* opened;
};

class RememberedFolder : public CropToolTest, public ::testing::WithParamInterface<FolderCase> {};

// The main window's remembered picture folder; one that is gone leaves the list where it starts.
TEST_P(RememberedFolder, OpensInTheFolderList) {
    // C:\PICS is made on the host and C:\GONE is not, which is the whole difference between the
    // "kept" and "gone" cases. The "none" case remembers "0", which must not be taken for a folder
    // either.
    QDir().mkpath(data.hostPath("C:\\PICS"));
    app->pictureFolder = GetParam().remembered;
    Form1& tool = open();
    EXPECT_EQ(tool.Dir2.path(), GetParam().opened);
    EXPECT_EQ(tool.File1.path(), GetParam().opened);
    EXPECT_TRUE(desktop.boxes().empty());
}

// The empty first argument gives the suite no prefix; the lambda names each test after its case
// instead of its index.
INSTANTIATE_TEST_SUITE_P(, RememberedFolder,
                         ::testing::Values(FolderCase{"kept", "C:\\PICS", "C:\\PICS"},
                                           FolderCase{"gone", "C:\\GONE", "C:\\VASTO"},
                                           FolderCase{"none", "0", "C:\\VASTO"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CropToolTest, PastesAtOnceWhenTheMainWindowAsks) {
    desktop.clipboardSetImage(patterned(40, 30));
    app->pasteIntoChop = 1;
    Form1& tool = open();
    // The request works once: opening the tool takes it and sets it back to 0.
    EXPECT_EQ(app->pasteIntoChop, 0);
    EXPECT_EQ(app->imageLoaded, 1);
    // QImage's == is false for images of different formats even when their colours agree, so the
    // tool's picture is brought to the format of patterned() first.
    EXPECT_EQ(tool.Picture1.picture().image.convertToFormat(QImage::Format_RGB32), patterned(40, 30));
    EXPECT_EQ(tool.Picture1.width(), 44) << "the picture with its border";
    EXPECT_FALSE(fileGroupShown(tool));
    EXPECT_FALSE(tool.SSCommand4.visible());
    EXPECT_FALSE(tool.Label4.visible());
    EXPECT_TRUE(tool.SSCommand1.visible());
    EXPECT_FALSE(tool.SSCommand1.enabled()) << "enabled by the first selection";
}

TEST_F(CropToolTest, WithoutAPictureThePasteAndThePressAreTold) {
    Form1& tool = open();
    // Two separate refusals follow: pasting with no image on the clipboard, then pressing on the
    // empty picture box. Each has its own text and title, and neither may change what the tool
    // shows.
    desktop.answer(forms::mb::Ok, NoImage);
    user.click(tool.SSCommand4);
    EXPECT_EQ(desktop.boxes().back().style, 48);
    EXPECT_EQ(desktop.boxes().back().title, "NOTICE");
    EXPECT_TRUE(tool.SSCommand4.visible());
    EXPECT_EQ(app->imageLoaded, 0);

    desktop.answer(forms::mb::Ok, NoPicture);
    press(tool.Picture1, 10, 10);
    release(tool.Picture1, 10, 10);
    EXPECT_EQ(desktop.boxes().back().style, 0);
    EXPECT_EQ(desktop.boxes().back().title, "Picsmith");
    EXPECT_TRUE(fileGroupShown(tool));
    EXPECT_FALSE(tool.Picture3.visible());
}

TEST_F(CropToolTest, ADraggedRectangleIsCutOutPixelForPixel) {
    const QImage picture = patterned(200, 150);
    Form1& tool = openWith(picture);
    drag(tool.Picture1, 15, 25, 85, 65);
    // The far corner is not part of the cut: 85 - 15 = 70 wide and 65 - 25 = 40 high.
    EXPECT_EQ(result(tool), picture.copy(15, 25, 70, 40));
    EXPECT_TRUE(tool.Picture3.visible()) << "beside a small picture";
    EXPECT_EQ(app->chopPending, 1);
    EXPECT_TRUE(tool.SSCommand1.visible());
    EXPECT_TRUE(tool.SSCommand1.enabled());
    EXPECT_TRUE(tool.Label3.visible());
    EXPECT_TRUE(tool.Shape1.visible());
    EXPECT_FALSE(tool.SSCommand4.visible());
    // The outline is drawn on what the box shows, not on the picture it holds, so later cuts do
    // not pick up traces of it.
    EXPECT_EQ(tool.Picture1.picture().image.convertToFormat(QImage::Format_RGB32), picture)
        << "the selection is not kept in the picture";

    // Dragged up and to the left: the rectangle between the two corners.
    drag(tool.Picture1, 120, 100, 100, 60);
    // The origin is the smaller of each pair of coordinates, (100, 60), and the size their
    // distance: 120 - 100 = 20 by 100 - 60 = 40. The earlier result is replaced.
    EXPECT_EQ(result(tool), picture.copy(100, 60, 20, 40));
}

// A quick hand moves and lets go in one breath: the release is already waiting when the last move lets
// pending events run, and is handled first. The selection is still the rectangle where the button was
// released, and the outline shown is that one.
TEST_F(CropToolTest, AReleaseHandledBeforeTheLastMoveCutsWhereTheButtonWasReleased) {
    const QImage picture = patterned(200, 150);
    Form1& tool = openWith(picture);
    press(tool.Picture1, 15, 25);
    moveTo(tool.Picture1, 50, 45);
    const QPointF releasedAt = at(tool.Picture1, 85, 65);
    QWidget* box = tool.Picture1.qtWidget();
    // postEvent queues the release and takes ownership of the event, so there is no delete. It
    // waits until something runs the event loop, which here is the tool itself during the next
    // moveTo. A release names the button let go and leaves it out of the buttons still held.
    QCoreApplication::postEvent(box, new QMouseEvent(QEvent::MouseButtonRelease, releasedAt,
                                                     box->mapToGlobal(releasedAt), Qt::LeftButton,
                                                     Qt::NoButton, Qt::NoModifier));
    moveTo(tool.Picture1, 85, 65);
    // A cut taken from the last move completed before the release, (50, 45), would be 35 x 20
    // instead of 70 x 40.
    EXPECT_EQ(result(tool), picture.copy(15, 25, 70, 40));
    EXPECT_TRUE(tool.SSCommand1.enabled()) << "the release was handled";
    // The one figure left on the picture is the selection's: drawn again, it goes.
    tool.Drawline(tool.anchorX, tool.anchorY, tool.cornerX, tool.cornerY);
    EXPECT_EQ(tool.Picture1.shownImage(), picture);
}

// On a busy machine the pointer has moved on while a move lets pending events run: the later move is
// handled first. The figure and the corner stay where the pointer went, so the release cuts there.
TEST_F(CropToolTest, AMoveOvertakenByALaterOneLeavesTheFigureAtTheLaterPlace) {
    const QImage picture = patterned(200, 150);
    Form1& tool = openWith(picture);
    press(tool.Picture1, 15, 25);
    const QPointF later = at(tool.Picture1, 85, 65);
    QWidget* box = tool.Picture1.qtWidget();
    // A move is caused by no button, hence NoButton first; the left button is passed as held,
    // which makes this move part of the drag.
    QCoreApplication::postEvent(box, new QMouseEvent(QEvent::MouseMove, later, box->mapToGlobal(later),
                                                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier));
    // This move starts first but ends last: while it lets pending events run, the queued move to
    // (85, 65) is handled inside it. On its return it must not write its own (50, 45) over the
    // later corner.
    moveTo(tool.Picture1, 50, 45);
    EXPECT_EQ(tool.cornerX, 85);
    EXPECT_EQ(tool.cornerY, 65);
    release(tool.Picture1, 85, 65);
    EXPECT_EQ(result(tool), picture.copy(15, 25, 70, 40));
    tool.Drawline(tool.anchorX, tool.anchorY, tool.cornerX, tool.cornerY);
    EXPECT_EQ(tool.Picture1.shownImage(), picture) << "one figure, the selection's, was left on the picture";
}

TEST_F(CropToolTest, TheSelectionIsAnInvertedDashedOutlineThatDrawingAgainTakesAway) {
    const QImage picture = patterned(100, 80);
    Form1& tool = openWith(picture);
    // The button is not released in this test, so what is examined is the outline in the middle of
    // a drag.
    press(tool.Picture1, 10, 10);
    moveTo(tool.Picture1, 50, 40);
    EXPECT_EQ(tool.Picture1.drawStyle(), forms::DrawStyle::DashDotDot);
    const QImage shown = tool.Picture1.shownImage();
    int inverted = 0, outline = 0;
    // Both ends are included, so the scan covers 41 x 31 pixels, of which 140 are outline.
    // Everything inside must be untouched.
    for (int y = 10; y <= 40; ++y)
        for (int x = 10; x <= 50; ++x) {
            const bool onOutline = x == 10 || x == 50 || y == 10 || y == 40;
            outline += onOutline;
            // A pixel equal to the picture is a gap between dashes. Inverting always changes a
            // colour, so a drawn pixel cannot be mistaken for a gap.
            if (shown.pixel(x, y) == picture.pixel(x, y)) continue;
            EXPECT_TRUE(onOutline) << x << "," << y;
            // The ~ is applied before the |. It also clears the alpha, which the | sets to opaque
            // again: at (10, 10) 0xFF0A0A80 turns into 0x00F5F57F and then 0xFFF5F57F.
            EXPECT_EQ(shown.pixel(x, y), ~picture.pixel(x, y) | 0xFF000000) << x << "," << y;
            ++inverted;
        }
    // Of the 140 outline pixels more than 46 and fewer than 140 must be inverted, which leaves the
    // exact dash pattern open.
    EXPECT_GT(inverted, outline / 3);
    EXPECT_LT(inverted, outline) << "dashes, not a solid line";
    EXPECT_EQ(shown.copy(0, 0, 100, 9), picture.copy(0, 0, 100, 9));

    // Each move draws the last figure again first, which takes it away.
    tool.Drawline(tool.anchorX, tool.anchorY, tool.cornerX, tool.cornerY);
    // Inverting the same pixels twice restores them. That holds only if the second call gets the
    // same two corners, which is why the tool has to keep anchor and corner in step with the
    // figure on the screen.
    EXPECT_EQ(tool.Picture1.shownImage(), picture);
    EXPECT_EQ(tool.Picture1.drawMode(), forms::DrawMode::Copy) << "the draw mode is put back";
}

TEST_F(CropToolTest, ASquareSizeCutsItsSquareFromTheClickWhereverTheButtonIsReleased) {
    const QImage picture = patterned(200, 150);
    Form1& tool = openWith(picture);
    user.choose(tool.Combo1, "64");
    press(tool.Picture1, 10, 20);
    moveTo(tool.Picture1, 150, 30);
    release(tool.Picture1, 150, 30);
    // The release at (150, 30) would make a free rectangle of 140 x 10; with a size chosen, only
    // the press point (10, 20) counts.
    EXPECT_EQ(result(tool), picture.copy(10, 20, 64, 64));

    // A size typed that is no number counts as 0: the dragged rectangle.
    tool.Combo1.setText("sixty");
    drag(tool.Picture1, 5, 5, 25, 15);
    EXPECT_EQ(result(tool), picture.copy(5, 5, 20, 10));
}

// The keyboard's way: Tab to the picture, the arrows move the pointer (ten pixels with Shift), Space
// presses, the arrows drag the corner, Enter lets go; Enter alone clicks. The cuts are the mouse's.
TEST_F(CropToolTest, TheKeyboardDragsTheRectangleOrClicksTheSquareAsTheMouseDoes) {
    const QImage picture = patterned(200, 150);
    Form1& tool = openWith(picture);
    ASSERT_TRUE(tool.Picture1.tabStop());
    tool.Picture1.setFocus();
    // Moves by tens with Shift and by ones for the rest: 25 pixels are two presses with Shift and
    // five without.
    const auto keys = [&](Qt::Key k, int pixels) {
        for (int i = 0; i < pixels / 10; ++i)
            user.pressKey(tool, k, Qt::ShiftModifier);
        for (int i = 0; i < pixels % 10; ++i)
            user.pressKey(tool, k);
    };
    // The pointer starts at (0, 0) of the picture, so these steps put it at (15, 25), as the
    // anchor shows after Space.
    keys(Qt::Key_Right, 15);
    keys(Qt::Key_Down, 25);
    EXPECT_FALSE(tool.SSCommand1.enabled()) << "moving the pointer presses nothing";
    user.pressKey(tool, Qt::Key_Space, Qt::NoModifier, u" "_s);
    EXPECT_EQ(tool.anchorX, 15) << "the press is where the pointer is";
    EXPECT_EQ(tool.anchorY, 25);
    keys(Qt::Key_Right, 70);
    keys(Qt::Key_Down, 40);
    EXPECT_EQ(tool.cornerX, 85) << "the arrows drag the corner";
    EXPECT_EQ(tool.cornerY, 65);
    user.pressKey(tool, Qt::Key_Return, Qt::NoModifier, u"\r"_s);
    EXPECT_EQ(result(tool), picture.copy(15, 25, 70, 40));
    EXPECT_TRUE(tool.SSCommand1.enabled());
    EXPECT_FALSE(tool.SSCommand3.hasFocus()) << "Enter was the picture's, not a button's";

    // With a square size, Enter alone cuts the square from the pointer.
    user.choose(tool.Combo1, "32");
    // The keys must go to the picture again after the list was used. The pointer is still at (85,
    // 65), where the drag ended, so five steps left give a square from (80, 65).
    tool.Picture1.setFocus();
    keys(Qt::Key_Left, 5);
    user.pressKey(tool, Qt::Key_Return, Qt::NoModifier, u"\r"_s);
    EXPECT_EQ(result(tool), picture.copy(80, 65, 32, 32));
}

struct LimitCase {
    const char* name;
    // The size of the dragged selection, not of the picture.
    int width, height;
    bool refused;
};

class SelectionLimit : public CropToolTest, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(SelectionLimit, LargerThan301By280IsRefusedAndThePictureRestored) {
    const LimitCase& c = GetParam();
    // Large enough to hold the refused sizes as well: 2 + 302 = 304 of 320 across and 3 + 281 =
    // 284 of 290 down. With its border it is 324 x 294, still small enough for the result to show
    // beside it.
    const QImage picture = patterned(320, 290);
    Form1& tool = openWith(picture);
    if (c.refused) desktop.answer(forms::mb::Ok, TooLarge);
    drag(tool.Picture1, 2, 3, 2 + c.width, 3 + c.height);
    // The cut is made even when it is refused; a refusal keeps Picture3 hidden but does not empty
    // it.
    EXPECT_EQ(result(tool), picture.copy(2, 3, c.width, c.height));
    EXPECT_EQ(tool.Picture3.visible(), !c.refused);
    if (c.refused) {
        EXPECT_EQ(tool.Picture1.shownImage(), picture) << "no selection left on the picture";
        EXPECT_EQ(desktop.boxes().back().style, 32);
        EXPECT_EQ(desktop.boxes().back().title, "Picsmith\u00a9");
        EXPECT_EQ(tool.anchorX, 0);
        EXPECT_EQ(tool.cornerY, 0);
        EXPECT_TRUE(tool.SSCommand1.visible()) << "the chopped controls stay";
        EXPECT_EQ(app->chopPending, 1);
    }
    EXPECT_EQ(desktop.boxes().size(), c.refused ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(, SelectionLimit,
                         ::testing::Values(LimitCase{"largest", 301, 280, false},
                                           LimitCase{"tooWide", 302, 280, true},
                                           LimitCase{"tooHigh", 301, 281, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CropToolTest, ARefusedSelectionOfAFilePictureShowsThatPictureAgain) {
    makeBmp("C:\\VASTO\\BIG.BMP", patterned(320, 290));
    // If the tool restored the picture from the clipboard instead of the file's own, this small
    // one would show up below.
    desktop.clipboardSetImage(patterned(5, 5)); // something else on the clipboard
    Form1& tool = open();
    user.choose(tool.File1, "BIG.BMP");
    desktop.answer(forms::mb::Ok, TooLarge);
    drag(tool.Picture1, 0, 0, 310, 100);
    EXPECT_EQ(tool.Picture1.shownImage(), patterned(320, 290));
}

struct AreaCase {
    const char* name;
    int width, height; // of the picture, whose area is 4 pixels larger with its border
    // Whether the result opens in the modal window instead of showing beside the picture.
    bool window;
};

class PictureArea : public CropToolTest, public ::testing::WithParamInterface<AreaCase> {};

TEST_P(PictureArea, UpTo362By300TheResultShowsBesideElseInTheChoppedImageWindow) {
    const AreaCase& c = GetParam();
    Form1& tool = openWith(patterned(c.width, c.height));
    // The limit counts the border: 358 + 4 = 362 and 296 + 4 = 300 still fit, one pixel more in
    // either direction does not.
    ASSERT_EQ(tool.Picture1.width(), c.width + 4);
    // Filled by the handler, which runs while drag() is still in its release, so it is declared
    // out here to outlive the handler and be compared afterwards.
    QImage shownThere;
    if (c.window)
        desktop.onModal("Form5", [&](forms::Form& f) {
            auto& chopped = static_cast<Form5&>(f);
            EXPECT_TRUE(chopped.Picture1.visible());
            shownThere = chopped.Picture1.image();
            // The handler has to close the window, here by Cancel, or the drag that opened it
            // would not return.
            user.click(chopped.SSCommand2);
        });
    drag(tool.Picture1, 10, 10, 60, 40);
    EXPECT_EQ(tool.Picture3.visible(), !c.window);
    EXPECT_EQ(desktop.modalForms().size(), c.window ? 1u : 0u);
    if (c.window) {
        EXPECT_EQ(shownThere, patterned(c.width, c.height).copy(10, 10, 50, 30));
    }
}

INSTANTIATE_TEST_SUITE_P(, PictureArea,
                         ::testing::Values(AreaCase{"largestSmall", 358, 296, false},
                                           AreaCase{"tooWide", 359, 296, true},
                                           AreaCase{"tooHigh", 358, 297, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CropToolTest, CancelInTheChoppedImageWindowGivesTheClipboardBack) {
    const QImage picture = patterned(400, 320);
    Form1& tool = openWith(picture);
    const QImage before = patterned(7, 9);
    // Replaced after the paste, so that the old clipboard content differs from both the tool's
    // picture and the result.
    desktop.clipboardSetImage(before);
    desktop.onModal("Form5", [&](forms::Form& f) {
        EXPECT_EQ(desktop.clipboardImage(), picture.copy(20, 30, 100, 50)) << "the result, while it shows";
        user.click(static_cast<Form5&>(f).SSCommand2);
    });
    drag(tool.Picture1, 20, 30, 120, 80);
    // The result was on the clipboard only while the window was open; Cancel puts back what had
    // been there before the drag.
    EXPECT_EQ(desktop.clipboardImage().convertToFormat(QImage::Format_RGB32), before);
    EXPECT_EQ(app->chopCancelled, 0);
    EXPECT_EQ(app->chopOnClipboard, 0);
    EXPECT_FALSE(tool.closed());
    EXPECT_EQ(tool.Picture1.shownImage(), picture) << "the picture without the selection";
    EXPECT_TRUE(tool.SSCommand1.visible());
}

TEST_F(CropToolTest, OkInTheChoppedImageWindowClosesBothWithTheResultOnTheClipboard) {
    const QImage picture = patterned(400, 320);
    Form1& tool = openWith(picture);
    desktop.onModal("Form5", [&](forms::Form& f) {
        auto& chopped = static_cast<Form5&>(f);
        EXPECT_FALSE(chopped.controlBox());
        user.click(chopped.SSCommand1);
    });
    drag(tool.Picture1, 20, 30, 120, 80);
    // One click on OK closes the chopped image window and the tool under it, with no further input
    // from the test.
    EXPECT_TRUE(tool.closed());
    ASSERT_EQ(desktop.forms().size(), 1u) << "only the main window is left";
    EXPECT_EQ(desktop.forms()[0], &main());
    EXPECT_EQ(app->chopOnClipboard, 1);
    // Both flags must be back at 0, so that nothing from this cut is carried over; chopOnClipboard
    // alone stays set to tell that a result was handed over.
    EXPECT_EQ(app->chopAccepted, 0);
    EXPECT_EQ(app->chopPending, 0);
    EXPECT_EQ(desktop.clipboardImage(), picture.copy(20, 30, 100, 50));
    EXPECT_TRUE(desktop.boxes().empty()) << "Return asks nothing once the result is on the clipboard";
}

TEST_F(CropToolTest, PutOnClipboardHandsTheResultOverAndCloses) {
    const QImage picture = patterned(100, 80);
    Form1& tool = openWith(picture);
    drag(tool.Picture1, 30, 20, 62, 52);
    user.click(tool.SSCommand1);
    EXPECT_TRUE(tool.closed());
    EXPECT_EQ(app->chopOnClipboard, 1);
    EXPECT_EQ(app->chopPending, 0);
    EXPECT_EQ(desktop.clipboardImage(), picture.copy(30, 20, 32, 32));
    EXPECT_TRUE(desktop.boxes().empty());
}

TEST_F(CropToolTest, ReturnWithAPendingResultAsksFirst) {
    const QImage picture = patterned(100, 80);
    Form1& tool = openWith(picture);
    drag(tool.Picture1, 30, 20, 62, 52);

    desktop.answer(forms::mb::Yes, ReturnQuestion);
    // Yes does not copy anything: it brings this hint and leaves the tool open, so the user still
    // has to press the other button. The two answers are queued in the order the boxes come.
    desktop.answer(forms::mb::Ok, "Then select the \"Paste to Clipboard\"Button below");
    user.click(tool.SSCommand3);
    EXPECT_EQ(desktop.boxes()[0].style, 4);
    EXPECT_EQ(desktop.boxes()[0].title, "0");
    EXPECT_EQ(desktop.boxes()[1].title, "Picsmith");
    EXPECT_FALSE(tool.closed());

    // The result is still pending after Yes, so Return asks the same question again; No then
    // closes the tool.
    desktop.answer(forms::mb::No, ReturnQuestion);
    user.click(tool.SSCommand3);
    EXPECT_TRUE(tool.closed());
    EXPECT_EQ(app->chopOnClipboard, 0);
    EXPECT_EQ(desktop.clipboardImage(), picture) << "the result is not put on the clipboard";
}

TEST_F(CropToolTest, ReturnWithoutAResultClosesAtOnceAndEscapeIsReturn) {
    Form1& tool = open();
    user.pressKey(tool, Qt::Key_Escape);
    EXPECT_TRUE(tool.closed());
    EXPECT_TRUE(desktop.boxes().empty());
    EXPECT_EQ(app->chopOnClipboard, 0);
}

TEST_F(CropToolTest, TheReturnButtonsMenuHidesItUntilARefusedSelection) {
    Form1& tool = openWith(patterned(320, 290));
    // The menu choice is queued before the right click that opens the menu.
    desktop.choosePopup("mnuHide");
    user.mouseDown(tool.SSCommand3, forms::mouse::Right, 5, 5);
    ASSERT_EQ(desktop.popups().size(), 1u);
    EXPECT_EQ(desktop.popups()[0].menu, "mnuMM");
    EXPECT_EQ(desktop.popups()[0].flags, forms::popup::RightButton);
    EXPECT_EQ(desktop.popups()[0].defaultItem, "mnuShow");
    EXPECT_FALSE(tool.SSCommand3.visible());
    EXPECT_FALSE(tool.mnuMM.action()->isVisible()) << "never in a menu bar";

    desktop.answer(forms::mb::Ok, TooLarge);
    // 310 pixels are wider than the 301 allowed, and the refusal makes the hidden button visible
    // again.
    drag(tool.Picture1, 0, 0, 310, 10);
    EXPECT_TRUE(tool.SSCommand3.visible());

    // The left button presses Return as on any button.
    user.mouseDown(tool.SSCommand3, forms::mouse::Left, 5, 5);
    // Still the one menu from the right click: the left button opens none.
    EXPECT_EQ(desktop.popups().size(), 1u);
}

TEST_F(CropToolTest, ADoubleClickTakesTheSelectionAwayAndResetEmptiesTheTool) {
    const QImage picture = patterned(100, 80);
    Form1& tool = openWith(picture);
    drag(tool.Picture1, 30, 20, 62, 52);
    // The window system sends press, release, double click and release.
    user.dblClick(tool.Picture1);
    EXPECT_EQ(tool.Picture1.shownImage(), picture);
    EXPECT_EQ(tool.cleanCopySaved, 0);
    EXPECT_EQ(tool.anchorX, 0);
    EXPECT_EQ(tool.Picture1.drawStyle(), forms::DrawStyle::Solid);

    // A size other than the default is chosen so that the check for "0" at the end shows Reset at
    // work.
    user.choose(tool.Combo1, "32");
    user.click(tool.SSCommand2);
    EXPECT_EQ(app->imageLoaded, 0);
    EXPECT_TRUE(tool.Picture1.picture().isNull());
    EXPECT_EQ(tool.Picture1.width(), 254);
    EXPECT_EQ(tool.Picture1.height(), 222);
    EXPECT_FALSE(tool.Picture3.visible());
    EXPECT_TRUE(fileGroupShown(tool));
    EXPECT_TRUE(tool.SSCommand4.visible());
    EXPECT_EQ(tool.Combo1.text(), "0");
}

struct FileSizeCase {
    const char* name;
    // In bytes, of the whole file with its padding.
    qint64 length;
    bool loads;
};

class FileSize : public CropToolTest, public ::testing::WithParamInterface<FileSizeCase> {};

TEST_P(FileSize, UpTo350000BytesLoads) {
    const FileSizeCase& c = GetParam();
    const QImage small = patterned(20, 10);
    // Loaded first so that a refused second file leaves a known picture to be found, not an empty
    // box.
    makeBmp("C:\\VASTO\\SMALL.BMP", small);
    makeBmpOfLength("C:\\VASTO\\EDGE.BMP", patterned(300, 200), c.length);
    Form1& tool = open();
    user.choose(tool.File1, "SMALL.BMP");
    if (!c.loads) desktop.answer(forms::mb::Ok, TooBigFile);
    user.choose(tool.File1, "EDGE.BMP");
    // Name and path follow the choice in the list even when the file is refused, so chopFilePath
    // can name a file other than the one shown.
    EXPECT_EQ(tool.Text2.text(), "EDGE.BMP");
    EXPECT_EQ(app->chopFilePath, "C:\\VASTO\\EDGE.BMP");
    EXPECT_EQ(tool.Picture1.picture().image.convertToFormat(QImage::Format_RGB32),
              c.loads ? patterned(300, 200) : small);
    if (!c.loads) {
        EXPECT_EQ(desktop.boxes().back().style, 0);
        EXPECT_EQ(desktop.boxes().back().title, "Try another size");
    }
    EXPECT_EQ(app->imageLoaded, 1);
    EXPECT_TRUE(fileGroupShown(tool)) << "until the first press";
}

INSTANTIATE_TEST_SUITE_P(, FileSize,
                         ::testing::Values(FileSizeCase{"limit", 350000, true},
                                           FileSizeCase{"oneMore", 350001, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CropToolTest, AFileThatIsNoPictureLeavesThePicturesEmptyButChoppable) {
    makeFile("C:\\VASTO\\NOTES.BMP", "not a picture");
    Form1& tool = open();
    user.choose(tool.File1, "NOTES.BMP");
    EXPECT_TRUE(tool.Picture1.picture().isNull());
    EXPECT_TRUE(desktop.boxes().empty());
    // A file that cannot be read as a picture still sets the flag, so imageLoaded does not promise
    // that Picture1 holds an image.
    EXPECT_EQ(app->imageLoaded, 1);
}

TEST_F(CropToolTest, ForceFolderTurnsSeparatorsAndOpensTheFolderInCapitals) {
    QDir().mkpath(data.hostPath("C:\\TEMP"));
    Form1& tool = open();
    user.type(tool.Text1, "c;/temp");
    // Corrected in the text box itself before Enter is pressed: ";" becomes ":" and "/" becomes
    // "\".
    EXPECT_EQ(tool.Text1.text(), "c:\\temp");
    user.pressKey(tool.Text1, Qt::Key_Return, Qt::NoModifier, "\r");
    EXPECT_EQ(tool.Dir2.path(), "C:\\TEMP");
    EXPECT_EQ(tool.File1.path(), "C:\\TEMP");
    EXPECT_TRUE(tool.Text1.text().isEmpty());

    user.type(tool.Text1, "c:\\missing");
    user.pressKey(tool.Text1, Qt::Key_Return, Qt::NoModifier, "\r");
    // A folder that does not exist leaves the list where it was and brings no message; the text
    // box is emptied all the same.
    EXPECT_EQ(tool.Dir2.path(), "C:\\TEMP");
    EXPECT_TRUE(tool.Text1.text().isEmpty());
    EXPECT_TRUE(desktop.boxes().empty());
}

TEST_F(CropToolTest, TheFileTypeDecidesWhatIsListed) {
    makeBmp("C:\\VASTO\\A.BMP", patterned(4, 4));
    // The content is no real GIF, which does not matter here: the list goes by the name's ending.
    makeFile("C:\\VASTO\\B.GIF", "gif");
    Form1& tool = open();
    EXPECT_EQ(tool.File1.listCount(), 1);
    user.choose(tool.Combo2, "GIF Files (*.GIF)");
    ASSERT_EQ(tool.File1.listCount(), 1);
    EXPECT_EQ(tool.File1.list(0), "B.GIF");
}

} // namespace
} // namespace programs_test
