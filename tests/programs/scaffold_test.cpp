/*
 * Checks what a user meets when the converter starts: a placeholder window that its button closes,
 * or on an older Windows one message box and the end of the program. The version number and the
 * scripted answer must be set before start(), which acts on both at once.
 */
#include "converter/converter.h"
#include "converter/scaffold_window.h"
#include "tests/programs/program_fixture.h"

namespace programs_test {
namespace {

namespace forms = platform::forms;

class ScaffoldTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { harness::ensureQtApplication(); }
    // The version number lives outside the fixture, so the 3.x set by one test would otherwise
    // reach the next.
    void TearDown() override { platform::system::setSystemVersionNumberForTests(4); }

    harness::TempDataFolder data;
    harness::ScriptedDesktop desktop;
    harness::ScriptedUser user;
    platform::settings::Store store{data.settingsPath()};
};

// What shows until the programs' own windows exist says so, and closing it ends the program.
TEST_F(ScaffoldTest, TheConverterSaysItIsNotBuiltAndCloses) {
    converter::Converter app(desktop, data.files(), store);
    app.start();
    ASSERT_EQ(desktop.forms().size(), 1u);
    converter::ScaffoldWindow& w = app.scaffold();
    EXPECT_TRUE(w.visible());
    EXPECT_TRUE(w.Label1.caption().contains("not built yet"));
    user.click(w.Command1);
    EXPECT_TRUE(desktop.forms().empty());
}

TEST_F(ScaffoldTest, TheConverterRefusesAnOlderWindows) {
    // The shift binds first: 10 << 8 is 2560, and with 3 in the low byte the number is 2563.
    platform::system::setSystemVersionNumberForTests(3 | 10 << 8);
    desktop.answer(forms::mb::Ok, "You cannot run this in Windows 3.11. It is designed for Windows95 only!");
    converter::Converter app(desktop, data.files(), store);
    app.start();
    ASSERT_EQ(desktop.boxes().size(), 1u);
    EXPECT_EQ(desktop.boxes()[0].title, "Sorry about that!");
    EXPECT_EQ(desktop.boxes()[0].style, 0);
    EXPECT_TRUE(desktop.ended());
    EXPECT_TRUE(desktop.forms().empty());
}

} // namespace
} // namespace programs_test
