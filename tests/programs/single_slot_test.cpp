// "Make more Icons" as a user makes it: one slot chosen in the slot chooser goes through every window
// of the installation alone, and nothing of the other slots is touched.

#include "installer/assignment_window.h"
#include "installer/finishing_window.h"
#include "installer/image_sizing_window.h"
#include "installer/label_colour_window.h"
#include "installer/main_window.h"
#include "installer/placement_window.h"
#include "installer/slot_chooser.h"
#include "tests/programs/program_fixture.h"
#include "tests/programs/write_log.h"

namespace programs_test {
namespace {

namespace forms = platform::forms;

// One test, run for three different slots, takes a single slot through the whole installation as a
// user would. It seeds slots 1 and 2 as already installed, starts the program and begins to log
// its settings writes. The slot chosen in the chooser then passes through assignment, sizing,
// colours, placement and finishing, where each window's last click leads to the next, so the steps
// can't be reordered. At the end the log, the store and the Startup folder show that the other
// slots were left alone.
const QString Startup = "C:\\WINDOWS\\Start Menu\\Programs\\StartUp\\";

// The fields must agree with the seeding, which puts slots 1 and 2 in use. The option counts from
// 0, so option 3 is slot 4; -1 relies on the chooser preselecting slot 3.
struct SingleSlot {
    const char* name;
    int slot;   // the one processed
    bool inUse; // so the chooser asks before erasing it
    int option; // the option the user picks, -1 to keep the preselection
};

void PrintTo(const SingleSlot& s, std::ostream* os) {
    *os << s.name;
}

class SingleSlotRun : public InstallerTest, public ::testing::WithParamInterface<SingleSlot> {};

TEST_P(SingleSlotRun, TouchesOnlyItsSlotsKeysAndShortcut) {
    const SingleSlot& p = GetParam();
    const int s = p.slot;
    // Slots 1 and 2 installed by an earlier run, their shortcuts in the Startup folder.
    for (int n : {1, 2}) {
        const QString d = QString::number(n);
        // The values differ by slot, "101" for slot 1 and "102" for slot 2.
        for (const char* k : {"IFC", "IBC", "X", "Y", "VH", "HH"})
            setSlot(k + d, "10" + d);
        setSlot("Image" + d, "C:\\VASTO\\OLD" + d + ".VTI");
        setSlot("Oper" + d, "C:\\OLD" + d);
        setSlot("Tit" + d, "Old " + d);
        setSlot("Short" + d, "C:\\WINDOWS\\start menu\\programs\\startup\\Vasto" + d + ".exe.lnk");
        // The text names the slot, so an overwritten shortcut can be recognised at the end.
        makeFile(Startup + "Vasto" + d + ".exe.lnk", "old link " + d.toUtf8());
    }
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    makeBitmap("C:\\PICS\\NEW.BMP", picture);
    start();
    // The log starts after the seeding and the start-up, so it holds just what the clicks below
    // cause.
    WriteLog log(data.settingsPath());

    installer::Form1& main = app->form1();
    desktop.onModal("Form5", [&](forms::Form& f) {
        auto& chooser = static_cast<installer::Form5&>(f);
        if (p.option >= 0) user.click(chooser.SSOption1[std::size_t(p.option)]);
        // An answer is queued only where the question is expected; the count of boxes at the end
        // confirms it.
        if (p.inUse)
            desktop.answer(forms::mb::Yes, "Are you sure you want\r\nto ERASE this Icons Information?");
        user.click(chooser.SSCommand2);
    });
    user.click(main.SSCommand1);
    EXPECT_EQ(app->singleSlotCode, 10 * s);

    installer::Form2& assign = app->form2();
    // The browser's answer has to be in place before the click that opens it.
    browserChooses("C:\\PICS\\NEW.BMP", 0);
    user.click(*assign.row(s).pictureBrowse);
    browserChooses("C:\\GAMES", 1);
    user.click(*assign.row(s).targetBrowse);
    user.click(assign.Command10);

    installer::Form4& sizing = app->form4();
    EXPECT_TRUE(sizing.caption().endsWith(QString("Image:  %1").arg(s)));
    user.dragThumb(sizing.HScroll1, {80});
    user.dragThumb(sizing.VScroll1, {60});
    // The return ends the entry. This name becomes the file FRESH.VTI checked below.
    user.type(sizing.Text1, "fresh\r");
    sizing.Text2.setText(QString()); // a slot in use shows its old title
    user.type(sizing.Text2, "Fresh\r");
    user.click(sizing.Command2);
    EXPECT_FALSE(sizing.SSCommand1.enabled()) << "no next image in single-slot mode";
    user.click(sizing.Command1);

    installer::Form8& colours = app->form8();
    EXPECT_EQ(colours.Text1.text(), "Fresh");
    user.click(colours.Option1[2]);
    user.click(colours.SSCommand1);
    EXPECT_TRUE(colours.closed()) << "one slot, then the placement";

    installer::Form6& placement = app->form6();
    user.click(placement.Command1);
    EXPECT_EQ(placement.Command3.caption(), QString("Set Image %1").arg(s));
    user.click(placement.Command3);
    user.mouseDown(placement.Picture1, forms::mouse::Left, 300, 300);
    // The block is dropped at 200 * 15 = 3000, the X value found in the store at the end.
    user.mouseMove(placement.Picture1, forms::mouse::Left, 200 * 15, 100 * 15);
    user.mouseUp(placement.Picture1, forms::mouse::Left, 200 * 15, 100 * 15);
    // The double click fixes the block. With a single slot in work, that already completes the
    // set.
    user.dblClick(placement.block(s));
    EXPECT_EQ(placement.Command3.caption(), "All Images Set");
    user.click(placement.Command2);

    installer::Form3& finishing = app->form3();
    ASSERT_TRUE(finishing.visible());
    user.click(finishing.Command1);
    EXPECT_EQ(desktop.startedPrograms(),
              QStringList{data.hostPath(QString("C:\\VASTO\\Vasto%1.exe").arg(s))});
    EXPECT_TRUE(desktop.ended());
    EXPECT_EQ(desktop.boxes().size(), p.inUse ? 1u : 0u);

    // Every write was one of this slot's keys, in the order of the installation.
    QStringList keys;
    for (const QString& w : log.writes()) {
        // A write reads "key=value": from "X3=3000" this takes "X3", and the step below cuts it to
        // "x". Cutting one character is enough because slot numbers have one digit.
        const QString key = w.section('=', 0, 0);
        EXPECT_TRUE(key.endsWith(QString::number(s))) << w.toStdString();
        keys << key.chopped(1).toLower();
    }
    // The image key is written twice, and the value that stands at the end is the finished
    // FRESH.VTI.
    EXPECT_EQ(keys,
              QStringList({"image", "oper", "vh", "hh", "image", "tit", "ifc", "ibc", "x", "y", "short"}));
    EXPECT_EQ(slot(QString("X%1").arg(s)), "3000");
    EXPECT_EQ(slot(QString("Image%1").arg(s)), "C:\\VASTO\\FRESH.VTI");
    for (int n : {1, 2}) {
        // For slot 1 just slot 2 is left to compare; for slots 3 and 4 both seeded slots are.
        if (n == s) continue;
        EXPECT_EQ(slot(QString("Tit%1").arg(n)), QString("Old %1").arg(n));
        EXPECT_EQ(data.files().readAll(Startup + QString("Vasto%1.exe.lnk").arg(n)),
                  QByteArray("old link ") + QByteArray::number(n));
    }
    // Only this slot's shortcut was copied in.
    QStringList links = {"Vasto1.exe.lnk", "Vasto2.exe.lnk"};
    // Slots 1 and 2 already have a shortcut there, so a run for slot 1 replaces a file and adds
    // none.
    if (s > 2) links << QString("Vasto%1.exe.lnk").arg(s);
    EXPECT_EQ(data.files().listFiles(Startup, "*.lnk"), links);
    EXPECT_EQ(data.files().readAll(Startup + QString("Vasto%1.exe.lnk").arg(s)),
              data.files().readAll(QString("C:\\VASTO\\Vasto%1.exe.lnk").arg(s)));
}

// Slot 4 is picked by hand because slot 3, the gap, would be preselected.
INSTANTIATE_TEST_SUITE_P(, SingleSlotRun,
                         ::testing::Values(SingleSlot{"next_free_slot_3", 3, false, -1},
                                           SingleSlot{"slot_1_in_use", 1, true, 0},
                                           SingleSlot{"slot_4_beyond_a_gap", 4, false, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace programs_test
