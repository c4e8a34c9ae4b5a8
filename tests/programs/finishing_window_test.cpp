/*
 * These tests cover Form3, the last window of an installation, which copies the slots' shortcuts
 * into the Startup folder, records them in Short keys and draws a progress bar. The fixture first
 * lays out an installation with normalInstallation or singleSlotMode, and a test may then spoil
 * part of it before open() shows the window. Results are read from the emulated files, from the
 * stored slot keys and from what the scripted desktop recorded: boxes, started programs, restarts
 * and the end of the program. Answers to boxes must be queued before the opening or click that
 * raises them.
 */
#include "common/draw_progress.h"
#include "installer/finishing_window.h"
#include "installer/main_window.h"
#include "tests/programs/installation_fixture.h"
#include "tests/shell_links/desktop_entry.h"

namespace programs_test {
namespace {

namespace forms = platform::forms;
using installer::Form3;

// Used to look for files. It names the same folder as ShortPrefix in other letter case, but the
// two cannot be exchanged: the Short keys are compared exactly and hold the lower-case form.
const QString StartupFolder = "C:\\WINDOWS\\Start Menu\\Programs\\StartUp\\";
const QString ShortPrefix = "C:\\WINDOWS\\start menu\\programs\\startup\\";
// Handed to desktop.answer as the expected text, so line breaks and capitals matter too.
const QString RestartText =
    "Please be sure that all other programs\r\nare closed before proceeding\r\n"
    "As this will re-boot your Computer\r\nand close ALL programs\r\n\r\n"
    "If you are in doubt, CANCEL and minimize this\r\nform and check before proceeding";

class FinishingTest : public InstallationTest {
protected:
    // The window does its copying while it opens, so files, keys and bar can be checked as soon as
    // this returns.
    Form3& open() {
        Form3& f = app->form3();
        desktop.show(f);
        return f;
    }
    // Whether the bar shows exactly what DrawProgress draws for this fraction.
    static bool barShows(Form3& f, float fraction) {
        // The reference takes the bar's own bounds, as images of different size would never be
        // equal whatever the fraction. It is a temporary child of the form and goes away when the
        // function returns.
        forms::PictureBox reference(&f, "reference");
        reference.setBounds(f.pic.left(), f.pic.top(), f.pic.width(), f.pic.height());
        reference.setAutoRedraw(true);
        common::DrawProgress(reference, fraction, true);
        return reference.image() == f.pic.image();
    }
    // The desktop records started programs by host path, so expected Windows paths have to be
    // converted first.
    QString host(const QString& windowsPath) { return data.files().toHost(windowsPath); }
};

TEST_F(FinishingTest, ThreeSlotsPutThreeShortcutsIntoTheStartupFolder) {
    normalInstallation(3);
    // Moves away from the install folder, so that C:\VASTO as the current folder afterwards can
    // only be the window's work.
    data.files().chDir("C:\\");
    Form3& f = open();

    EXPECT_EQ(f.caption(), "Processing your Preferences..............");
    EXPECT_EQ(data.files().curDir(), "C:\\VASTO") << "the install folder is made current";
    // Runs one slot past the three installed, to show that slot 4 gets neither a file nor a key.
    // "Z" is what slot() reads where no shortcut is recorded.
    for (int n = 1; n <= 4; ++n) {
        SCOPED_TRACE(n);
        const QString link = QString("Vasto%1.exe.lnk").arg(n);
        if (n <= 3) {
            ASSERT_TRUE(data.files().fileExists(StartupFolder + link));
            // The copy must match its source in the install folder byte for byte.
            EXPECT_EQ(data.files().readAll(StartupFolder + link), data.files().readAll("C:\\VASTO\\" + link));
            EXPECT_EQ(slot(QString("Short%1").arg(n)), ShortPrefix + link);
        } else {
            EXPECT_FALSE(data.files().fileExists(StartupFolder + link));
            EXPECT_EQ(slot("Short4"), "Z");
        }
    }
    // The slot counter ends on the last slot handled, not one beyond it.
    EXPECT_EQ(app->currentSlot, 3);
    EXPECT_TRUE(barShows(f, 1.0f));
    // Two thirds is the bar of two shortcuts out of three. The check also proves that barShows can
    // tell fractions apart.
    EXPECT_FALSE(barShows(f, 2.0f / 3));
    EXPECT_TRUE(f.Command1.enabled());
    EXPECT_TRUE(f.Command2.enabled());
    EXPECT_TRUE(f.SSCommand1.enabled());
    EXPECT_FALSE(f.Image1.picture().isNull());
}

TEST_F(FinishingTest, TheShortcutsStartAtLogOnThroughTheAutostartEntry) {
    normalInstallation(2);
    // Makes sure no entry was there before, so the one read below was written by this opening.
    ASSERT_FALSE(QFileInfo::exists(autostartEntry()));
    open();
    const auto entry = desktop_entry::read(autostartEntry());
    EXPECT_EQ(entry["Type"], "Application");
    // Exec is split into its arguments: the startup program, then the data folder it is to work
    // on.
    EXPECT_EQ(desktop_entry::execArguments(entry["Exec"]),
              (QStringList{"/opt/vasto/vasto-startup", data.files().dataFolder()}));
}

TEST_F(FinishingTest, SingleSlotModeCopiesOnlyTheChosenSlotsShortcut) {
    singleSlotMode(3);
    // Slot 3 is the chosen one, so the loop expects its shortcut and none for 1, 2 and 4.
    Form3& f = open();
    for (int n = 1; n <= 4; ++n)
        EXPECT_EQ(data.files().fileExists(StartupFolder + QString("Vasto%1.exe.lnk").arg(n)), n == 3) << n;
    EXPECT_EQ(slot("Short3"), ShortPrefix + "Vasto3.exe.lnk");
    EXPECT_EQ(slot("Short1"), "Z");
    // One shortcut is the whole job in this mode, so its copy alone fills the bar.
    EXPECT_TRUE(barShows(f, 1.0f));
}

// The last line names the shortcut, the source path that failed and the reason.
const QString MissingShortcutText =
    "These shortcuts could not be put into the Startup folder, so their VASTO-TILEs will not appear "
    "when you log on:\r\nVasto2.exe.lnk (C:\\VASTO\\Vasto2.exe.lnk: File not found)";

// A shortcut that cannot be made is named, the others are made, and only the shortcuts that are
// there have their key: a Short key of a shortcut that is not there is taken away.
TEST_F(FinishingTest, AShortcutThatCannotBeMadeIsToldAndHasNoKey) {
    normalInstallation(3);
    // The middle one of three is removed, so the test sees both the copy before the failure and
    // the copy after it.
    data.files().removeFile("C:\\VASTO\\Vasto2.exe.lnk");
    setSlot("Short2", ShortPrefix + "Vasto2.exe.lnk"); // left by an earlier installation
    desktop.answer(forms::mb::Ok, MissingShortcutText);
    Form3& f = open();
    ASSERT_EQ(desktop.boxes().size(), 1u);
    EXPECT_EQ(desktop.boxes()[0].style, forms::mb::Exclamation);
    EXPECT_EQ(desktop.boxes()[0].title, "Shortcuts missing");
    EXPECT_FALSE(data.files().fileExists(StartupFolder + "Vasto2.exe.lnk"));
    EXPECT_TRUE(data.files().fileExists(StartupFolder + "Vasto1.exe.lnk"));
    EXPECT_TRUE(data.files().fileExists(StartupFolder + "Vasto3.exe.lnk"));
    EXPECT_EQ(slot("Short1"), ShortPrefix + "Vasto1.exe.lnk");
    EXPECT_EQ(slot("Short2"), "Z");
    EXPECT_EQ(slot("Short3"), ShortPrefix + "Vasto3.exe.lnk");
    // A failed shortcut still counts as a step, so the bar reaches its end with two of three
    // copied.
    EXPECT_TRUE(barShows(f, 1.0f));
    EXPECT_TRUE(f.Command1.enabled());
}

// A copy that an earlier installation made is still a shortcut that is there: its key stays, and the
// failed copy is told all the same.
TEST_F(FinishingTest, AShortcutLeftInTheStartupFolderKeepsItsKey) {
    normalInstallation(2);
    // Copied before the source is removed. The window's own copy then fails for want of a source,
    // while the target file exists.
    data.files().copyFile("C:\\VASTO\\Vasto2.exe.lnk", StartupFolder + "Vasto2.exe.lnk");
    data.files().removeFile("C:\\VASTO\\Vasto2.exe.lnk");
    desktop.answer(forms::mb::Ok, MissingShortcutText);
    open();
    EXPECT_EQ(slot("Short2"), ShortPrefix + "Vasto2.exe.lnk");
    EXPECT_EQ(desktop.boxes().size(), 1u);
}

// After a restore the finishing step works on the slots the backup file held, gap and all.
TEST_F(FinishingTest, AfterARestoreWithAGapTheShortcutsAreThoseOfTheSlotsRestored) {
    normalInstallation(3);
    // With this set the window goes by the X keys and not by the number of slots installed. The
    // installation has slots 1 to 3, yet the shortcuts expected are those of 1, 2 and 4.
    app->restoredFromDisk = 1;
    for (const char* place : {"X1", "X2", "X4"}) // as the restore of a file with slots 1, 2 and 4 leaves them
        setSlot(place, "0");
    Form3& f = open();
    for (int n = 1; n <= 4; ++n)
        EXPECT_EQ(data.files().fileExists(StartupFolder + QString("Vasto%1.exe.lnk").arg(n)), n != 3) << n;
    EXPECT_EQ(slot("Short3"), "Z");
    EXPECT_EQ(slot("Short4"), ShortPrefix + "Vasto4.exe.lnk");
    EXPECT_TRUE(barShows(f, 1.0f));
    user.click(f.Command1);
    // The start button has to skip the same gap, so slot 3's program is not started although it
    // was installed.
    EXPECT_EQ(desktop.startedPrograms(),
              QStringList({host("C:\\VASTO\\Vasto1.exe"), host("C:\\VASTO\\Vasto2.exe"),
                           host("C:\\VASTO\\Vasto4.exe")}));
}

TEST_F(FinishingTest, OpenedAfterARestoreTheSaveButtonIsOff) {
    normalInstallation(2);
    app->restoredFromDisk = 1;
    setSlot("X1", "0");
    setSlot("X2", "0");
    Form3& f = open();
    EXPECT_FALSE(f.SSCommand1.enabled());
    // The mark is used up by this opening, so a later one is not taken for a restore.
    EXPECT_EQ(app->restoredFromDisk, 0);
    EXPECT_EQ(slot("Short2"), ShortPrefix + "Vasto2.exe.lnk");
}

TEST_F(FinishingTest, WithoutAnInstallFolderNothingIsCopiedAndOnlyQuitAndSaveAreLeft) {
    normalInstallation(2);
    // The folder and its shortcuts still exist on disk. Without the Address key the window no
    // longer knows where they are.
    store.deleteKey(installer::SlotApp, installer::SlotSection, "Address");
    Form3& f = open();
    EXPECT_FALSE(data.files().fileExists(StartupFolder + "Vasto1.exe.lnk"));
    EXPECT_EQ(slot("Short1"), "Z");
    EXPECT_FALSE(QFileInfo::exists(autostartEntry())) << "nothing to start at log-on";
    EXPECT_FALSE(f.Command1.enabled());
    EXPECT_FALSE(f.Command2.enabled());
    EXPECT_TRUE(f.Command3.reachable());
    EXPECT_TRUE(f.SSCommand1.reachable());
}

TEST_F(FinishingTest, CancelInTheRestartBoxLeavesTheWindowAsItWas) {
    normalInstallation(1);
    Form3& f = open();
    // Matched against the complete question, so a different box would not be answered by this.
    desktop.answer(forms::mb::Cancel, RestartText);
    user.click(f.Command2);
    ASSERT_EQ(desktop.boxes().size(), 1u);
    EXPECT_EQ(desktop.boxes()[0].style, 273);
    EXPECT_EQ(desktop.boxes()[0].title, "Please check...");
    EXPECT_EQ(desktop.restarts(), 0);
    EXPECT_FALSE(desktop.ended());
    EXPECT_TRUE(f.Command2.reachable());
    EXPECT_TRUE(f.Command1.reachable());
}

TEST_F(FinishingTest, OkInTheRestartBoxRestartsAndEnds) {
    normalInstallation(1);
    Form3& f = open();
    desktop.answer(forms::mb::Ok, RestartText);
    user.click(f.Command2);
    // The restart is requested once, and the installer ends itself in the same click.
    EXPECT_EQ(desktop.restarts(), 1);
    EXPECT_TRUE(desktop.ended());
}

TEST_F(FinishingTest, ARestartThatIsRefusedIsToldAndTheWindowStays) {
    normalInstallation(1);
    Form3& f = open();
    // Has to be set before the click, because the restart is tried as soon as the question is
    // answered.
    desktop.refuseRestart();
    desktop.answer(forms::mb::Ok, RestartText);
    // The second box of the same click. Answers are used in the order they were queued: first the
    // question, then this refusal with its reason.
    desktop.answer(forms::mb::Ok, "The computer cannot be restarted: not allowed");
    user.click(f.Command2);
    EXPECT_EQ(desktop.boxes().size(), 2u);
    // The program ends only if the restart was accepted, which leaves the user able to try
    // Command1 instead.
    EXPECT_FALSE(desktop.ended());
    EXPECT_TRUE(f.Command1.reachable());
}

TEST_F(FinishingTest, ShowMeStartsTheSlotsProgramsInOrderAndEnds) {
    normalInstallation(3);
    Form3& f = open();
    user.click(f.Command1);
    // The lists are compared element by element, so the starting order 1, 2, 3 is part of the
    // check.
    EXPECT_EQ(desktop.startedPrograms(),
              QStringList({host("C:\\VASTO\\Vasto1.exe"), host("C:\\VASTO\\Vasto2.exe"),
                           host("C:\\VASTO\\Vasto3.exe")}));
    EXPECT_TRUE(desktop.ended());
    EXPECT_TRUE(desktop.boxes().empty());
}

TEST_F(FinishingTest, ShowMeInSingleSlotModeStartsOnlyTheChosenProgram) {
    singleSlotMode(3);
    Form3& f = open();
    user.click(f.Command1);
    EXPECT_EQ(desktop.startedPrograms(), QStringList{host("C:\\VASTO\\Vasto3.exe")});
    EXPECT_TRUE(desktop.ended());
}

TEST_F(FinishingTest, AProgramThatCannotBeStartedIsNamedAndTheOthersStart) {
    normalInstallation(3);
    Form3& f = open();
    // The refusal is set by host path, while the message expected below shows the user the Windows
    // path.
    desktop.refuseStart(host("C:\\VASTO\\Vasto2.exe"));
    desktop.answer(
        forms::mb::Ok,
        "These VASTO-TILE programs could not be started:\r\nC:\\VASTO\\Vasto2.exe (File not found)");
    user.click(f.Command1);
    EXPECT_EQ(desktop.startedPrograms(),
              QStringList({host("C:\\VASTO\\Vasto1.exe"), host("C:\\VASTO\\Vasto3.exe")}));
    EXPECT_EQ(desktop.boxes().size(), 1u);
    // Unlike a refused restart, a program that does not start does not keep the window open once
    // the box is answered.
    EXPECT_TRUE(desktop.ended());
}

TEST_F(FinishingTest, ShowMeWithoutAnInstallFolderEndsAndStartsNothing) {
    normalInstallation(2);
    Form3& f = open();
    // Deleted after the opening on purpose: without the key at opening time Command1 would be
    // disabled and could not be clicked.
    store.deleteKey(installer::SlotApp, installer::SlotSection, "Address");
    user.click(f.Command1);
    EXPECT_TRUE(desktop.startedPrograms().isEmpty());
    EXPECT_TRUE(desktop.ended());
}

TEST_F(FinishingTest, QuitEndsTheProgram) {
    normalInstallation(1);
    user.click(open().Command3);
    EXPECT_TRUE(desktop.ended());
    // No form may remain, not even a hidden one, or the installer would go on without a window.
    EXPECT_TRUE(desktop.forms().empty());
}

// The earlier windows are only hidden by then: closing this one must not leave them running unseen.
TEST_F(FinishingTest, TheCloseBoxEndsTheProgram) {
    normalInstallation(1);
    app->form1().hide();
    user.closeBox(open());
    EXPECT_TRUE(desktop.ended());
    EXPECT_TRUE(desktop.forms().empty());
}

} // namespace
} // namespace programs_test
