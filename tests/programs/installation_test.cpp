// A whole installation through the windows, as a user makes it: from "Proceed" to the finishing
// window's QUIT.

#include "installer/assignment_window.h"
#include "installer/finishing_window.h"
#include "installer/image_sizing_window.h"
#include "installer/label_colour_window.h"
#include "installer/main_window.h"
#include "installer/placement_window.h"
#include "tests/programs/program_fixture.h"
#include "tests/programs/write_log.h"

namespace programs_test {
namespace {

namespace forms = platform::forms;

class InstallationRun : public InstallerTest {
protected:
    // The writes of slot n's keys, key names only, in the order they were made.
    static QStringList slotWrites(const QStringList& writes, int n) {
        // An entry such as "HH1=90" is cut at the first equals sign, lowered to "hh1" and, for n =
        // 1, added as "hh". One character is chopped whatever n is, so this works only for slot
        // numbers of a single digit. Repeated writes stay in the list, since the order check
        // counts on seeing them.
        QStringList keys;
        for (const QString& w : writes) {
            const QString key = w.section('=', 0, 0).toLower();
            if (key.endsWith(QString::number(n)) && key != "address") keys << key.chopped(1);
        }
        return keys;
    }
};

// Walks two slots through the windows in turn. The keys and shortcuts are checked only at the end,
// so a wrong value there may come from any earlier step.
TEST_F(InstallationRun, TwoSlotsFromProceedToTheFinishingWindow) {
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    makeBitmap("C:\\PICS\\ONE.BMP", picture);
    makeBitmap("C:\\PICS\\TWO.BMP", picture);
    start();
    WriteLog log(data.settingsPath());

    installer::Form1& main = app->form1();
    user.choose(main.Combo1, "2");
    user.click(main.Command2);
    installer::Form2& assign = app->form2();
    // Each browser choice is set up before the click that uses it. Command1 and Command2 take slot
    // 1's picture and target; for slot 2 the picture is Command4 and the target Command3.
    browserChooses("C:\\PICS\\ONE.BMP", 0);
    user.click(assign.Command1);
    browserChooses("C:\\GAMES", 1);
    user.click(assign.Command2);
    browserChooses("C:\\PICS\\TWO.BMP", 0);
    user.click(assign.Command4);
    browserChooses("C:\\DOCS\\README.TXT", 1);
    user.click(assign.Command3);
    user.click(assign.Command10);

    installer::Form4& sizing = app->form4();
    // The first tuple fixes the element type that the second, bare braces are converted to. The
    // horizontal thumb ends up in HH (90, then 120) and the vertical one in VH (60 for both).
    for (const auto& [name, title, width] : {std::tuple{"first", "Games", 90}, {"second", "Read Me", 120}}) {
        user.dragThumb(sizing.HScroll1, {width});
        user.dragThumb(sizing.VScroll1, {60});
        user.type(sizing.Text1, QString(name) + "\r");
        user.type(sizing.Text2, QString(title) + "\r");
        user.click(sizing.Command2);
        // The button that moves on is clicked only while enabled, so the same loop body serves the
        // last slot too.
        if (sizing.SSCommand1.enabled()) user.click(sizing.SSCommand1);
    }
    user.click(sizing.Command1);

    installer::Form8& colours = app->form8();
    EXPECT_EQ(colours.Text1.text(), "Games");
    user.click(colours.Option1[2]);
    user.click(colours.SSCommand1);
    EXPECT_EQ(colours.Text1.text(), "Read Me");
    // Slot 2 takes the slider route: with the background chosen, only blue goes to 255, so IBC2 is
    // rgb(127, 127, 255) while the type keeps the untouched grey of IFC2.
    user.click(colours.SSOption2);
    user.dragThumb(colours.HScroll3, {255});
    user.click(colours.SSCommand1);
    EXPECT_TRUE(colours.closed());

    installer::Form6& placement = app->form6();
    for (forms::Form* earlier : std::initializer_list<forms::Form*>{&main, &assign, &sizing})
        EXPECT_FALSE(earlier->visible()) << earlier->name().toStdString();
    user.click(placement.Command1);
    // Drop points are multiplied by 15 before they reach the mouse calls, so (100, 50) is released
    // at (1500, 750). X1 and Y1 hold exactly that release point; the press at (300, 300) is not
    // subtracted.
    const struct { int n, x, y; } drops[] = {{1, 100, 50}, {2, 400, 300}};
    for (const auto& d : drops) {
        user.click(placement.Command3);
        user.mouseDown(placement.Picture1, forms::mouse::Left, 300, 300);
        user.mouseMove(placement.Picture1, forms::mouse::Left, d.x * 15, d.y * 15);
        user.mouseUp(placement.Picture1, forms::mouse::Left, d.x * 15, d.y * 15);
        user.dblClick(placement.block(d.n));
    }
    EXPECT_EQ(placement.Command3.caption(), "All Images Set");
    user.click(placement.Command2);

    installer::Form3& finishing = app->form3();
    EXPECT_TRUE(finishing.visible());
    user.click(finishing.Command3);
    EXPECT_TRUE(desktop.ended());
    // Checked after the last click, so a message box left by any window on the way would fail
    // here.
    EXPECT_TRUE(desktop.boxes().empty());

    const QString startup = "C:\\WINDOWS\\Start Menu\\Programs\\StartUp\\";
    EXPECT_TRUE(data.files().fileExists(startup + "Vasto1.exe.lnk"));
    EXPECT_TRUE(data.files().fileExists(startup + "Vasto2.exe.lnk"));
    EXPECT_FALSE(data.files().fileExists(startup + "Vasto3.exe.lnk"));

    const QMap<QString, QString> expected = {
        {"Image1", "C:\\VASTO\\FIRST.VTI"},
        {"Oper1", "C:\\GAMES"},
        {"VH1", "60"},
        {"HH1", "90"},
        {"Tit1", "Games"},
        {"IFC1", "16777215"},
        {"IBC1", "16711680"},
        {"X1", "1500"},
        {"Y1", "750"},
        {"Short1", "C:\\WINDOWS\\start menu\\programs\\startup\\Vasto1.exe.lnk"},
        {"Image2", "C:\\VASTO\\SECOND.VTI"},
        {"Oper2", "C:\\DOCS\\README.TXT"},
        {"VH2", "60"},
        {"HH2", "120"},
        {"Tit2", "Read Me"},
        {"IFC2", QString::number(forms::rgb(127, 127, 127))},
        {"IBC2", QString::number(forms::rgb(127, 127, 255))},
        {"X2", "6000"},
        {"Y2", "4500"},
        {"Short2", "C:\\WINDOWS\\start menu\\programs\\startup\\Vasto2.exe.lnk"}};
    // EXPECT rather than ASSERT lets one run report every key that differs, each by name. The
    // comparison is exact, including the lower-case folder names in the Short keys.
    for (auto it = expected.begin(); it != expected.end(); ++it)
        EXPECT_EQ(slot(it.key()), it.value()) << it.key().toStdString();
    // Each slot's keys were written step by step, in the order of the installation.
    const QStringList order = {"image", "oper", "vh", "hh", "image", "tit", "ifc", "ibc", "x", "y", "short"};
    // "image" stands twice because the key is written once when the picture is assigned and again
    // after sizing, when it names the prepared .VTI file.
    EXPECT_EQ(slotWrites(log.writes(), 1), order);
    EXPECT_EQ(slotWrites(log.writes(), 2), order);
}

} // namespace
} // namespace programs_test
