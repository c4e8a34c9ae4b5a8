/*
 * Checks how a picture passes between the main window and its helper windows: the clipboard, the
 * crop tool, the too-big notice and the cursor converter. The tests queue answers and modal
 * scripts on the desktop, click a button, then look at the view, the clipboard and the flags on
 * app. Queuing comes before the click, because the boxes and modal forms run inside it. A cut-out
 * returns to the view by itself when the tool was opened modally; when it was opened beside the
 * main window, the user has to paste it.
 */
#include "converter/chopped_image.h"
#include "converter/crop_tool.h"
#include "converter/cursor_converter.h"
#include "converter/too_big_notice.h"
#include "tests/programs/converter_tools_fixture.h"

namespace programs_test {
namespace {

using converter::Form1;
using converter::TooBigNotice;

const QString CopyQuestion =
    "If you wish to chop the picture\r\nshown above, then you MUST select\r\n\"Copy Image to "
    "Clipboard\" button below\r\n\r\nDo you wish to do so NOW?";
// YES, which loadPicture() gives, lets the load go on; NO clears the view and opens the crop tool
// with the picture already pasted.
const QString TooBigQuestion =
    "The imported image is too big to make a proper icon.\r\n\r\nAnswer YES below if you "
    "want to continue-\r\nOR NO to put image on clipboard and get to the CHOP section\r\n"
    "OR CANCEL to cancel input of image and start over?";

class Handover : public ToolsTest {
protected:
    // A picture loaded into the view; one too big for an icon is taken as it is (YES).
    void loadPicture(const QImage& image) {
        makeBmp("C:\\VASTO\\PIC.BMP", image);
        // Both sides must exceed 216 for the question to be expected: 300 x 250 gets it, 200 x 150
        // does not. The answer is queued first because the box comes up during load().
        if (image.width() > 216 && image.height() > 216) desktop.answer(forms::mb::Yes, TooBigQuestion);
        load("PIC.BMP");
    }
    QImage view() { return main().Picture1.image(); }
    // In the crop tool shown modally: paste, drag the rectangle and put the result on the clipboard.
    void chopInTool(const QRect& r) {
        // Call this before the click that opens the tool. The rectangle is captured by value,
        // since the script runs after this function has returned.
        desktop.onModal("Form1", [this, r](forms::Form& f) {
            auto& tool = static_cast<Form1&>(f);
            user.click(tool.SSCommand4);
            // The drag ends at left + width, not at QRect::right(), which is one less. For
            // QRect(33, 21, 90, 70) it runs from (33, 21) to (123, 91), and the cut is 90 x 70.
            drag(tool.Picture1, r.left(), r.top(), r.left() + r.width(), r.top() + r.height());
            user.click(tool.SSCommand1);
        });
    }
};

// One way of leaving the notice: the control name of the button, looked up with find(), and
// whether the view is cut afterwards.
struct NoticeCase {
    const char* name;
    const char* button;
    bool cut;
};

class ContainNotice : public Handover, public ::testing::WithParamInterface<NoticeCase> {};

TEST_P(ContainNotice, CutsTheViewTo239By212OnlyWhenContained) {
    const QImage picture = patterned(300, 250);
    loadPicture(picture);
    const QSize before(main().Picture1.width(), main().Picture1.height());
    // Capturing by reference is fine here, as the notice is shown and closed within the click on
    // SSCommand8 below.
    desktop.onModal("TooBigNotice", [&](forms::Form& f) {
        auto& notice = static_cast<TooBigNotice&>(f);
        EXPECT_EQ(notice.Label1.caption(),
                  "You can fix this image by selectiing the \"Resize PICTURE\"  button.");
        EXPECT_FALSE(notice.controlBox());
        user.click(*static_cast<forms::Control*>(notice.find(GetParam().button)));
    });
    user.click(main().SSCommand8);
    EXPECT_EQ(app->containDeclined, 0);
    const QSize after(main().Picture1.width(), main().Picture1.height());
    // 239 x 212 is the outer size of the view. What it shows is smaller, which is why the pixel
    // check below takes its size from view().
    EXPECT_EQ(after, GetParam().cut ? QSize(239, 212) : before);
    EXPECT_EQ(main().Picture1.autoSize(), !GetParam().cut);
    EXPECT_TRUE(main().Picture1.visible());
    if (GetParam().cut) {
        // The picture from its top-left corner, as much as the view holds.
        EXPECT_EQ(view(), picture.copy(QRect(QPoint(0, 0), view().size())));
        // With autoSize off, even a 400 x 400 picture must leave the width at 239.
        main().Picture1.setPicture(patterned(400, 400));
        EXPECT_EQ(main().Picture1.width(), 239) << "no longer follows the picture";
    }
}

// The prefix is left empty, so the last argument's names alone tell the cases apart in the test
// output.
INSTANTIATE_TEST_SUITE_P(, ContainNotice,
                         ::testing::Values(NoticeCase{"containIt", "SSCommand1", true},
                                           NoticeCase{"forgetIt", "SSCommand2", false},
                                           NoticeCase{"cancel", "SSCommand3", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Handover, CopyPutsTheViewOnTheClipboardAndGetTakesAPictureFromIt) {
    const QImage picture = patterned(60, 40);
    loadPicture(picture);
    user.click(main().Command1);
    EXPECT_EQ(desktop.clipboardImage(), view());
    EXPECT_EQ(app->copiedToClipboard, 1);

    // The view is emptied first, so that the picture and the enabled buttons found below can only
    // come from the paste.
    user.click(main().SSCommand6); // Clear Image
    ASSERT_FALSE(main().SSCommand3.enabled());
    user.click(main().SSCommand13);
    // QImage's comparison also looks at the format, so the pasted picture is brought to RGB32
    // before it is compared with the view.
    EXPECT_EQ(main().Picture1.picture().image.convertToFormat(QImage::Format_RGB32),
              view().copy(0, 0, 60, 40));
    EXPECT_TRUE(main().SSCommand3.enabled());
    EXPECT_TRUE(main().SSCommand11.enabled());
    EXPECT_FALSE(main().SSCommand2.enabled()) << "Save Icon unchanged";

    // With an empty clipboard the same button shows a notice instead of pasting.
    desktop.clipboardClear();
    desktop.answer(forms::mb::Ok, NoImage);
    user.click(main().SSCommand13);
    EXPECT_EQ(desktop.boxes().back().style, 48);
    EXPECT_EQ(desktop.boxes().back().title, "NOTICE");
}

// Unlike SSCommand13, which leaves SSCommand2 disabled, a paste by clicking the view enables it
// too. The first click finds no image and must leave SSCommand3 disabled.
TEST_F(Handover, AClickOnTheViewPastesTheClipboardAtItsSize) {
    desktop.answer(forms::mb::Ok, NoImage);
    user.click(main().Picture1);
    EXPECT_EQ(desktop.boxes().back().title, "NOTICE");
    EXPECT_FALSE(main().SSCommand3.enabled());

    const QImage picture = patterned(70, 50);
    desktop.clipboardSetImage(picture);
    // Set by hand so that the paste can be seen to clear it.
    app->iconUnsaved = 1;
    user.click(main().Picture1);
    EXPECT_EQ(view(), picture);
    EXPECT_FALSE(main().Picture1.autoSize());
    EXPECT_EQ(app->iconUnsaved, 0);
    for (const forms::Control* c : std::initializer_list<const forms::Control*>{
             &main().SSCommand3, &main().SSCommand2, &main().SSCommand8, &main().SSCommand11, &main().Option1,
             &main().Option2})
        EXPECT_TRUE(c->enabled()) << c->name().toStdString();
}

TEST_F(Handover, SpaceOrEnterOnTheViewPastesAsAClickDoes) {
    ASSERT_TRUE(main().Picture1.tabStop());
    // The key goes to the form, not to a named control, so the view must hold the focus first.
    main().Picture1.setFocus();
    const QImage picture = patterned(40, 30);
    desktop.clipboardSetImage(picture);
    user.pressKey(main(), Qt::Key_Return, Qt::NoModifier, u"\r"_s);
    EXPECT_EQ(view(), picture);
    EXPECT_TRUE(main().SSCommand3.enabled());
}

TEST_F(Handover, ChopOfAPictureNotCopiedAsksFirstAndNoOpensTheToolWithoutCopying) {
    loadPicture(patterned(60, 40));
    // A small marker picture: if the tool opens with it still on the clipboard, NO copied nothing.
    desktop.clipboardSetImage(patterned(5, 5));
    desktop.answer(forms::mb::No, CopyQuestion);
    desktop.onModal("Form1", [this](forms::Form& f) {
        EXPECT_EQ(desktop.clipboardImage(), patterned(5, 5));
        user.click(static_cast<Form1&>(f).SSCommand3);
    });
    user.click(main().SSCommand9);
    EXPECT_EQ(desktop.boxes().back().style, 36);
    EXPECT_EQ(desktop.boxes().back().title, "Picsmith");
    EXPECT_EQ(desktop.modalForms(), QStringList{"Form1"});
    EXPECT_EQ(app->copiedToClipboard, 0);
}

// No answer is queued for either opening, and the list of boxes must still be empty at the end. A
// script serves one showing of the form, so it is queued again for the second.
TEST_F(Handover, ChopWithAnEmptyViewOrAfterACopyAsksNothing) {
    desktop.onModal("Form1", [this](forms::Form& f) { user.click(static_cast<Form1&>(f).SSCommand3); });
    user.click(main().SSCommand9);
    loadPicture(patterned(60, 40));
    user.click(main().Command1);
    desktop.onModal("Form1", [this](forms::Form& f) { user.click(static_cast<Form1&>(f).SSCommand3); });
    user.click(main().SSCommand9);
    EXPECT_TRUE(desktop.boxes().empty());
    EXPECT_EQ(desktop.modalForms().size(), 2u);
}

// What the user cuts out comes back into the main view, pixel for pixel.
TEST_F(Handover, ACopiedPictureChoppedComesBackIntoTheViewExactly) {
    const QImage picture = patterned(200, 150);
    loadPicture(picture);
    // A witness for Clear Image: the name box has to be empty once the cut-out has been taken
    // over.
    main().Text2.setText("named");
    desktop.answer(forms::mb::Yes, CopyQuestion);
    chopInTool(QRect(33, 21, 90, 70));
    user.click(main().SSCommand9);
    EXPECT_EQ(app->chopOnClipboard, 0);
    EXPECT_EQ(view(), picture.copy(33, 21, 90, 70));
    // The view's border adds 4 to the picture's width: 90 + 4 = 94.
    EXPECT_EQ(main().Picture1.width(), 94) << "the view took the picture's size";
    EXPECT_TRUE(main().Text2.text().isEmpty()) << "Clear Image ran first";
    EXPECT_TRUE(main().SSCommand3.enabled());
    EXPECT_TRUE(main().SSCommand2.enabled());
}

TEST_F(Handover, AToolClosedWithoutAResultLeavesTheMainWindowAsItWas) {
    loadPicture(patterned(60, 40));
    // Copying first keeps the copy question from coming up when the tool is opened.
    user.click(main().Command1);
    const QImage before = view();
    // If this stale mark survived the opening, closing the tool without a result would look like a
    // finished cut and replace the view.
    app->chopOnClipboard = 1; // left by an opening without waiting
    desktop.onModal("Form1", [this](forms::Form& f) {
        auto& tool = static_cast<Form1&>(f);
        user.click(tool.SSCommand4);
        drag(tool.Picture1, 1, 1, 20, 20);
        // Queued before the closing click, which asks a question now that a rectangle has been
        // drawn.
        desktop.answer(forms::mb::No);
        user.click(tool.SSCommand3);
    });
    user.click(main().SSCommand9);
    EXPECT_EQ(view(), before);
    EXPECT_EQ(app->chopOnClipboard, 0);
    EXPECT_TRUE(main().SSCommand3.enabled());
}

TEST_F(Handover, NoToTheTooBigQuestionOpensTheToolBesideWithThePicturePasted) {
    // Both pictures are over 216 each way, so each load asks. The second is mirrored so that it
    // cannot be mistaken for a part of the first.
    const QImage picture = patterned(300, 250), other = patterned(260, 240).mirrored();
    makeBmp("C:\\VASTO\\PIC.BMP", picture);
    makeBmp("C:\\VASTO\\OTHER.BMP", other);
    desktop.answer(forms::mb::No, TooBigQuestion);
    load("PIC.BMP");
    Form1* tool = app->form1.peek();
    ASSERT_NE(tool, nullptr);
    EXPECT_TRUE(tool->visible());
    EXPECT_TRUE(desktop.modalForms().isEmpty()) << "without waiting";
    // The request to paste has been used up; left at 1, it could paste again at a later opening.
    EXPECT_EQ(app->pasteIntoChop, 0);
    EXPECT_EQ(tool->Picture1.picture().image.convertToFormat(QImage::Format_RGB32), picture);
    EXPECT_EQ(app->imageLoaded, 1);
    EXPECT_TRUE(main().Picture1.picture().isNull()) << "the view is cleared";
    EXPECT_EQ(main().Picture1.width(), 230);

    // "CHOP" now brings the open tool to the front; no second one opens.
    user.click(main().SSCommand9);
    EXPECT_EQ(app->form1.peek(), tool);
    EXPECT_TRUE(desktop.modalForms().isEmpty());
    EXPECT_EQ(desktop.activeForm(), tool);

    // Another NO: the open tool starts again with the new picture.
    drag(tool->Picture1, 5, 5, 40, 40);
    // The drag above leaves a selection behind, so the checks that follow show that the new
    // picture replaces it in the same form object.
    desktop.answer(forms::mb::No, TooBigQuestion);
    user.choose(main().File1, "OTHER.BMP");
    EXPECT_EQ(app->form1.peek(), tool);
    EXPECT_EQ(tool->Picture1.shownImage(), other);
    EXPECT_FALSE(tool->Picture3.visible());
    EXPECT_EQ(app->pasteIntoChop, 0);

    // Its result is taken with the main window's paste.
    drag(tool->Picture1, 10, 10, 74, 42);
    // Cutting from (10, 10) to (74, 42) gives 64 x 32. The tool closes with its result on the
    // clipboard, and the click on the view fetches it from there.
    user.click(tool->SSCommand1);
    EXPECT_EQ(app->form1.peek(), nullptr);
    user.click(main().Picture1);
    EXPECT_EQ(view(), other.copy(10, 10, 64, 32));
}

TEST_F(Handover, ConvIconCurOpensTheCursorConverterAndWaits) {
    desktop.onModal("Form3",
                    [this](forms::Form& f) { user.click(static_cast<converter::Form3&>(f).SSCommand3); });
    user.click(main().SSCommand12);
    EXPECT_EQ(desktop.modalForms(), QStringList{"Form3"});
    // No script left over means that the form was really shown and closed by its button.
    EXPECT_EQ(desktop.pendingScripts(), 0u);
}

// The forms are shown without waiting, so the keys can be sent from here. The topics are recorded
// in the order of the key presses, which the indexes below rely on.
TEST_F(Handover, F1InEachToolOpensItsTopic) {
    Form1& tool = app->form1();
    desktop.show(tool);
    user.pressKey(tool.Combo1, Qt::Key_F1);
    converter::Form3& cursor = app->form3();
    desktop.show(cursor);
    user.pressKey(cursor.File1, Qt::Key_F1);
    TooBigNotice& notice = app->tooBigNotice();
    desktop.show(notice);
    user.pressKey(notice.SSCommand1, Qt::Key_F1);
    converter::Form5& chopped = app->form5();
    desktop.show(chopped);
    user.pressKey(chopped.SSCommand2, Qt::Key_F1);
    ASSERT_EQ(desktop.helpTopics().size(), 4u);
    EXPECT_EQ(desktop.helpTopics()[0].second, "crop");
    EXPECT_EQ(desktop.helpTopics()[1].second, "cursor");
    EXPECT_EQ(desktop.helpTopics()[2].second, "contain");
    EXPECT_EQ(desktop.helpTopics()[3].second, "chopped");
}

} // namespace
} // namespace programs_test
