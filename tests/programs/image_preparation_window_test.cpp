/*
 * These tests run Form7, which sizes a picture and saves it as a .VTI file in C:\VASTO without
 * touching the installation's keys. Opening it leads first to the file browser, so a test scripts
 * the browser with browserAnswers before it opens the window or clicks Next Image. The chosen path
 * travels through app->browsePath, the scroll bars set the size, and the name box followed by
 * Command2 saves. The first test goes through the menu with both windows modal, while the others
 * use open() and act on the window directly.
 */
#include "installer/file_browser.h"
#include "installer/image_preparation_window.h"
#include "installer/main_window.h"
#include "tests/programs/program_fixture.h"

#include <sqlite3.h>

namespace programs_test {
namespace {

namespace forms = platform::forms;
using installer::Form7;

// How many values the settings file holds.
int storedValues(const QString& file) {
    // Reads the SQLite file directly instead of going through the store. If the query cannot be
    // prepared, st stays null, the step does not give a row and the result is -1. Finalize and
    // close both accept a null pointer, so they run on every path.
    sqlite3* db = nullptr;
    sqlite3_open(file.toUtf8().constData(), &db);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM entry", -1, &st, nullptr);
    const int n = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int(st, 0) : -1;
    sqlite3_finalize(st);
    sqlite3_close(db);
    return n;
}

class ImagePreparationTest : public InstallerTest {
protected:
    void SetUp() override {
        start();
        QImage photo(400, 300, QImage::Format_RGB32);
        photo.fill(qRgb(0, 128, 255));
        makeBitmap("C:\\PICS\\PHOTO.BMP", photo);
        // A folder to hand back where a picture is expected.
        QDir().mkpath(data.hostPath("C:\\PICS\\FOLDER"));
    }

    // The next browser opening hands back this path (empty: Cancel) in the mode it was left in.
    void browserAnswers(const QString& path, int expectedMode = 0) {
        // The script runs later, when the browser opens, so path and mode are captured by copy. A
        // reference to the parameters would be dangling by then.
        desktop.onModal("frmBrowse", [=, this](forms::Form& f) {
            EXPECT_EQ(app->browseMode, expectedMode);
            EXPECT_EQ(static_cast<installer::frmBrowse&>(f).Label1.caption(),
                      "Select the Folder/Program or Text document");
            if (path.isEmpty())
                user.click(static_cast<installer::frmBrowse&>(f).SSCommand1);
            else {
                // Stands in for a real choice: the path is put where the browser would leave it,
                // and the form closes without its buttons.
                app->browsePath = path;
                f.close();
            }
        });
    }
    // The window as the menu makes it, shown without waiting so the test can act in it.
    Form7& open(const QString& path) {
        // Must come before the form is made, because the form asks the browser for its first
        // picture itself.
        browserAnswers(path);
        Form7& f = app->form7();
        desktop.show(f);
        return f;
    }
};

TEST_F(ImagePreparationTest, PrepareImagesSavesAPreparedImageAndWritesNoKey) {
    // Counted before and compared at the end: a key written by the save would raise the number.
    const int valuesBefore = storedValues(data.settingsPath());
    browserAnswers("C:\\PICS\\PHOTO.BMP");
    // The click on the menu does not return until Form7 closes, so the whole session has to be
    // scripted in advance.
    desktop.onModal("Form7", [this](forms::Form& form) {
        Form7& f = static_cast<Form7&>(form);
        EXPECT_EQ(f.caption(), "Processing of Images for VASTO-TILE");
        EXPECT_TRUE(f.Label4.caption().endsWith("To exit press \"Done\" button"));
        EXPECT_EQ(f.Image1.width(), 173);
        EXPECT_EQ(f.HScroll1.value(), 173);
        EXPECT_TRUE(f.HScroll1.hasFocus());
        EXPECT_FALSE(f.Command2.enabled());
        EXPECT_FALSE(f.SSCommand1.enabled());
        EXPECT_EQ(f.SSCommand1.caption(), "Next Image?");
        EXPECT_TRUE(f.Command1.enabled());
        EXPECT_TRUE(app->browsePath.isEmpty()) << "the answer is taken";

        // The two bars set the size of the saved file, which is read back below as 120 by 90.
        user.dragThumb(f.HScroll1, {120});
        user.dragThumb(f.VScroll1, {90});
        // The Enter at the end of the name is what enables Command2 and moves the focus to it.
        user.type(f.Text1, "prep\r");
        EXPECT_TRUE(f.Command2.enabled());
        EXPECT_TRUE(f.Command2.hasFocus());
        user.click(f.Command2);
        EXPECT_EQ(f.Text1.text(), "PREP.VTI");
        EXPECT_EQ(f.Command2.caption(), "Picture Saved");
        EXPECT_TRUE(f.SSCommand1.enabled());
        EXPECT_TRUE(f.SSCommand1.hasFocus());
        // Closes the window, without which the menu click below would not return.
        user.click(f.Command1);
    });
    user.click(app->form1().mnuPre);
    EXPECT_EQ(desktop.modalForms(), QStringList({"frmBrowse", "Form7"}));
    // Both scripts have run, so no window that was expected failed to open.
    EXPECT_EQ(desktop.pendingScripts(), 0u);

    const QImage saved = readBitmap("C:\\VASTO\\PREP.VTI");
    ASSERT_EQ(saved.size(), QSize(120, 90));
    EXPECT_EQ(saved.pixel(60, 45), qRgb(0, 128, 255));
    EXPECT_EQ(storedValues(data.settingsPath()), valuesBefore);
    EXPECT_TRUE(desktop.boxes().empty());
}

TEST_F(ImagePreparationTest, OnlyTheNameIsChecked) {
    Form7& f = open("C:\\PICS\\PHOTO.BMP");
    // Each name meets a different check: "ab" is too short, "my.pic" has an extension and "nul" is
    // a reserved device name.
    for (const char* name : {"ab", "my.pic", "nul"}) {
        f.Text1.setText(name);
        // setText skips the Enter that normally enables the button, so it is enabled by hand.
        f.Command2.setEnabled(true);
        desktop.answer(forms::mb::Ok);
        user.click(f.Command2);
        EXPECT_TRUE(f.Text1.text().isEmpty()) << name;
    }
    ASSERT_EQ(desktop.boxes().size(), 3u);
    EXPECT_EQ(desktop.boxes()[0].title, "Try again..Please");
    EXPECT_EQ(desktop.boxes()[1].title, "Try agin..Please");
    EXPECT_TRUE(desktop.boxes()[2].text.startsWith("A file cannot have this name."));

    makeFile("C:\\VASTO\\USED.VTI");
    desktop.answer(forms::mb::Ok,
                   "A file with this name already exists?\r\nPlease pick another name for your Image");
    // Typed in lower case against USED.VTI, so the search for an existing file has to ignore
    // letter case.
    user.type(f.Text1, "used\r");
    EXPECT_TRUE(f.Text1.text().isEmpty());
    user.type(f.Text1, "fresh\r");
    user.click(f.Command2);
    EXPECT_EQ(readBitmap("C:\\VASTO\\FRESH.VTI").size(), QSize(173, 173)) << "no title is asked for";
    // Three refused names and the existing file make four. The save itself added none.
    EXPECT_EQ(desktop.boxes().size(), 4u);
}

// Next Image? opens the browser again; a folder or a file that is no picture is told, and another
// choice can follow at once.
TEST_F(ImagePreparationTest, NextImageChoosesAnotherPicture) {
    Form7& f = open("C:\\PICS\\PHOTO.BMP");
    // A width other than the starting 173, so that keeping it for the next picture can be seen.
    user.dragThumb(f.HScroll1, {150});
    user.type(f.Text1, "first\r");
    user.click(f.Command2);

    app->browseMode = 2; // left by the last use of the browser
    browserAnswers("C:\\PICS\\FOLDER", 2);
    desktop.answer(forms::mb::Ok);
    user.click(f.SSCommand1);
    ASSERT_EQ(desktop.boxes().size(), 1u);
    EXPECT_TRUE(desktop.boxes()[0].text.startsWith("This picture cannot be used:\r\nC:\\PICS\\FOLDER\r\n"));
    // A failed choice removes the earlier picture too, so the first one cannot be saved again by
    // mistake.
    EXPECT_TRUE(f.Image1.picture().isNull());
    EXPECT_TRUE(f.SSCommand1.enabled());

    browserAnswers("C:\\PICS\\PHOTO.BMP", 2);
    user.click(f.SSCommand1);
    EXPECT_FALSE(f.Image1.picture().isNull());
    EXPECT_EQ(f.Image1.width(), 150) << "the last size stays";
    EXPECT_TRUE(f.Text1.text().isEmpty());
    EXPECT_TRUE(f.VScroll1.hasFocus());
    EXPECT_EQ(f.Command2.caption(), "Picture Saved");
    EXPECT_EQ(desktop.boxes().size(), 1u);
}

TEST_F(ImagePreparationTest, ACancelledBrowserLeavesNothingToSave) {
    // An empty path makes the script press Cancel, and the window opens with no picture and its
    // bars at 0.
    Form7& f = open("");
    EXPECT_TRUE(f.Image1.picture().isNull());
    EXPECT_EQ(f.HScroll1.value(), 0);
    user.type(f.Text1, "nothing\r");
    // With the bars at 0 the size check refuses the save, although the name is valid.
    desktop.answer(forms::mb::Ok,
                   "Your image has no width or no height.\r\nGive it a size with the scroll bars");
    user.click(f.Command2);
    EXPECT_FALSE(data.files().fileExists("C:\\VASTO\\NOTHING.VTI"));
    user.click(f.Command1);
    EXPECT_TRUE(f.closed());
}

} // namespace
} // namespace programs_test
