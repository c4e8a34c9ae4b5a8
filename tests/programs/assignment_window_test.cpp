/*
 * Drives the window that pairs slots with a picture and a target through simulated clicks, typing
 * and scripted dialogs, and compares what it shows, enables and saves. A test reaches the window
 * through the main form, or sets the slot fields of the shared app object and opens it directly. A
 * browser opening is replaced by a script that leaves a path and a target flag in that same
 * object, where the window picks them up after the browser closes. Scripts and message answers
 * have to be queued before the click or key that needs them. A write log made just before OK then
 * shows which keys are saved and in what order.
 */
#include "installer/assignment_window.h"
#include "installer/file_browser.h"
#include "installer/image_sizing_window.h"
#include "installer/main_window.h"
#include "installer/slot_chooser.h"
#include "tests/programs/program_fixture.h"
#include "tests/programs/write_log.h"

namespace programs_test {
namespace {

namespace forms = platform::forms;
using installer::Form2;

// The program is already running when a test body begins, so a test that needs settings present at
// start-up has to write them and call start() again.
class AssignmentTest : public InstallerTest {
protected:
    void SetUp() override { start(); }

    // A normal installation of `count` slots, opened by "Proceed".
    Form2& proceed(int count) {
        // The count is passed as text, which selects the entry that reads "2" rather than the
        // entry at position 2.
        user.choose(app->form1().Combo1, QString::number(count));
        user.click(app->form1().Command2);
        return app->form2();
    }

    // The next browser opening answers with this path (empty: Cancel) and target flag. It checks the
    // mode that the window was asked for and, for pictures, the heading.
    void browserAnswers(int mode, const QString& path, int isTarget) {
        // The script runs later, when the browser opens, so mode, path and isTarget are captured
        // by value; references to them would dangle once this function has returned.
        desktop.onModal("frmBrowse", [=, this](forms::Form& f) {
            EXPECT_EQ(app->browseMode, mode);
            if (mode == 0) {
                EXPECT_EQ(static_cast<installer::frmBrowse&>(f).Label1.caption(),
                          "Find the Picture you wish to use..");
            }
            // Path and flag are stored before close(), because closing ends the modal opening and
            // the assignment window then reads both fields.
            app->browsePath = path;
            app->browseIsTarget = qint16(isTarget);
            f.close();
        });
    }
    // Mode 0 with flag 0 stands for a picture pick, mode 2 with flag 1 for a target pick. The
    // script is queued first, as the click opens the browser at once.
    void pickPicture(forms::CommandButton& browse, const QString& path) {
        browserAnswers(0, path, 0);
        user.click(browse);
    }
    void pickTarget(forms::CommandButton& browse, const QString& path) {
        browserAnswers(2, path, 1);
        user.click(browse);
    }
};

TEST_F(AssignmentTest, TwoSlotsAreFilledRowByRowAndOkWritesTheLastSlotFirst) {
    Form2& f = proceed(2);
    EXPECT_EQ(f.caption(), "Assignment of preferences");
    // With two slots, rows 1 and 2 are visible and rows 3 and 4 hidden, although the form holds
    // controls for all four.
    for (int r = 1; r <= 4; ++r) {
        EXPECT_EQ(f.row(r).picture->visible(), r <= 2) << r;
        EXPECT_EQ(f.row(r).targetBrowse->visible(), r <= 2) << r;
    }
    // The buttons unlock one after another: Command1 (picture 1), Command2 (target 1), Command4
    // (picture 2), Command3 (target 2), then Command10, which is OK. Row 2's numbers run
    // backwards, and so do its boxes: Text4 holds the picture and Text3 the target.
    EXPECT_FALSE(f.Command10.enabled());
    EXPECT_FALSE(user.tryClick(f.Command2)); // row 1's target waits for its picture
    EXPECT_FALSE(user.tryClick(f.Command4));

    pickPicture(f.Command1, "C:\\PICS\\ONE.BMP");
    EXPECT_EQ(f.Text1.text(), "C:\\PICS\\ONE.BMP");
    EXPECT_TRUE(f.Command2.enabled());
    EXPECT_FALSE(f.Command4.enabled());
    pickTarget(f.Command2, "C:\\GAMES");
    EXPECT_EQ(f.Text2.text(), "C:\\GAMES");
    EXPECT_TRUE(f.Command4.enabled());
    EXPECT_FALSE(f.Command10.enabled());
    pickPicture(f.Command4, "C:\\PICS\\TWO.GIF");
    pickTarget(f.Command3, "C:\\DOCS\\NOTES.TXT");
    EXPECT_TRUE(f.Command10.enabled());
    // A path is cleared from the shared field once taken, so that a later opening closed without a
    // pick finds nothing to take.
    EXPECT_TRUE(app->browsePath.isEmpty());
    // The list holds the taken paths in the order they were picked, which here is row by row; OK
    // empties it further down.
    EXPECT_EQ(f.List1.items(),
              QStringList({"C:\\PICS\\ONE.BMP", "C:\\GAMES", "C:\\PICS\\TWO.GIF", "C:\\DOCS\\NOTES.TXT"}));

    // Made after the picks and just before the click, so the log holds what OK writes.
    WriteLog log(data.settingsPath());
    EXPECT_FALSE(app->form4.loaded());
    user.click(f.Command10);
    // Slots are saved from the highest down to 1, and within a slot the picture goes before the
    // target.
    EXPECT_EQ(log.writes(), QStringList({"Image2=C:\\PICS\\TWO.GIF", "Oper2=C:\\DOCS\\NOTES.TXT",
                                         "Image1=C:\\PICS\\ONE.BMP", "Oper1=C:\\GAMES"}));
    EXPECT_EQ(f.List1.listCount(), 0);
    ASSERT_TRUE(app->form4.loaded()) << "the image sizing follows";
    EXPECT_TRUE(app->form4().visible());
    EXPECT_TRUE(f.visible()) << "the assignment stays open behind it";
    // Although slot 1 is written last, the sizing begins with it.
    EXPECT_TRUE(app->form4().caption().endsWith("Image:  1"));
    // This test creates no picture file, yet nothing is told, because a missing picture is passed
    // over silently while the sizing window opens on slot 1.
    EXPECT_TRUE(desktop.boxes().empty());
    // Zero pending scripts proves that the browser opened as often as it was scripted, four times
    // here.
    EXPECT_EQ(desktop.pendingScripts(), 0u);
}

TEST_F(AssignmentTest, FourSlotsEnableOkAfterTheFourthTarget) {
    Form2& f = proceed(4);
    const char* pictures[] = {"C:\\P1.BMP", "C:\\P2.BMP", "C:\\P3.BMP", "C:\\P4.BMP"};
    const char* targets[] = {"C:\\T1.EXE", "C:\\T2.EXE", "C:\\T3.EXE", "C:\\T4.EXE"};
    for (int r = 1; r <= 4; ++r) {
        pickPicture(*f.row(r).pictureBrowse, pictures[r - 1]);
        // Still off in the last round too: with r = 4 three rows are complete and the fourth has
        // its picture, but its target is missing.
        EXPECT_FALSE(f.Command10.enabled());
        pickTarget(*f.row(r).targetBrowse, targets[r - 1]);
    }
    EXPECT_TRUE(f.Command10.enabled());
    user.click(f.Command10);
    for (int r = 1; r <= 4; ++r) {
        // The keys are read back in lower case although OK writes "Image1" and "Oper1", so this
        // lookup depends on key names being matched without regard to case.
        EXPECT_EQ(slot(QString("image%1").arg(r)), pictures[r - 1]);
        EXPECT_EQ(slot(QString("oper%1").arg(r)), targets[r - 1]);
    }
}

TEST_F(AssignmentTest, SingleSlotModeShowsOnlyItsRowAndWritesOnlyItsKeys) {
    // A value for another slot is planted first, so that an OK which touched slot 1 would show up
    // at the end.
    setSlot("Image1", "C:\\OLD1.VTI");
    // The four fields are set before form2() is called, because the window lays out its rows from
    // them when it opens. Slot number, count and current slot all say 3 here.
    app->singleSlotCode = 30;
    app->singleSlot = 3;
    app->slotCount = 3;
    app->currentSlot = 3;
    Form2& f = app->form2();
    desktop.show(f);
    for (int r = 1; r <= 4; ++r)
        EXPECT_EQ(f.row(r).label->visible(), r == 3) << r;
    EXPECT_TRUE(f.Text6.text().isEmpty());
    EXPECT_TRUE(f.Text5.text().isEmpty());
    // In this mode both Browse buttons of the row work from the start; the target does not wait
    // for the picture as it does in row 1 of a normal installation.
    EXPECT_TRUE(f.Command6.enabled());
    EXPECT_TRUE(f.Command5.enabled());

    pickPicture(f.Command6, "C:\\PICS\\THREE.JPG");
    EXPECT_FALSE(f.Command10.enabled());
    pickTarget(f.Command5, "C:\\README.DOC");
    EXPECT_TRUE(f.Command10.enabled());

    WriteLog log(data.settingsPath());
    // The image sizing opens on slot 3, whose picture is not there: outside slot 1 that is told.
    desktop.answer(forms::mb::Ok, "This picture cannot be used:\r\nC:\\PICS\\THREE.JPG\r\nFile not found");
    user.click(f.Command10);
    EXPECT_EQ(log.writes(), QStringList({"Image3=C:\\PICS\\THREE.JPG", "Oper3=C:\\README.DOC"}));
    // The log above already lists two writes and no more; the planted value confirms that slot 1
    // was left alone.
    EXPECT_EQ(slot("Image1"), "C:\\OLD1.VTI");
    EXPECT_TRUE(app->form4().caption().endsWith("Image:  3"));
}

TEST_F(AssignmentTest, WrongKindsAreRefusedAndTheRowStaysAsItWas) {
    Form2& f = proceed(2);
    // A folder or document offered as the picture.
    browserAnswers(0, "C:\\GAMES", 1);
    // No text is given, so this answer fits whatever message comes; the wording of both boxes is
    // compared together at the end.
    desktop.answer(forms::mb::Ok);
    user.click(f.Command1);
    EXPECT_TRUE(f.Text1.text().isEmpty());
    EXPECT_FALSE(f.Command2.enabled());
    // The script had set the flag to 1; a refusal puts it back to 0, whereas a cancelled browser
    // leaves it as it was.
    EXPECT_EQ(app->browseIsTarget, 0);

    pickPicture(f.Command1, "C:\\PICS\\ONE.BMP");
    // A picture offered as the target.
    browserAnswers(2, "C:\\PICS\\OTHER.BMP", 0);
    desktop.answer(forms::mb::Ok);
    user.click(f.Command2);
    EXPECT_TRUE(f.Text2.text().isEmpty());
    EXPECT_FALSE(f.Command4.enabled());

    // An assertion rather than an expectation, since the lines below index into the boxes and
    // would read past the end if one were absent.
    ASSERT_EQ(desktop.boxes().size(), 2u);
    EXPECT_EQ(desktop.boxes()[0].text, "You cannot put anything but an Image here!");
    EXPECT_EQ(desktop.boxes()[0].title, "Try again!");
    EXPECT_EQ(desktop.boxes()[0].style, 48);
    EXPECT_EQ(desktop.boxes()[1].text, "You Cannot put an Image here! Only folders/Programs or Documents!");
    EXPECT_EQ(desktop.boxes()[1].title, "Try again");
    EXPECT_EQ(desktop.boxes()[1].style, 48);
}

TEST_F(AssignmentTest, ARefusedPathIsNotTakenByTheNextOpening) {
    Form2& f = proceed(1);
    // The next opening is closed with OK without a pick (OK was enabled by a folder change).
    const auto closedWithoutAPick = [this] {
        // The script closes the browser without touching the path or the flag, so the assignment
        // window sees whatever the previous opening left behind.
        desktop.onModal("frmBrowse", [](forms::Form& browser) { browser.close(); });
    };

    browserAnswers(0, "C:\\GAMES", 1);
    desktop.answer(forms::mb::Ok, "You cannot put anything but an Image here!");
    user.click(f.Command1);
    closedWithoutAPick();
    user.click(f.Command1);
    // A leftover "C:\GAMES" would be dangerous here: the refusal has reset the flag to 0, so on
    // this second opening it would pass as a picture.
    EXPECT_TRUE(f.Text1.text().isEmpty());
    EXPECT_FALSE(f.Command2.enabled());

    pickPicture(f.Command1, "C:\\PICS\\ONE.BMP");
    browserAnswers(2, "C:\\PICS\\OTHER.BMP", 0);
    desktop.answer(forms::mb::Ok, "You Cannot put an Image here! Only folders/Programs or Documents!");
    user.click(f.Command2);
    EXPECT_TRUE(app->browsePath.isEmpty());
    closedWithoutAPick();
    user.click(f.Command2);
    EXPECT_TRUE(f.Text2.text().isEmpty());
    // Two boxes for four refused or empty openings: the refusals were told, the openings without a
    // pick were not.
    EXPECT_EQ(desktop.boxes().size(), 2u);
}

TEST_F(AssignmentTest, APathIsTakenOnceExceptForRowOnesPicture) {
    Form2& f = proceed(2);
    pickPicture(f.Command1, "C:\\PICS\\ONE.BMP");
    pickTarget(f.Command2, "C:\\GAMES");

    // Row 2's picture: row 1's target again is refused.
    desktop.answer(forms::mb::Ok, "You already have a file by that name!. Try another");
    // The helper sends flag 0 with the folder's path, so it passes as a picture by kind and the
    // refusal comes from the duplicate rule.
    pickPicture(f.Command4, "C:\\GAMES");
    EXPECT_TRUE(f.Text4.text().isEmpty());
    EXPECT_TRUE(app->browsePath.isEmpty());
    EXPECT_FALSE(f.Command3.enabled());

    pickPicture(f.Command4, "C:\\PICS\\TWO.BMP");
    // Row 2's target: row 1's picture again is refused.
    desktop.answer(forms::mb::Ok, "You already have a file by that name!. Try another");
    // Likewise flag 1 lets the picture's path pass as a target by kind, leaving the duplicate rule
    // to refuse it.
    pickTarget(f.Command3, "C:\\PICS\\ONE.BMP");
    EXPECT_TRUE(f.Text3.text().isEmpty());
    EXPECT_FALSE(f.Command10.enabled());
    EXPECT_EQ(desktop.boxes().back().title, "Try again");
    EXPECT_EQ(desktop.boxes().back().style, 48);

    // Only case tells these apart, and that is enough.
    pickTarget(f.Command3, "c:\\pics\\one.bmp");
    EXPECT_EQ(f.Text3.text(), "c:\\pics\\one.bmp");

    // Row 1's picture may be one chosen elsewhere in the window.
    pickPicture(f.Command1, "C:\\PICS\\TWO.BMP");
    EXPECT_EQ(f.Text1.text(), "C:\\PICS\\TWO.BMP");
    // Still the two refusals from above; repeating row 2's picture in row 1 brought no third
    // message.
    EXPECT_EQ(desktop.boxes().size(), 2u);
}

TEST_F(AssignmentTest, ACancelledBrowserChangesNothing) {
    Form2& f = proceed(1);
    // The empty path means Cancel. The flag is deliberately the wrong one for a picture: if the
    // window looked at the kind before the empty path, it would show the refusal message.
    browserAnswers(0, "", 1);
    user.click(f.Command1);
    EXPECT_TRUE(f.Text1.text().isEmpty());
    EXPECT_FALSE(f.Command2.enabled());
    // The flag keeps the browser's value, since a cancelled opening leaves before anything is
    // reset.
    EXPECT_EQ(app->browseIsTarget, 1);
    EXPECT_EQ(f.List1.listCount(), 0);
    EXPECT_TRUE(desktop.boxes().empty());
}

// OK pressed again, after another picture was chosen while the sizing window is open: the sizing
// window opens the slot afresh with the new picture, not the old one with the old name.
TEST_F(AssignmentTest, OkAgainShowsTheSlotsNewPictureInTheSizingWindow) {
    // The files must really exist here, as the sizing window has to load them; with plain red and
    // plain blue, one pixel tells which picture is shown.
    picture("C:\\PICS\\ONE.BMP", Qt::red);
    picture("C:\\PICS\\TWO.BMP", Qt::blue);
    Form2& f = proceed(1);
    pickPicture(f.Command1, "C:\\PICS\\ONE.BMP");
    pickTarget(f.Command2, "C:\\GAMES");
    user.click(f.Command10);
    installer::Form4& sizing = app->form4();
    ASSERT_TRUE(sizing.visible());
    ASSERT_FALSE(sizing.Image1.picture().isNull());
    EXPECT_EQ(sizing.Image1.picture().image.pixelColor(0, 0), QColor(Qt::red));
    // These entries are left in the window so that it shows if the second OK merely refreshed the
    // picture and kept the rest.
    user.type(sizing.Text1, "old");
    user.type(sizing.Text2, "Old title");

    pickPicture(f.Command1, "C:\\PICS\\TWO.BMP");
    // The same target is accepted again, as the first OK has emptied the list of taken paths.
    pickTarget(f.Command2, "C:\\GAMES");
    user.click(f.Command10);
    EXPECT_EQ(slot("Image1"), "C:\\PICS\\TWO.BMP");
    EXPECT_TRUE(sizing.visible());
    ASSERT_FALSE(sizing.Image1.picture().isNull()) << "not blank";
    EXPECT_EQ(sizing.Image1.picture().image.pixelColor(0, 0), QColor(Qt::blue)) << "the new picture";
    EXPECT_EQ(sizing.Text1.text(), "") << "not the old name";
    EXPECT_EQ(sizing.Text2.text(), "") << "not the old title";
    EXPECT_TRUE(sizing.caption().endsWith("Image:  1"));
}

TEST_F(AssignmentTest, APathTypedByHandIsSavedUnchanged) {
    // A typed path has to exist to be taken, unlike the browsed C:\GAMES below, which this test
    // does not create. The spaces in it must survive saving.
    makeFile("C:\\My Games\\Run Me.exe", "program");
    Form2& f = proceed(1);
    pickPicture(f.Command1, "C:\\PICS\\ONE.BMP");
    pickTarget(f.Command2, "C:\\GAMES");
    // Emptying the box alone turns OK off again, so its state follows the text and not just the
    // Browse clicks.
    f.Text2.setText(QString());
    EXPECT_FALSE(f.Command10.enabled()) << "a row with an empty box is not chosen";
    user.type(f.Text2, "C:\\My Games\\Run Me.exe");
    EXPECT_TRUE(f.Command10.enabled());
    user.click(f.Command10);
    EXPECT_EQ(slot("Oper1"), "C:\\My Games\\Run Me.exe");
    EXPECT_EQ(slot("Image1"), "C:\\PICS\\ONE.BMP");
}

// Paths typed by hand, without Browse, are checked as browsed ones: they must be there and be of the
// row's kind, each taken once; a row of checked paths counts as chosen, and OK follows. Enter in a
// box tells why its path cannot be taken.
struct TypedCase {
    // Becomes the end of the generated test name, so it must be unique and made of letters, digits
    // or underscores.
    const char* name;
    const char* typed[4]; // row 1's picture and target, row 2's picture and target
    // True also makes the test press OK and compare the saved keys with four fixed paths, so
    // another case with true has to use the paths of "checked".
    bool ok;
    int box;             // the one Enter is pressed in, index into typed
    const char* message; // what Enter there tells; null: nothing, the focus goes on
};

class TypedPaths : public AssignmentTest, public ::testing::WithParamInterface<TypedCase> {};

TEST_P(TypedPaths, AreCheckedAsBrowsedOnesAndEnableOk) {
    const TypedCase& c = GetParam();
    picture("C:\\PICS\\ONE.BMP", Qt::red);
    picture("C:\\PICS\\TWO.BMP", Qt::blue);
    makeFile("C:\\DOCS\\NOTES.TXT", "text");
    makeFile("C:\\DOCS\\DATA.BIN", "data");
    // The folder is made on the host disk because a typed target must be there; otherwise
    // "checked" would fail with the message for a missing target.
    QDir().mkpath(data.hostPath("C:\\GAMES"));
    Form2& f = proceed(2);
    // Follows the order of typed[]: row 2's picture is in Text4 and its target in Text3, so the
    // last two are swapped against their numbers.
    forms::TextBox* boxes[] = {&f.Text1, &f.Text2, &f.Text4, &f.Text3};
    for (int i = 0; i < 4; ++i)
        user.type(*boxes[i], QString::fromLatin1(c.typed[i]));
    EXPECT_EQ(f.Command10.enabled(), c.ok);
    if (c.ok) EXPECT_TRUE(f.Command2.enabled() && f.Command4.enabled()) << "as browsed paths enable them";
    forms::TextBox& box = *boxes[c.box];
    if (c.message) desktop.answer(forms::mb::Ok, QString::fromLatin1(c.message));
    user.pressKey(box, Qt::Key_Return, Qt::NoModifier, u"\r"_s);
    // Counted over the whole test, so it also proves that typing brings up no message; the one box
    // comes from Enter.
    EXPECT_EQ(desktop.boxes().size(), c.message ? 1u : 0u);
    EXPECT_EQ(desktop.pendingScripts(), 0u) << "the message told";
    EXPECT_EQ(box.text(), QString::fromLatin1(c.typed[c.box])) << "nothing changed";
    if (c.ok) {
        EXPECT_TRUE(f.Command10.hasFocus()) << "Enter goes on to OK";
        WriteLog log(data.settingsPath());
        user.click(f.Command10);
        EXPECT_EQ(log.writes(), QStringList({"Image2=C:\\PICS\\TWO.BMP", "Oper2=C:\\DOCS\\NOTES.TXT",
                                             "Image1=C:\\PICS\\ONE.BMP", "Oper1=C:\\GAMES"}));
    }
}

// The test creates ONE.BMP, TWO.BMP, NOTES.TXT, DATA.BIN and GAMES; NONE.BMP and NOWHERE are left
// out on purpose for the missing cases. DATA.BIN does exist, so as a target it is refused for its
// kind, with the same words as an image. A path used twice is reported at its later box:
// "targetTwice" has C:\GAMES at 1 and 3 and presses Enter in 3.
INSTANTIATE_TEST_SUITE_P(
    Assignment, TypedPaths,
    ::testing::Values(
        TypedCase{"checked",
                  {"C:\\PICS\\ONE.BMP", "C:\\GAMES", "C:\\PICS\\TWO.BMP", "C:\\DOCS\\NOTES.TXT"},
                  true,
                  3,
                  nullptr},
        TypedCase{"missingPicture",
                  {"C:\\PICS\\NONE.BMP", "C:\\GAMES", "C:\\PICS\\TWO.BMP", "C:\\DOCS\\NOTES.TXT"},
                  false,
                  0,
                  "This picture cannot be used:\r\nC:\\PICS\\NONE.BMP\r\nFile not found"},
        TypedCase{"documentAsPicture",
                  {"C:\\DOCS\\NOTES.TXT", "C:\\GAMES", "C:\\PICS\\TWO.BMP", "C:\\DOCS\\DATA.BIN"},
                  false,
                  0,
                  "You cannot put anything but an Image here!"},
        TypedCase{"pictureAsTarget",
                  {"C:\\PICS\\ONE.BMP", "C:\\PICS\\TWO.BMP", "C:\\PICS\\ONE.BMP", "C:\\GAMES"},
                  false,
                  1,
                  "You Cannot put an Image here! Only folders/Programs or Documents!"},
        TypedCase{"missingTarget",
                  {"C:\\PICS\\ONE.BMP", "C:\\NOWHERE", "C:\\PICS\\TWO.BMP", "C:\\GAMES"},
                  false,
                  1,
                  "This cannot be opened:\r\nC:\\NOWHERE\r\nFile not found"},
        TypedCase{"pictureTwice",
                  {"C:\\PICS\\ONE.BMP", "C:\\GAMES", "C:\\PICS\\ONE.BMP", "C:\\DOCS\\NOTES.TXT"},
                  false,
                  2,
                  "You already have a file by that name!. Try another"},
        TypedCase{"targetTwice",
                  {"C:\\PICS\\ONE.BMP", "C:\\GAMES", "C:\\PICS\\TWO.BMP", "C:\\GAMES"},
                  false,
                  3,
                  "You already have a file by that name!. Try another"},
        TypedCase{"unknownKindAsTarget",
                  {"C:\\PICS\\ONE.BMP", "C:\\GAMES", "C:\\PICS\\TWO.BMP", "C:\\DOCS\\DATA.BIN"},
                  false,
                  3,
                  "You Cannot put an Image here! Only folders/Programs or Documents!"}),
    [](const ::testing::TestParamInfo<TypedCase>& info) { return std::string(info.param.name); });

// The main window stays usable behind the installation. A new choice there while the assignment is
// open starts it afresh for that choice; the open window would otherwise go on with the rows of the
// earlier one, and its OK save an empty picture and target for a slot it never showed.
TEST_F(AssignmentTest, MakeMoreIconsAgainOpensTheRowOfTheNewSlot) {
    for (int n : {1, 2})
        setSlot(QString("X%1").arg(n), "15");
    // SetUp has already started the program once; it is started again so that it runs with the
    // settings just written.
    start();
    // The option index counts from 0 and the slots from 1: chooseSlot(2) leads to row 3 and
    // chooseSlot(3) to row 4.
    auto chooseSlot = [&](int option) {
        desktop.onModal("Form5", [&, option](forms::Form& f) {
            auto& chooser = static_cast<installer::Form5&>(f);
            user.click(chooser.SSOption1[std::size_t(option)]);
            user.click(chooser.SSCommand2);
        });
        user.click(app->form1().SSCommand1);
    };
    chooseSlot(2);
    pickPicture(app->form2().Command6, "C:\\PICS\\THREE.BMP");
    chooseSlot(3);

    // Fetched again after the second choice, because the window has been started afresh and an
    // earlier reference might no longer be valid.
    Form2& f = app->form2();
    for (int r = 1; r <= 4; ++r)
        EXPECT_EQ(f.row(r).label->visible(), r == 4) << r;
    EXPECT_TRUE(f.List1.items().isEmpty());
    // The bitmap has to exist before OK: the sizing opens on slot 4, where a missing picture would
    // bring a message that this test has no answer for.
    makeBitmap("C:\\PICS\\THREE.BMP", QImage(8, 6, QImage::Format_RGB32));
    pickPicture(f.Command8, "C:\\PICS\\THREE.BMP"); // not taken yet in this window
    pickTarget(f.Command7, "C:\\GAMES");
    WriteLog log(data.settingsPath());
    user.click(f.Command10);
    EXPECT_EQ(log.writes(), QStringList({"Image4=C:\\PICS\\THREE.BMP", "Oper4=C:\\GAMES"}));
    EXPECT_TRUE(app->form4().caption().endsWith("Image:  4"));
}

TEST_F(AssignmentTest, ProceedWithAnotherNumberStartsTheInstallationAfresh) {
    const QStringList pictures = {"C:\\PICS\\ONE.BMP", "C:\\PICS\\TWO.BMP", "C:\\PICS\\THREE.BMP"};
    for (const QString& p : pictures)
        makeBitmap(p, QImage(8, 6, QImage::Format_RGB32));
    // Each row gets a target of its own, C:\TARGET1 and so on, as a repeated one would be refused
    // as a duplicate.
    auto fill = [&](Form2& f, int count) {
        for (int r = 1; r <= count; ++r) {
            pickPicture(*f.row(r).pictureBrowse, pictures[r - 1]);
            pickTarget(*f.row(r).targetBrowse, QString("C:\\TARGET%1").arg(r));
        }
    };
    fill(proceed(2), 2);
    user.click(app->form2().Command10);
    ASSERT_TRUE(app->form4.loaded());

    // The same number again only brings the open windows back.
    Form2& same = proceed(2);
    // Text4 is row 2's picture box, hence pictures[1]. It has outlived both the earlier OK and the
    // repeated Proceed.
    EXPECT_EQ(same.Text4.text(), pictures[1]);
    EXPECT_TRUE(app->form4.loaded());

    Form2& f = proceed(3);
    EXPECT_FALSE(app->form4.loaded()) << "the image sizing of the earlier choice is closed";
    for (int r = 1; r <= 4; ++r) {
        EXPECT_EQ(f.row(r).label->visible(), r <= 3) << r;
        // Row 4 is included although it is hidden, so no text may remain in any of the four
        // picture boxes.
        EXPECT_TRUE(f.row(r).picture->text().isEmpty()) << r;
    }
    fill(f, 3);
    WriteLog log(data.settingsPath());
    user.click(f.Command10);
    // Nothing of the two-slot choice is mixed in: three slots are written, again from the highest
    // down.
    EXPECT_EQ(log.writes(),
              QStringList({"Image3=C:\\PICS\\THREE.BMP", "Oper3=C:\\TARGET3", "Image2=C:\\PICS\\TWO.BMP",
                           "Oper2=C:\\TARGET2", "Image1=C:\\PICS\\ONE.BMP", "Oper1=C:\\TARGET1"}));
    EXPECT_TRUE(app->form4().caption().endsWith("Image:  1"));
}

TEST_F(AssignmentTest, CancelEndsTheProgram) {
    Form2& f = proceed(2);
    user.click(f.Command9);
    // No answer is queued, so Cancel has to end the program without asking, and it must leave no
    // form behind.
    EXPECT_TRUE(desktop.ended());
    EXPECT_TRUE(desktop.forms().empty());
}

} // namespace
} // namespace programs_test
