/*
 * Drives the label colour window with simulated clicks, keys and drags, then checks the preview
 * and the colours stored for the slots. A slot's image and title are in the settings before the
 * window opens, which fills itself from them. OK-Continue writes IFCn and IBCn for the current
 * slot and moves on to the next; after the last one it closes the window and opens the placement.
 * Stored colours are decimal numbers with red in the lowest byte, so 255 is red and 16711680 is
 * blue. HScroll1, HScroll2 and HScroll3 stand for green, red and blue, in that order.
 */
#include "installer/label_colour_window.h"
#include "installer/placement_window.h"
#include "platform/forms/accessibility.h"
#include "tests/programs/installation_fixture.h"

namespace programs_test {
namespace {

namespace forms = platform::forms;
using forms::rgb;
using installer::Form8;

// The colour of all three sliders at their opening value. Stored as a number it is 127 + 127 * 256
// + 127 * 65536 = 8355711.
constexpr forms::Color Grey127 = rgb(127, 127, 127);

class LabelColourTest : public InstallationTest {
protected:
    // The window opened on a normal installation of `count` prepared slots.
    Form8& open(int count) {
        // Slots and mode must be set before app->form8(), which already fills in the title and the
        // image: the opening test reads both without showing the window.
        for (int n = 1; n <= count; ++n)
            prepareSlot(n);
        normalInstallation(count);
        Form8& f = app->form8();
        desktop.show(f);
        return f;
    }
    // Chooses quick pick i and presses OK-Continue.
    void pickAndContinue(Form8& f, int i) {
        // The click on the quick pick must come first, as OK without a background is refused.
        // After the last slot f is closed but can still be read, which the tests do with
        // f.closed().
        user.click(f.Option1[i]);
        user.click(f.SSCommand1);
    }
};

TEST_F(LabelColourTest, OpeningShowsTheSlotsImageAndTitleWithTheSlidersColour) {
    prepareSlot(1, {60, 45});
    normalInstallation(1);
    Form8& f = app->form8();

    EXPECT_EQ(f.caption(), "Set Colors for Icon Label");
    EXPECT_EQ(app->currentSlot, 1);
    EXPECT_EQ(f.Image1.picture().image.size(), QSize(60, 45));
    EXPECT_EQ(f.Text1.text(), "Tile 1");
    EXPECT_EQ(f.Label6.caption(), "Tile 1");
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(f.Option1[i].caption(), "Tile 1") << i;
    for (forms::ScrollBar* bar : {&f.HScroll1, &f.HScroll2, &f.HScroll3})
        EXPECT_EQ(bar->value(), 127) << bar->name().toStdString();
    EXPECT_EQ(f.P1.backColor(), Grey127);
    EXPECT_EQ(f.Label6.foreColor(), Grey127);
    EXPECT_TRUE(forms::isSystemColor(f.Label6.backColor())) << "no background is picked yet";
    EXPECT_EQ(f.Label6.width(), f.Image1.width());
    EXPECT_TRUE(f.SSOption1[0].value());
    EXPECT_FALSE(f.SSOption2.value());
}

TEST_F(LabelColourTest, OkBeforeAnyBackgroundIsRefusedAndChangesNothing) {
    Form8& f = open(2);
    // Queued before the click, because the message box opens while the click is being handled.
    desktop.answer(forms::mb::Ok);
    user.click(f.SSCommand1);

    ASSERT_EQ(desktop.boxes().size(), 1u);
    EXPECT_EQ(desktop.boxes()[0].text, "You must pick a color?");
    EXPECT_EQ(desktop.boxes()[0].title, "Try again");
    EXPECT_EQ(desktop.boxes()[0].style, 32);
    // "Z" is what slot() gives for a key never written; prepareSlot sets only the image and the
    // title.
    EXPECT_EQ(slot("IFC1"), "Z");
    EXPECT_EQ(slot("IBC1"), "Z");
    EXPECT_EQ(app->currentSlot, 1);
    EXPECT_EQ(f.Text1.text(), "Tile 1");
    EXPECT_FALSE(f.closed());
}

TEST_F(LabelColourTest, QuickPickSixOnSlotTwoWritesBlueOnCyanAndOpensThePlacement) {
    Form8& f = open(2);
    pickAndContinue(f, 0);
    EXPECT_EQ(slot("IFC1"), "16777215");
    EXPECT_EQ(slot("IBC1"), "12632256");
    EXPECT_EQ(app->currentSlot, 2);
    EXPECT_EQ(f.Text1.text(), "Tile 2");

    // The current slot now equals the slot count of 2, so this OK ends the round instead of
    // loading another title.
    pickAndContinue(f, 6);
    EXPECT_EQ(slot("IFC2"), "16711680");
    EXPECT_EQ(slot("IBC2"), "16776960");
    EXPECT_TRUE(f.closed());
    installer::Form6& placement = app->form6();
    EXPECT_TRUE(placement.visible());
    EXPECT_EQ(placement.Label4.caption(), "Tile 2");
}

// Every quick pick stores the colours it shows.
TEST_F(LabelColourTest, EachQuickPickStoresItsOwnColours) {
    const struct {
        int index;
        const char* back;
        const char* text;
    } picks[] = {{0, "12632256", "16777215"}, {1, "65535", "255"},  {2, "16711680", "16777215"},
                 {3, "255", "16777215"},      {4, "65280", "0"},    {5, "16711935", "16777215"},
                 {6, "16776960", "16711680"}, {7, "0", "16777215"}, {8, "16777215", "0"}};
    // The rounds share one store, so IBC1 and IFC1 still hold the previous pick's numbers. The
    // nine backgrounds all differ, so a pick that stored nothing would fail on IBC1.
    for (const auto& p : picks) {
        SCOPED_TRACE(p.index);
        Form8& f = open(1);
        pickAndContinue(f, p.index);
        EXPECT_EQ(slot("IBC1"), p.back);
        EXPECT_EQ(slot("IFC1"), p.text);
        EXPECT_TRUE(f.closed());
        // Each OK on the only slot opens the placement, so it is closed before the next round
        // shows the colour window again.
        app->form6().close();
    }
}

TEST_F(LabelColourTest, TheSecondSlotIsAcceptedAtOnceWithTheFirstSlotsBackground) {
    Form8& f = open(2);
    pickAndContinue(f, 3);
    // The move to the next slot is heard: the window stays the same to a reader otherwise.
    ASSERT_NE(platform::forms::announcer(f.qtWidget()), nullptr);
    EXPECT_EQ(platform::forms::announcer(f.qtWidget())->accessibleName(),
              "Label colours for VASTO-TILE 2: " + f.Text1.text());
    // The announced name is compared with one built from this same text, so an empty title would
    // match there unnoticed.
    EXPECT_FALSE(f.Text1.text().isEmpty());
    // The quick pick and the strip's background carry over; the type colour is the sliders' again.
    EXPECT_TRUE(f.Option1[3].value());
    EXPECT_EQ(f.Label6.backColor(), rgb(255, 0, 0));
    // No answer is queued: with the background carried over, OK must pass without the "You must
    // pick a color?" box.
    user.click(f.SSCommand1);
    EXPECT_TRUE(desktop.boxes().empty());
    EXPECT_EQ(slot("IBC2"), "255");
    // Grey127 as a number, not the white type of quick pick 3: only the background was carried
    // over.
    EXPECT_EQ(slot("IFC2"), "8355711");
}

TEST_F(LabelColourTest, ASliderAfterAQuickPickColoursTheTypeWhicheverChoiceShows) {
    Form8& f = open(1);
    user.click(f.SSOption2);
    // The quick pick sets both colours, although the sliders are switched to the background at
    // this moment.
    user.click(f.Option1[2]);
    ASSERT_EQ(f.Label6.backColor(), rgb(0, 0, 255));
    user.dragThumb(f.HScroll1, {150, 200});

    EXPECT_FALSE(f.Option1[2].value()) << "the quick pick is switched off";
    EXPECT_TRUE(f.SSOption2.value()) << "the choice shown stays as it was";
    // Only green was dragged. Red and blue are still 127, so the quick pick's white type never
    // reached the sliders, and the first drag replaces it with the sliders' own colour.
    EXPECT_EQ(f.Label6.foreColor(), rgb(127, 200, 127));
    EXPECT_EQ(f.Label6.backColor(), rgb(0, 0, 255));
    EXPECT_EQ(f.P1.backColor(), rgb(127, 200, 127));
    user.click(f.SSCommand1);
    EXPECT_EQ(slot("IFC1"), QString::number(rgb(127, 200, 127)));
    EXPECT_EQ(slot("IBC1"), "16711680");
}

TEST_F(LabelColourTest, BackgroundColourWithBlueAt255KeepsTheBlue) {
    Form8& f = open(1);
    user.click(f.SSOption2);
    EXPECT_EQ(f.Label6.backColor(), Grey127) << "choosing the background picks the sliders' grey";
    // Blue at the top of its range gives 127 + 127 * 256 + 255 * 65536 = 16744319; the highest
    // byte must come through whole.
    user.dragThumb(f.HScroll3, {255});
    EXPECT_EQ(f.Label6.backColor(), rgb(127, 127, 255));
    EXPECT_EQ(f.P1.backColor(), rgb(127, 127, 255));
    EXPECT_EQ(f.Label6.foreColor(), Grey127);

    // Back to the type colour and again to the background: the sliders show what each kept.
    user.click(f.SSOption1[0]);
    // Type and background each keep their own colour, and switching loads it into the sliders. The
    // type was never changed, so blue drops from 255 to 127 here and returns to 255 below.
    EXPECT_EQ(f.HScroll3.value(), 127);
    EXPECT_EQ(f.P1.backColor(), Grey127);
    user.click(f.SSOption2);
    EXPECT_EQ(f.HScroll3.value(), 255);
    EXPECT_EQ(f.Label6.backColor(), rgb(127, 127, 255));
}

TEST_F(LabelColourTest, TheRedSliderAnswersOnlyToItsThumb) {
    Form8& f = open(1);
    // One key step is 10, from 127 to 137. The colour must stay as it was, unlike with the other
    // two sliders.
    user.pressKey(f.HScroll2, Qt::Key_Right);
    EXPECT_EQ(f.HScroll2.value(), 137);
    EXPECT_EQ(f.Label6.foreColor(), Grey127) << "a key moves the red slider without colouring";
    user.dragThumb(f.HScroll2, {180, 200});
    EXPECT_EQ(f.Label6.foreColor(), rgb(200, 127, 127));
    EXPECT_EQ(f.P1.backColor(), rgb(200, 127, 127));

    // The green and blue sliders follow their keys.
    user.pressKey(f.HScroll1, Qt::Key_Right);
    // Green goes from 127 to 137 by key and colours at once, while red keeps the 200 of the drag.
    EXPECT_EQ(f.Label6.foreColor(), rgb(200, 137, 127));
}

TEST_F(LabelColourTest, TypingATestTitleChangesTheStripAndTheQuickPicksAndIsNotSaved) {
    Form8& f = open(1);
    user.type(f.Text1, "!");
    EXPECT_EQ(f.Label6.caption(), "Tile 1!");
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(f.Option1[i].caption(), "Tile 1!") << i;
    pickAndContinue(f, 1);
    // The typed "!" lives only in the window; OK writes the two colours and leaves the title key
    // alone.
    EXPECT_EQ(slot("Tit1"), "Tile 1");
}

TEST_F(LabelColourTest, SingleSlotModeColoursOnlyTheChosenSlot) {
    prepareSlot(3);
    singleSlotMode(3);
    app->currentSlot = 1; // whatever came before, the opening takes the chosen slot
    Form8& f = app->form8();
    desktop.show(f);
    EXPECT_EQ(app->currentSlot, 3);
    EXPECT_EQ(f.Text1.text(), "Tile 3");
    pickAndContinue(f, 4);
    EXPECT_EQ(slot("IFC3"), "0");
    EXPECT_EQ(slot("IBC3"), "65280");
    // Slot 1 was current before the opening, so a window that kept that number would have written
    // here.
    EXPECT_EQ(slot("IFC1"), "Z");
    EXPECT_TRUE(f.closed());
    EXPECT_EQ(app->form6().Command3.caption(), "Set Image 3");
}

TEST_F(LabelColourTest, QuitClosesTheWindowAndSavesNothing) {
    Form8& f = open(2);
    user.click(f.Option1[5]);
    user.click(f.Command2);
    EXPECT_TRUE(f.closed());
    EXPECT_EQ(slot("IFC1"), "Z");
    EXPECT_FALSE(desktop.ended());
}

TEST_F(LabelColourTest, AMissingPreparedImageLeavesThePreviewEmpty) {
    normalInstallation(1);
    // The setting names a file that was never made, so the title must still load while the picture
    // stays null, without a message.
    setSlot("Image1", "C:\\VASTO\\GONE.VTI");
    setSlot("Tit1", "Gone");
    Form8& f = app->form8();
    EXPECT_TRUE(f.Image1.picture().isNull());
    EXPECT_EQ(f.Text1.text(), "Gone");
    EXPECT_TRUE(desktop.boxes().empty());
}

} // namespace
} // namespace programs_test
