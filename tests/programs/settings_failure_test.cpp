// A settings write that fails while a window works (here a full disk at the assignment's OK): the
// user is told which file and why, and the store keeps what it had.

#include "installer/assignment_window.h"
#include "tests/harness/full_disk.h"
#include "tests/programs/program_fixture.h"

namespace programs_test {
namespace {

namespace forms = platform::forms;
using installer::Form2;

class SettingsFailureTest : public InstallerTest {
protected:
    static void SetUpTestSuite() {
        InstallerTest::SetUpTestSuite();
        harness::FullDisk::install(); // before a test opens its store
    }
    void SetUp() override { start(); }

    // The button opens the browser, which answers with this path.
    void browse(forms::CommandButton& button, const QString& path, int isTarget) {
        browserChooses(path, isTarget);
        user.click(button);
    }
};

TEST_F(SettingsFailureTest, AFullDiskAtOkIsShownAndTheSlotKeepsItsSettings) {
    setSlot("Image3", "C:\\OLD3.VTI");
    setSlot("Oper3", "C:\\OLD3.EXE");
    app->singleSlotCode = 30;
    app->singleSlot = 3;
    app->slotCount = 3;
    Form2& f = app->form2();
    desktop.show(f);
    browse(*f.row(3).pictureBrowse, "C:\\PICS\\THREE.JPG", 0);
    browse(*f.row(3).targetBrowse, "C:\\README.DOC", 1);

    {
        harness::FullDisk full;
        desktop.answer(
            forms::mb::Ok,
            u"Run-time error '75':\r\n\r\nCannot save to the settings file %1: the disk is full"_s.arg(
                data.settingsPath()));
        user.click(f.Command10);
    }
    ASSERT_EQ(desktop.boxes().size(), 1u);
    EXPECT_EQ(desktop.boxes()[0].style, forms::mb::Critical);
    EXPECT_EQ(desktop.boxes()[0].title, "VastoInstall");
    // The window still shows the user's choice; the store (for this and any other program) still
    // holds the old one, and nothing half-written.
    EXPECT_TRUE(f.visible());
    EXPECT_EQ(f.row(3).picture->text(), "C:\\PICS\\THREE.JPG");
    platform::settings::Store other(data.settingsPath());
    for (const platform::settings::Store* s : {&store, &other}) {
        EXPECT_EQ(s->read(installer::SlotApp, installer::SlotSection, "Image3", "Z"), "C:\\OLD3.VTI");
        EXPECT_EQ(s->read(installer::SlotApp, installer::SlotSection, "Oper3", "Z"), "C:\\OLD3.EXE");
    }
}

} // namespace
} // namespace programs_test
