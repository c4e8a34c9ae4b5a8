// "Make more Icons" with the slot chooser, and "Delete all Settings".

#include "installer/assignment_window.h"
#include "installer/main_window.h"
#include "installer/slot_chooser.h"
#include "tests/programs/program_fixture.h"

#include <QTest>

namespace programs_test {
namespace {

namespace forms = platform::forms;
using installer::Form1;
using installer::Form5;

// Drives the installer's main window on a scripted desktop and checks two tasks: working on a
// single slot through the modal chooser Form5, and wiping the slot settings from the menu. A test
// writes its slots, starts the program, queues scripts and answers, and only then clicks, because
// the modal window or message box comes up inside that click. The outcome is read back from app,
// the stored settings and the startup folder. DeleteAllSettings builds on this fixture with
// shortcuts and files that show what the deletion must spare.
class SettingsMaintenanceTest : public InstallerTest {
protected:
    void install(const std::vector<int>& inUse) {
        for (int n : inUse) {
            setSlot(QString("Image%1").arg(n), QString("C:\\VASTO\\T%1.VTI").arg(n));
            setSlot(QString("X%1").arg(n), "1500");
        }
        start();
    }
    Form1& main() { return app->form1(); }

    // The next chooser: the script acts in it and must close it.
    void inChooser(std::function<void(Form5&)> script) {
        // The script is captured by value because it runs later, when a click opens the chooser;
        // by then this function's parameter is gone.
        desktop.onModal("Form5", [script](forms::Form& f) { script(static_cast<Form5&>(f)); });
    }
    // check() counts slots from 1 while the result counts from 0, so slots 1 and 2 in use give
    // {true, true, false, false}.
    static std::vector<bool> ticks(Form5& c) {
        std::vector<bool> out;
        for (int n = 1; n <= 4; ++n)
            out.push_back(c.check(n).value() == 1);
        return out;
    }
    // The index of the option chosen, -1 when none.
    static int option(Form5& c) {
        // Options count from 0, so a result of 2 means slot 3.
        for (int i = 0; i < 4; ++i)
            if (c.SSOption1[std::size_t(i)].value()) return i;
        return -1;
    }
};

// One case: the slots in use and the option the chooser should offer. The listed cases take the
// highest used slot among 1 to 3 and offer the one after it if that is free: {1, 2, 4} gives slot
// 3, index 2, and {3} gives slot 4, index 3. Nothing is offered for {4}, with the first three
// unused, nor for {3, 4}, where slot 4 is taken.
struct Preselection {
    const char* name;
    std::vector<int> inUse;
    int option; // -1: none
};

void PrintTo(const Preselection& p, std::ostream* os) {
    *os << p.name;
}

class ChooserPreselection : public SettingsMaintenanceTest,
                            public ::testing::WithParamInterface<Preselection> {};

TEST_P(ChooserPreselection, IsTheSlotAfterTheLastInUseAmongTheFirstThree) {
    const Preselection& p = GetParam();
    install(p.inUse);
    // The checks sit in the script, so without this flag the test would pass even if the chooser
    // never opened.
    bool shown = false;
    inChooser([&](Form5& c) {
        shown = true;
        std::vector<bool> expected(4, false);
        for (int n : p.inUse)
            expected[std::size_t(n - 1)] = true;
        EXPECT_EQ(ticks(c), expected);
        EXPECT_EQ(option(c), p.option);
        for (int n = 1; n <= 4; ++n)
            EXPECT_FALSE(c.check(n).enabled()) << "display only";
        user.click(c.SSCommand1);
    });
    user.click(main().SSCommand1);
    EXPECT_TRUE(shown);
}

// The generator turns each name into the test's suffix, as in /slot_1, so the names must be unique
// and hold just letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(, ChooserPreselection,
                         ::testing::Values(Preselection{"slot_1", {1}, 1},
                                           Preselection{"slots_1_2", {1, 2}, 2},
                                           Preselection{"slots_1_2_4", {1, 2, 4}, 2},
                                           Preselection{"slot_3", {3}, 3}, Preselection{"slot_4", {4}, -1},
                                           Preselection{"slots_3_4", {3, 4}, -1},
                                           Preselection{"all_four", {1, 2, 3, 4}, -1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsMaintenanceTest, TheChooserIsAPlainWindowWithItsCaptions) {
    install({1});
    inChooser([&](Form5& c) {
        EXPECT_EQ(c.caption(), "");
        EXPECT_FALSE(c.minButton());
        EXPECT_FALSE(c.maxButton());
        EXPECT_FALSE(c.showInTaskbar());
        EXPECT_EQ(c.Label1.caption(), "These are the VASTO-TILE's in use");
        EXPECT_EQ(c.Label2.caption(), "Check mark the Icon you wish to Process.");
        EXPECT_EQ(c.SSOption1[3].caption(), "Icon #4");
        EXPECT_EQ(c.SSCheck2.caption(), "Icon #2");
        EXPECT_EQ(c.SSCommand2.caption(), "OK");
        EXPECT_EQ(c.SSCommand1.caption(), "CANCEL");
        user.click(c.SSCommand1);
    });
    user.click(main().SSCommand1);
}

// With slots 1 and 2 in use the chooser opens on option 2, so OK without a click takes slot 3:
// code 30, slot 3, and slotCount up from 2 to 3.
TEST_F(SettingsMaintenanceTest, AFreeSlotIsChosenWithoutAQuestionAndGoesOnAlone) {
    install({1, 2});
    inChooser([&](Form5& c) {
        user.click(c.SSCommand2);
        EXPECT_TRUE(c.closed());
    });
    user.click(main().SSCommand1);

    EXPECT_TRUE(desktop.boxes().empty());
    EXPECT_EQ(app->singleSlotCode, 30);
    EXPECT_EQ(app->singleSlot, 3);
    EXPECT_EQ(app->currentSlot, 3);
    EXPECT_EQ(app->slotCount, 3);
    ASSERT_TRUE(app->form2.loaded()) << "the assignment follows, without waiting";
    installer::Form2& f = app->form2();
    for (int r = 1; r <= 4; ++r)
        EXPECT_EQ(f.row(r).label->visible(), r == 3) << r;
    EXPECT_TRUE(f.Command6.enabled());
    EXPECT_TRUE(main().visible());
}

// With all four slots in use no option is preselected, so OK has nothing to act on: it shows a
// message and leaves the code at 0. The script must then cancel, as the refused OK left the modal
// window open.
TEST_F(SettingsMaintenanceTest, NoOptionIsToldAndTheChooserStays) {
    install({1, 2, 3, 4});
    inChooser([&](Form5& c) {
        desktop.answer(forms::mb::Ok,
                       "You either haven't checked an Icon\r\nto install or all Icons are installed?");
        user.click(c.SSCommand2);
        EXPECT_FALSE(c.closed());
        EXPECT_EQ(desktop.boxes().back().style, 32);
        EXPECT_EQ(desktop.boxes().back().title, "Try again or select CANCEL");
        user.click(c.SSCommand1);
    });
    user.click(main().SSCommand1);
    EXPECT_EQ(app->singleSlotCode, 0);
    EXPECT_EQ(app->slotCount, 4);
    EXPECT_FALSE(app->form2.loaded());
}

// Option 1 is slot 2, which is in use, so OK asks first. No keeps the chooser open with code 0; a
// second OK asks again, and Yes closes it with code 20 and slot 2.
TEST_F(SettingsMaintenanceTest, ASlotInUseIsErasedOnlyAfterYes) {
    install({1, 2});
    const QString erase = "Are you sure you want\r\nto ERASE this Icons Information?";
    inChooser([&](Form5& c) {
        user.click(c.SSOption1[1]);
        desktop.answer(forms::mb::No, erase);
        user.click(c.SSCommand2);
        EXPECT_FALSE(c.closed());
        EXPECT_EQ(app->singleSlotCode, 0);
        EXPECT_EQ(desktop.boxes().back().style, 36);
        EXPECT_EQ(desktop.boxes().back().title, "Be sure...");
        desktop.answer(forms::mb::Yes, erase);
        user.click(c.SSCommand2);
        EXPECT_TRUE(c.closed());
    });
    user.click(main().SSCommand1);
    EXPECT_EQ(app->singleSlotCode, 20);
    EXPECT_EQ(app->singleSlot, 2);
    EXPECT_TRUE(app->form2().Label6.visible());
    EXPECT_EQ(desktop.boxes().size(), 2u);
}

TEST_F(SettingsMaintenanceTest, CancelLeavesTheMainWindowAndAnEarlierChoiceAsTheyWere) {
    install({1, 2});
    auto mainState = [&] {
        return QStringList{main().Label1.caption(), main().Combo1.text(), QString::number(main().width()),
                           QString::number(main().Frame1.visible()),
                           QString::number(main().Command2.enabled())};
    };
    const QStringList before = mainState();
    inChooser([&](Form5& c) { user.click(c.SSCommand1); });
    user.click(main().SSCommand1);
    EXPECT_EQ(mainState(), before);
    EXPECT_EQ(app->singleSlotCode, 0);
    EXPECT_EQ(app->slotCount, 2);
    EXPECT_FALSE(app->form2.loaded());

    // Slot 3 chosen, then the chooser opened again and cancelled: slot 3 alone is still in work.
    inChooser([&](Form5& c) { user.click(c.SSCommand2); });
    user.click(main().SSCommand1);
    inChooser([&](Form5& c) {
        // Slot 3 was chosen but has no tick and is offered again: choosing a slot doesn't by
        // itself put it in use.
        EXPECT_EQ(ticks(c), std::vector<bool>({true, true, false, false})) << "a fresh chooser";
        EXPECT_EQ(option(c), 2);
        user.click(c.SSCommand1);
    });
    user.click(main().SSCommand1);
    // Its close box is no choice either, also after a refused erase.
    inChooser([&](Form5& c) {
        // Slot 1 is in use, so OK asks before erasing; the No must leave slot 3 as the choice.
        user.click(c.SSOption1[0]);
        desktop.answer(forms::mb::No, "Are you sure you want\r\nto ERASE this Icons Information?");
        user.click(c.SSCommand2);
        user.closeBox(c);
        EXPECT_TRUE(c.closed());
    });
    user.click(main().SSCommand1);
    EXPECT_EQ(mainState(), before);
    EXPECT_EQ(app->singleSlotCode, 30);
    EXPECT_EQ(app->singleSlot, 3);
    EXPECT_EQ(app->slotCount, 3);
}

TEST_F(SettingsMaintenanceTest, TheChooserWorksByKeyboard) {
    install({1});
    inChooser([&](Form5& c) {
        ASSERT_EQ(option(c), 1);
        // The arrows move the choice; Enter is OK.
        c.SSOption1[1].setFocus();
        // The key goes to the widget with the focus, as a real key press would. Right moves from
        // slot 2 to slot 3, so the Return below gives code 30.
        QTest::keyClick(c.qtWidget()->focusWidget(), Qt::Key_Right);
        EXPECT_EQ(option(c), 2);
        QTest::keyClick(c.qtWidget()->focusWidget(), Qt::Key_Return);
        EXPECT_TRUE(c.closed());
    });
    user.click(main().SSCommand1);
    EXPECT_EQ(app->singleSlotCode, 30);

    inChooser([&](Form5& c) {
        QTest::keyClick(c.qtWidget()->focusWidget() ? c.qtWidget()->focusWidget() : c.qtWidget(),
                        Qt::Key_Escape);
        EXPECT_TRUE(c.closed());
    });
    user.click(main().SSCommand1);
    EXPECT_EQ(app->singleSlotCode, 30);
}

const QString SureText = "Are you SURE that you wish\r\nto DELETE all your settings?";
const QString CarefulText = "Do you wish to delete ALL\r\nReferences on your Computer?\r\nIf you do, you "
                            "will have to\r\nRe-install all "
                            "your VASTO-TILES?";
const QString Startup = "C:\\WINDOWS\\Start Menu\\Programs\\StartUp\\";

// Starts with slots 1, 2 and 4 in use and adds things beside them: a demo key in another section,
// startup shortcuts, a foreign file and two files in C:\VASTO. The tests look at these afterwards
// to see how far the deletion reached.
class DeleteAllSettings : public SettingsMaintenanceTest {
protected:
    void SetUp() override {
        install({1, 2, 4});
        setSlot("Tit1", "One");
        store.write(installer::SlotApp, common::DemoSection, "image", "C:\\VASTO\\DEMO.VTI");
        // The shortcuts as the finishing window copied them, with the log-on entry that starts them.
        for (int n : {1, 2, 4})
            data.files().copyFile(QString("C:\\VASTO\\Vasto%1.exe.lnk").arg(n),
                                  Startup + QString("Vasto%1.exe.lnk").arg(n));
        makeFile(Startup + "Other.lnk", "someone else's file, no shortcut");
        // Must follow the copies, as the log-on entry stands for shortcuts already in the folder.
        // The assert then proves that it exists, so that its later absence means something.
        links.syncStartup();
        ASSERT_TRUE(QFileInfo::exists(autostartEntry()));
        makeFile("C:\\VASTO\\Settings.txt", "\"RM\"\r\n");
        makeFile("C:\\VASTO\\T1.VTI", "BM");
    }
    QStringList startupFiles() const { return data.files().listFiles(Startup, "*.*"); }
};

TEST_F(DeleteAllSettings, NoToTheFirstQuestionChangesNothing) {
    desktop.answer(forms::mb::No, SureText);
    user.click(main().MnuDell);
    EXPECT_EQ(desktop.boxes()[0].style, 276);
    EXPECT_EQ(desktop.boxes()[0].title, "Be sure!");
    EXPECT_EQ(slot("X4"), "1500");
    EXPECT_EQ(app->slotCount, 3);
    EXPECT_TRUE(main().Frame1.visible());
}

// Yes then No wipes the slot values but nothing outside them. The slot keys read Z afterwards,
// Address keeps the install folder, and the program goes on with a slotCount of 0.
TEST_F(DeleteAllSettings, NoToTheSecondQuestionKeepsTheStartupShortcuts) {
    desktop.answer(forms::mb::Yes, SureText);
    desktop.answer(forms::mb::No, CarefulText);
    user.click(main().MnuDell);

    ASSERT_EQ(desktop.boxes().size(), 2u);
    EXPECT_EQ(desktop.boxes()[1].style, 276);
    EXPECT_EQ(desktop.boxes()[1].title, "Be careful?");
    for (const char* key : {"Image1", "Tit1", "X1", "X2", "X4", "Image4"})
        EXPECT_EQ(slot(key), "Z") << key;
    EXPECT_EQ(slot("Address"), "C:\\VASTO");
    // The main window shows no slot installed.
    EXPECT_EQ(app->slotCount, 0);
    EXPECT_EQ(app->singleSlotCode, 0);
    EXPECT_FALSE(main().Frame1.visible());
    EXPECT_FALSE(main().MnuDell.enabled());
    EXPECT_EQ(main().width(), Form1::FullWidth);
    EXPECT_EQ(main().Combo1.text(), "0");
    EXPECT_EQ(main().Combo1.listCount(), 5);
    // What lies outside the section stays.
    EXPECT_EQ(startupFiles(),
              QStringList({"Other.lnk", "Vasto1.exe.lnk", "Vasto2.exe.lnk", "Vasto4.exe.lnk"}));
    // Z is what read() gives back for a missing key, so getting the path proves that the demo
    // section was spared.
    EXPECT_EQ(store.read(installer::SlotApp, common::DemoSection, "image", "Z"), "C:\\VASTO\\DEMO.VTI");
    EXPECT_TRUE(data.files().fileExists("C:\\VASTO\\Settings.txt"));
    EXPECT_TRUE(data.files().fileExists("C:\\VASTO\\T1.VTI"));
    EXPECT_TRUE(data.files().fileExists("C:\\VASTO\\Vasto1.exe.lnk"));
    EXPECT_TRUE(QFileInfo::exists(autostartEntry()));
}

TEST_F(DeleteAllSettings, YesToTheSecondQuestionRemovesTheStartupShortcuts) {
    // A folder unlike the fixture's C:\VASTO shows that the stored Address is kept, not rewritten
    // with a fixed value.
    setSlot("Address", "C:\\ELSEWHERE");
    desktop.answer(forms::mb::Yes, SureText);
    desktop.answer(forms::mb::Yes, CarefulText);
    user.click(main().MnuDell);
    EXPECT_EQ(startupFiles(), QStringList({"Other.lnk"}));
    EXPECT_FALSE(QFileInfo::exists(autostartEntry())) << "nothing is left to start at log-on";
    EXPECT_EQ(slot("Address"), "C:\\ELSEWHERE");
    EXPECT_EQ(slot("X1"), "Z");
    EXPECT_EQ(desktop.boxes().size(), 2u);
}

// Without Address the first Yes leads nowhere: the second question isn't asked, the slots keep
// their values and the four startup files stay.
TEST_F(DeleteAllSettings, WithoutAnInstallFolderNothingChanges) {
    store.deleteKey(installer::SlotApp, installer::SlotSection, "Address");
    desktop.answer(forms::mb::Yes, SureText);
    user.click(main().MnuDell);
    EXPECT_EQ(desktop.boxes().size(), 1u);
    EXPECT_EQ(slot("X1"), "1500");
    EXPECT_EQ(startupFiles().size(), 4);
    EXPECT_TRUE(main().Frame1.visible());
}

} // namespace
} // namespace programs_test
