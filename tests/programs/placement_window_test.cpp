/*
 * Drives the installer's placement window, Form6, with a scripted user on a scripted desktop, and
 * checks what it shows and which positions it leaves in the settings. A test stores its slots and
 * picks the installation mode, opens the window through app->form6(), presses START, then takes
 * the blocks in turn: Set Image, a move by mouse or keys, and the double click or Enter that
 * writes X and Y. The slots must be stored before the window opens, because opening already loads
 * their pictures, titles and colours. "Z" is what the checks expect where no position was written.
 */
#include "installer/assignment_window.h"
#include "installer/finishing_window.h"
#include "installer/main_window.h"
#include "installer/placement_window.h"
#include "platform/forms/accessibility.h"
#include "tests/programs/installation_fixture.h"

#include <QMouseEvent>

namespace programs_test {
namespace {

namespace forms = platform::forms;
using forms::rgb;
using installer::Form6;

// The tests' plain numbers rely on this being 15: pixel 100 is expected as 1500 twips.
constexpr int Twips = forms::TwipsPerPixel;
// Places in twips land on whole pixels.
constexpr double HalfPixel = Twips / 2.0;

// Opening and starting are separate helpers, so a test that needs another installation mode, such
// as the single slot one, can prepare it itself and still use start().
class PlacementTest : public InstallationTest {
protected:
    // The window opened on a normal installation of `count` slots with their colours, started.
    Form6& openAndStart(int count) {
        // Slots count from 1, as do the keys X1, Y1 and the numbers given to block() and strip().
        for (int n = 1; n <= count; ++n)
            prepareSlotWithColours(n);
        normalInstallation(count);
        // The call of form6() is what reads the slots: in the broken slot tests the message comes
        // up here, before the window is shown or START pressed.
        return start(app->form6());
    }
    // Needs a window whose slots loaded without a message. Command1 is START; it takes the
    // snapshot, and with it done Set Image becomes enabled.
    Form6& start(Form6& f) {
        desktop.show(f);
        user.click(f.Command1);
        return f;
    }
    // Set Image, a drag on the snapshot from (10, 10) to the pixel (x, y), a double click on the block.
    void place(Form6& f, int n, int x, int y) {
        // This has to come first: until Set Image is pressed the block is hidden and there is
        // nothing to drag.
        user.click(f.Command3);
        // The mouse calls take twips, hence the factor on each pixel number.
        user.mouseDown(f.Picture1, forms::mouse::Left, 10 * Twips, 10 * Twips);
        // A stop halfway, so that the block follows more than one move. The halving is done in
        // whole pixels before the factor: for (100, 50) it gives pixel (55, 30), which is 825 and
        // 450 twips.
        user.mouseMove(f.Picture1, forms::mouse::Left, (x + 10) / 2 * Twips, (y + 10) / 2 * Twips);
        // The block's corner goes to the pointer itself. The press at (10, 10) is not kept as an
        // offset, so a drag to pixel 100 leaves the block's left at 1500 and not at 1350.
        user.mouseMove(f.Picture1, forms::mouse::Left, x * Twips, y * Twips);
        user.mouseUp(f.Picture1, forms::mouse::Left, x * Twips, y * Twips);
        // Releasing the mouse leaves the block loose; the double click fixes it and writes X and
        // Y.
        user.dblClick(f.block(n));
    }
    // A double click as the window system sends it, whether the control takes it or not.
    static void realDblClick(forms::Control& c) {
        QWidget* w = c.qtWidget();
        const QPointF at(2, 2);
        // In Qt's order the second press of a double click arrives as the double click event, so
        // there is one plain press and two releases.
        for (auto type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                          QEvent::MouseButtonRelease}) {
            // The held buttons are those after the event, so on a release the left button is named
            // as the cause but no longer as held.
            const bool down = type != QEvent::MouseButtonRelease;
            QMouseEvent e(type, at, w->mapToGlobal(at), Qt::LeftButton, down ? Qt::LeftButton : Qt::NoButton,
                          Qt::NoModifier);
            // Goes straight to the widget and returns when it has been handled, so the event may
            // live on the stack.
            QCoreApplication::sendEvent(w, &e);
        }
    }
};

TEST_F(PlacementTest, OpeningHidesTheEarlierWindowsAndPreparesEachBlock) {
    // Walks through the first two windows, so that there is something on the screen for Form6 to
    // hide.
    user.choose(app->form1().Combo1, "2");
    user.click(app->form1().Command2);
    ASSERT_TRUE(app->form2().visible());
    // The stored colours keep red in the lowest byte, then green, then blue: 255 is pure red, and
    // 65535 is 255 + 255 * 256, red and green together, which is the yellow expected below.
    prepareSlotWithColours(1, {60, 45}, 255, 65535);
    prepareSlotWithColours(2, {120, 30}, 0, 16777215);
    normalInstallation(2);
    // Set to something other than 1, to show that opening the window goes back to the first block.
    app->currentSlot = 2;
    Form6& f = app->form6();

    EXPECT_FALSE(app->form1().visible());
    EXPECT_FALSE(app->form2().visible());
    EXPECT_EQ(app->currentSlot, 1);
    EXPECT_EQ(f.Command3.caption(), "Set Image 1");
    // Stays disabled until START has put the snapshot there to place on.
    EXPECT_FALSE(f.Command3.enabled());
    const struct {
        int n;
        QSize size;
        forms::Color type, back;
    } blocks[] = {{1, {60, 45}, rgb(255, 0, 0), rgb(255, 255, 0)}, {2, {120, 30}, 0, rgb(255, 255, 255)}};
    for (const auto& b : blocks) {
        SCOPED_TRACE(b.n);
        forms::PictureBox& block = f.block(b.n);
        EXPECT_FALSE(block.visible());
        EXPECT_EQ(block.picture().image.size(), b.size);
        // A block is as large as its picture, one pixel for one: 60 pixels across make 900 twips.
        EXPECT_EQ(block.width(), b.size.width() * Twips);
        EXPECT_EQ(block.height(), b.size.height() * Twips);
        forms::Label& strip = f.strip(b.n);
        EXPECT_EQ(strip.caption(), QString("Tile %1").arg(b.n));
        EXPECT_EQ(strip.left(), 0);
        // The strip begins 250 twips above the block's lower edge, which is rarely a whole pixel:
        // for 45 pixels, 675 - 250 = 425 twips lies between pixels 28 and 29, so half a pixel is
        // allowed.
        EXPECT_NEAR(strip.top(), block.height() - 250, HalfPixel);
        EXPECT_EQ(strip.width(), block.width());
        EXPECT_EQ(strip.foreColor(), b.type);
        EXPECT_EQ(strip.backColor(), b.back);
    }
    // Only two slots were installed, so the third block stays without a picture.
    EXPECT_TRUE(f.block(3).picture().isNull());
}

TEST_F(PlacementTest, StartFillsTheScreenWithTheSnapshot) {
    desktop.setScreenSizePixels(640, 480);
    QImage screen(640, 480, QImage::Format_RGB32);
    screen.fill(QColor(0, 128, 128));
    // The patch covers x 300 to 329 and y 200 to 219. The probes further down take its first and
    // last pixel and the one just right of it, so a shift by one pixel or a stretched picture
    // would be seen.
    for (int y = 200; y < 220; ++y)
        for (int x = 300; x < 330; ++x)
            screen.setPixel(x, y, qRgb(200, 10, 30));
    desktop.setSnapshot(screen);
    prepareSlotWithColours(1);
    normalInstallation(1);
    Form6& f = app->form6();
    desktop.show(f);
    EXPECT_TRUE(f.Label1.visible());
    user.click(f.Command1);

    EXPECT_TRUE(f.visible());
    EXPECT_EQ(f.left(), 0);
    EXPECT_EQ(f.top(), 0);
    EXPECT_EQ(f.width(), 640 * Twips);
    EXPECT_EQ(f.height(), 480 * Twips);
    EXPECT_EQ(f.Picture1.width(), 640 * Twips);
    EXPECT_EQ(f.Picture1.height(), 480 * Twips);
    const QImage shown = f.Picture1.image();
    ASSERT_EQ(shown.size(), QSize(640, 480));
    EXPECT_EQ(shown.pixel(300, 200), qRgb(200, 10, 30));
    EXPECT_EQ(shown.pixel(329, 219), qRgb(200, 10, 30));
    EXPECT_EQ(shown.pixel(330, 219), qRgb(0, 128, 128));
    EXPECT_EQ(shown.pixel(0, 0), qRgb(0, 128, 128));
    // The labels belong to the time before START; Label1 was still visible then.
    EXPECT_FALSE(f.Label1.visible());
    EXPECT_FALSE(f.Label2.visible());
    EXPECT_TRUE(f.Command3.enabled());
    EXPECT_EQ(f.Command3.foreColor(), rgb(255, 0, 0));
    // 7200 - 1000 = 6200 twips falls between two pixels; the nearest, 413, is 6195 and within the
    // tolerance.
    EXPECT_NEAR(f.Command3.top(), 480 * Twips - 1000, HalfPixel);
    EXPECT_NEAR(f.Command2.top(), 480 * Twips - 1000, HalfPixel);
    EXPECT_TRUE(f.SSPanel1.visible());
    EXPECT_NEAR(f.SSPanel1.top(), 480 * Twips - 980, HalfPixel);
    EXPECT_TRUE(f.Command3.reachable());
}

// The snapshot covers every screen in its place; the buttons and the notice stay on the primary
// screen; a block dropped on any screen writes its place on the virtual desktop.
struct Screens {
    std::vector<QRect> screens; // pixels, the primary first
    // The smallest rectangle around the screens. Its left is negative when a screen lies left of
    // the primary, whose corner is the origin.
    QRect desktop;              // pixels
    QPoint drop;                // pixels on the snapshot
    // Equals the drop plus the corner of the whole desktop, turned into twips, so it may be
    // negative.
    QPoint written;             // twips
};

class SeveralScreensTest : public PlacementTest {
protected:
    // Runs one whole placement on the given screens: the window's size and place first, then the
    // controls, then a drop and what it writes.
    void placeOn(const Screens& c) {
        // Must come before the window opens and takes its snapshot, as both follow the screens.
        desktop.setScreensPixels(c.screens);
        Form6& f = openAndStart(1);
        EXPECT_EQ(f.left(), c.desktop.left() * Twips);
        EXPECT_EQ(f.top(), c.desktop.top() * Twips);
        EXPECT_EQ(f.width(), c.desktop.width() * Twips);
        EXPECT_EQ(f.height(), c.desktop.height() * Twips);
        EXPECT_EQ(f.Picture1.image().size(), c.desktop.size());
        // On the primary screen as designed there: its left plus the designed left, its bottom less the
        // designed rise.
        const QPoint primary = c.screens[0].topLeft() - c.desktop.topLeft();
        const int bottom = (primary.y() + c.screens[0].height()) * Twips;
        // Controls are placed relative to the window, whose corner is the desktop's. With a screen
        // 1280 pixels wide on the left the primary begins at pixel 1280, so this button is
        // expected at 19200 + 2040 = 21240.
        EXPECT_EQ(f.Command3.left(), primary.x() * Twips + 2040);
        EXPECT_NEAR(f.Command3.top(), bottom - 1000, HalfPixel);
        EXPECT_EQ(f.Command2.left(), primary.x() * Twips + 3840);
        EXPECT_NEAR(f.SSPanel1.top(), bottom - 980, HalfPixel);
        EXPECT_TRUE(f.Command3.reachable());

        place(f, 1, c.drop.x(), c.drop.y());
        // The block's own left counts from the window's corner, the written X from the primary's.
        // With the second screen on the left, a drop at pixel 300 leaves the block at 4500 but
        // writes (300 - 1280) * 15 = -14700.
        EXPECT_EQ(f.block(1).left(), c.drop.x() * Twips);
        EXPECT_EQ(slot("X1"), QString::number(c.written.x()));
        EXPECT_EQ(slot("Y1"), QString::number(c.written.y()));
        EXPECT_TRUE(desktop.boxes().empty());
    }
};

TEST_F(SeveralScreensTest, ABlockGoesOnASecondScreenRightOfThePrimary) {
    // The desktop is 1000 + 1280 = 2280 pixels wide and as tall as the taller screen. Pixel 1500
    // lies on the second one, and its corner being the origin, 1500 * 15 = 22500 is written
    // unchanged.
    placeOn({{QRect(0, 0, 1000, 800), QRect(1000, 0, 1280, 600)},
             QRect(0, 0, 2280, 800),
             {1500, 300},
             {22500, 4500}});
}

TEST_F(SeveralScreensTest, ABlockGoesOnASecondScreenLeftOfThePrimary) {
    // The second screen hangs 100 pixels lower, so the desktop is 100 + 1024 = 1124 pixels tall.
    // Its top is still 0, so only X is shifted.
    placeOn({{QRect(0, 0, 1000, 800), QRect(-1280, 100, 1280, 1024)},
             QRect(-1280, 0, 2280, 1124),
             {300, 200},
             {(300 - 1280) * Twips, 200 * Twips}});
}

TEST_F(PlacementTest, AFailedSnapshotIsToldAndPlacementGoesOnOnAPlainBackground) {
    desktop.setScreenSizePixels(1280, 800);
    // The reason given here must come back word for word in the message.
    desktop.failSnapshot("it was refused");
    // The answer has to be waiting before START, since the box comes up while that click is still
    // being handled.
    desktop.answer(forms::mb::Ok,
                   "The picture of your desktop could not be taken: it was refused.\r\nPlace your "
                   "VASTO-TILEs on this plain background instead: it is as large as your desktop, "
                   "and every place you give is kept just as on the picture.");
    Form6& f = openAndStart(1);
    ASSERT_EQ(desktop.boxes().size(), 1u);
    EXPECT_EQ(desktop.boxes()[0].style, forms::mb::Exclamation);
    EXPECT_TRUE(f.visible()) << "the box comes over the plain background, not instead of it";

    const QImage shown = f.Picture1.image();
    ASSERT_EQ(shown.size(), QSize(1280, 800));
    // Both far corners and the middle, to show that the plain colour fills the whole picture.
    for (QPoint at : {QPoint(0, 0), QPoint(640, 400), QPoint(1279, 799)})
        EXPECT_EQ(shown.pixel(at), platform::system::PlainDesktop);
    // Placing works as on a real snapshot: 1100 * 15 = 16500 and 700 * 15 = 10500.
    place(f, 1, 1100, 700);
    EXPECT_EQ(slot("X1"), "16500");
    EXPECT_EQ(slot("Y1"), "10500");
    EXPECT_EQ(f.Command3.caption(), "All Images Set");
}

TEST_F(PlacementTest, ThreeBlocksAdvanceTheButtonWithItsColoursAndOneBeep) {
    Form6& f = openAndStart(3);
    const struct {
        int n;
        const char* caption;
        forms::Color colour;
        // The total so far, not the beeps of this step: the first placement beeps and the later
        // two add nothing.
        int beeps;
    } steps[] = {{1, "Set Image 2", rgb(0, 255, 0), 1},
                 {2, "Set Image 3", rgb(0, 0, 255), 1},
                 {3, "All Images Set", rgb(0, 0, 255), 1}};
    // Before each step the block is still hidden; afterwards it is visible but takes no input. The
    // button already names the next block, and after the last one it keeps the third colour.
    for (const auto& s : steps) {
        SCOPED_TRACE(s.n);
        EXPECT_FALSE(f.block(s.n).visible());
        place(f, s.n, 100 * s.n, 50 * s.n);
        EXPECT_TRUE(f.block(s.n).visible());
        EXPECT_FALSE(f.block(s.n).enabled());
        EXPECT_EQ(f.Command3.caption(), s.caption);
        EXPECT_EQ(f.Command3.foreColor(), s.colour);
        EXPECT_EQ(desktop.beeps(), s.beeps);
        EXPECT_EQ(slot(QString("X%1").arg(s.n)), QString::number(1500 * s.n));
        EXPECT_EQ(slot(QString("Y%1").arg(s.n)), QString::number(750 * s.n));
    }
    EXPECT_FALSE(f.Command3.enabled());

    // Command2 leads on to the next window once the last block is fixed; pressed earlier it ends
    // the installer.
    user.click(f.Command2);
    EXPECT_TRUE(f.closed());
    EXPECT_TRUE(app->form3().visible());
    EXPECT_FALSE(desktop.ended());
}

TEST_F(PlacementTest, ABlockReleasedAtAPixelWritesItsPositionInTwips) {
    Form6& f = openAndStart(1);
    place(f, 1, 100, 50);
    EXPECT_EQ(f.block(1).left(), 1500);
    EXPECT_EQ(f.block(1).top(), 750);
    EXPECT_EQ(slot("X1"), "1500");
    EXPECT_EQ(slot("Y1"), "750");
}

// The keyboard's way gives what the mouse gives: Set Image hands the block the focus, the arrows move
// it (a pixel, ten with Shift), Enter fixes it where it lies and the focus goes on to the button.
TEST_F(PlacementTest, ArrowKeysMoveTheBlockAndEnterFixesItAsTheDragAndDoubleClickDo) {
    Form6& f = openAndStart(2);
    ASSERT_TRUE(f.Command3.hasFocus()) << "START hands the focus to Set Image, over the snapshot";
    // Keys are given to the window and act on whatever has the focus: here Enter presses Set
    // Image, further down the same key fixes the block.
    user.pressKey(f, Qt::Key_Return, Qt::NoModifier, u"\r"_s);
    forms::PictureBox& block = f.block(1);
    ASSERT_TRUE(block.hasFocus());
    const int startX = block.left() / Twips, startY = block.top() / Twips;
    const int toX = 100,
              toY = 50; // where the mouse drops it in ABlockReleasedAtAPixelWritesItsPositionInTwips
    // Covers the distance with tens first and single pixels after: from 37 to 100 that is 63, so
    // six presses with Shift and three without. The direction picks the key, and a distance of 0
    // presses none.
    const auto steps = [&](int from, int to, Qt::Key less, Qt::Key more) {
        const Qt::Key k = to < from ? less : more;
        for (int i = 0; i < std::abs(to - from) / 10; ++i)
            user.pressKey(f, k, Qt::ShiftModifier);
        for (int i = 0; i < std::abs(to - from) % 10; ++i)
            user.pressKey(f, k);
    };
    steps(startX, toX, Qt::Key_Left, Qt::Key_Right);
    steps(startY, toY, Qt::Key_Up, Qt::Key_Down);
    EXPECT_EQ(block.left(), 1500);
    EXPECT_EQ(block.top(), 750);
    // A reader hears the place after each key, and reads it after the block's name.
    EXPECT_EQ(block.qtWidget()->accessibleDescription(), "left 100, top 50 pixels");
    ASSERT_NE(forms::announcer(f.qtWidget()), nullptr);
    EXPECT_EQ(forms::announcer(f.qtWidget())->accessibleName(), "left 100, top 50 pixels");
    EXPECT_TRUE(forms::announcer(f.qtWidget())->isVisible());
    // Moving by keys changes the block on the screen only.
    EXPECT_EQ(slot("X1"), "Z") << "nothing is written before Enter";
    user.pressKey(f, Qt::Key_Return, Qt::NoModifier, u"\r"_s);
    EXPECT_EQ(slot("X1"), "1500");
    EXPECT_EQ(slot("Y1"), "750");
    EXPECT_FALSE(block.enabled());
    EXPECT_EQ(f.Command3.caption(), "Set Image 2");
    EXPECT_TRUE(f.Command3.hasFocus());

    // Enter on the button brings block 2 with the focus; its corner stays on the snapshot.
    user.pressKey(f, Qt::Key_Return, Qt::NoModifier, u"\r"_s);
    ASSERT_TRUE(f.block(2).hasFocus());
    // 300 presses of ten pixels would carry the block 3000 pixels up, so it surely meets the upper
    // edge and has to stop there.
    for (int i = 0; i < 300; ++i)
        user.pressKey(f, Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_EQ(f.block(2).top(), 0);
    user.pressKey(f, Qt::Key_Return, Qt::NoModifier, u"\r"_s);
    EXPECT_EQ(slot("Y2"), "0");
    EXPECT_EQ(f.Command3.caption(), "All Images Set");
    EXPECT_TRUE(f.Command2.hasFocus()) << "QUIT, the next thing to do, not START under the snapshot";
    EXPECT_TRUE(f.qtWidget()->accessibleDescription().startsWith("Instructions: To start the Placement"))
        << "the instructions are the window's description";
}

TEST_F(PlacementTest, PositionsBeyond32767TwipsAreWrittenWhole) {
    desktop.setScreenSizePixels(2560, 1440);
    Form6& f = openAndStart(1);
    // 32767 is the largest signed 16-bit number, reached between pixels 2184 and 2185. X is 2400 *
    // 15 = 36000 and passes it, while Y stays below.
    place(f, 1, 2400, 1300);
    EXPECT_EQ(slot("X1"), "36000");
    EXPECT_EQ(slot("Y1"), "19500");
}

TEST_F(PlacementTest, MovingWithoutAButtonMovesNoBlockButSetsTheNextPosition) {
    Form6& f = openAndStart(2);
    user.click(f.Command3);
    const int left = f.block(1).left(), top = f.block(1).top();
    // These are twips: 600 and 450 are pixel (40, 30). Without the left button held the block
    // stays, yet the pointer's place is remembered.
    user.mouseMove(f.Picture1, 0, 600, 450);
    user.mouseMove(f.Picture1, forms::mouse::Right, 900, 900);
    EXPECT_EQ(f.block(1).left(), left);
    EXPECT_EQ(f.block(1).top(), top);
    // The double click writes the last place of the pointer, not the block's own corner, so the
    // later move to (900, 900) counts even though the block did not follow it.
    user.dblClick(f.block(1));
    EXPECT_EQ(slot("X1"), "900");
    EXPECT_EQ(slot("Y1"), "900");
}

TEST_F(PlacementTest, AFixedBlockDoubleClickedAgainChangesNothing) {
    Form6& f = openAndStart(2);
    place(f, 1, 100, 50);
    // Puts another place in waiting: if the fixed block still took a double click, 4500 and 3000
    // would replace its position or land in slot 2.
    user.mouseMove(f.Picture1, 0, 4500, 3000);
    realDblClick(f.block(1));
    EXPECT_EQ(slot("X1"), "1500");
    EXPECT_EQ(slot("Y1"), "750");
    EXPECT_EQ(f.Command3.caption(), "Set Image 2");
    EXPECT_EQ(desktop.beeps(), 1);
    EXPECT_EQ(slot("X2"), "Z");
}

// A fixed block takes no more input but looks as it did: its title strip is not greyed.
TEST_F(PlacementTest, AFixedBlockKeepsItsLook) {
    Form6& f = openAndStart(2);
    // Taken while the block is still enabled, for a comparison of the contents of both pictures
    // after it is disabled.
    const QImage before = f.strip(1).qtWidget()->grab().toImage();
    place(f, 1, 100, 50);
    ASSERT_FALSE(f.block(1).enabled());
    EXPECT_TRUE(f.strip(1).qtWidget()->grab().toImage() == before);
}

TEST_F(PlacementTest, APressOnTheBlockItselfDragsNothing) {
    Form6& f = openAndStart(1);
    user.click(f.Command3);
    const int left = f.block(1).left(), top = f.block(1).top();
    // The same gesture as in place(), but sent to the block. Dragging works through the snapshot,
    // Picture1, so here the block stays put.
    user.mouseDown(f.block(1), forms::mouse::Left, 30, 30);
    user.mouseMove(f.block(1), forms::mouse::Left, 300, 300);
    user.mouseUp(f.block(1), forms::mouse::Left, 300, 300);
    EXPECT_EQ(f.block(1).left(), left);
    EXPECT_EQ(f.block(1).top(), top);
}

TEST_F(PlacementTest, SingleSlotModePlacesOnlyTheChosenBlock) {
    for (int n = 1; n <= 3; ++n)
        prepareSlotWithColours(n);
    singleSlotMode(3);
    // A count that does not fit on purpose: opening the window has to raise it to 3, the number of
    // the chosen slot.
    app->slotCount = 1;
    Form6& f = start(app->form6());
    EXPECT_EQ(app->slotCount, 3);
    EXPECT_EQ(f.Command3.caption(), "Set Image 3");
    // Slots 1 and 2 have pictures in the settings, yet this mode does not load them.
    EXPECT_TRUE(f.block(1).picture().isNull());
    EXPECT_TRUE(f.block(2).picture().isNull());
    EXPECT_FALSE(f.block(3).picture().isNull());

    place(f, 3, 200, 100);
    EXPECT_EQ(f.Command3.caption(), "All Images Set");
    EXPECT_FALSE(f.Command3.enabled());
    EXPECT_EQ(slot("X3"), "3000");
    EXPECT_EQ(slot("Y3"), "1500");
    EXPECT_EQ(slot("X1"), "Z");
    EXPECT_EQ(desktop.beeps(), 0);
}

TEST_F(PlacementTest, QuitBeforeTheLastBlockEndsTheInstallerAndKeepsThePositions) {
    Form6& f = openAndStart(2);
    place(f, 1, 100, 50);
    // One block is still to be placed, so this ends the installer; the position already written
    // for block 1 stays.
    user.click(f.Command2);
    EXPECT_TRUE(desktop.ended());
    EXPECT_TRUE(desktop.forms().empty());
    EXPECT_EQ(slot("X1"), "1500");
    EXPECT_EQ(slot("X2"), "Z");
    EXPECT_EQ(slot("Short1"), "Z") << "the finishing window did not open";
}

struct BrokenSlot {
    const char* name;
    const char* key; // set to `value`, or removed when value is null
    const char* value;
    // The part of the message after "cannot be placed: ".
    const char* told;
};

// GoogleTest finds this by the argument's type and prints the name instead of the struct's bytes.
void PrintTo(const BrokenSlot& b, std::ostream* os) {
    *os << b.name;
}

class PlacementOfABrokenSlot : public PlacementTest, public ::testing::WithParamInterface<BrokenSlot> {};

TEST_P(PlacementOfABrokenSlot, IsToldByNameAndEndsTheInstaller) {
    const BrokenSlot& b = GetParam();
    // Slot 1 is whole and only slot 2 is broken, so the message must name the right one, and no
    // position may be written for either.
    prepareSlotWithColours(1);
    prepareSlotWithColours(2);
    // The file is there but holds text, for the case where loading fails on the contents and not
    // on a missing file.
    makeFile("C:\\VASTO\\NOTES.VTI", "not a picture");
    if (b.value)
        setSlot(b.key, b.value);
    else
        store.deleteKey(installer::SlotApp, installer::SlotSection, b.key);
    normalInstallation(2);
    desktop.answer(forms::mb::Ok);
    // The window is not used any further: the call itself shows the box and ends the installer.
    app->form6();

    ASSERT_EQ(desktop.boxes().size(), 1u);
    EXPECT_EQ(desktop.boxes()[0].text,
              QString("VASTO-TILE 2 cannot be placed: %1\r\nThe installation ends now; "
                      "please start it again.")
                  .arg(b.told));
    EXPECT_EQ(desktop.boxes()[0].style, 16);
    EXPECT_TRUE(desktop.ended());
    EXPECT_EQ(slot("X1"), "Z");
    EXPECT_EQ(slot("X2"), "Z");
}

// Each name becomes part of a test's name, so it has to be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Keys, PlacementOfABrokenSlot,
    ::testing::Values(BrokenSlot{"NoPicture", "Image2", nullptr, "the setting Image2 is missing."},
                      BrokenSlot{"NoTitle", "Tit2", nullptr, "the setting Tit2 is missing."},
                      BrokenSlot{"NoTypeColour", "IFC2", nullptr, "the setting IFC2 is missing."},
                      BrokenSlot{"BackColourNotANumber", "IBC2", "blue",
                                 "the setting IBC2 is not a number (blue)."},
                      BrokenSlot{"PictureGone", "Image2", "C:\\VASTO\\GONE.VTI",
                                 "its picture C:\\VASTO\\GONE.VTI cannot be loaded (File not found)."},
                      BrokenSlot{"PictureNotAPicture", "Image2", "C:\\VASTO\\NOTES.VTI",
                                 "its picture C:\\VASTO\\NOTES.VTI cannot be loaded (Invalid picture)."}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace programs_test
