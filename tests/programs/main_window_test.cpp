/*
 * Starts the installer against a test desktop, file tree and settings store, and checks what the
 * start-up leaves behind and how the main window answers. The start-up checks the system version,
 * makes the shortcuts, records the install folder and looks for the help file, so tests put files,
 * settings and queued answers in place before start(). The number of installed slots decides the
 * window's width, texts and enabled entries; choosing a number sets the slot count that Proceed
 * works with. The last tests cover the help file and the About window.
 */
#include "installer/about_window.h"
#include "installer/assignment_window.h"
#include "installer/main_window.h"
#include "platform/forms/help_window.h"
#include "tests/programs/program_fixture.h"
#include "tests/shell_links/link_reader.h"

#include <QFile>

namespace programs_test {
namespace {

namespace forms = platform::forms;
using installer::Form1;

// The shortcuts expected directly in C:\VASTO after a first start, one for each program.
const QStringList ShortcutFiles = {"VRemoval.exe.lnk", "Vasto1.exe.lnk", "Vasto2.exe.lnk", "Vasto3.exe.lnk",
                                   "Vasto4.exe.lnk"};
// The shortcuts are first made in this group folder and must end up in C:\VASTO. The folder itself
// must be gone afterwards.
const QString GroupFolder = "C:\\WINDOWS\\Start Menu\\Programs\\Test2";

class MainWindowTest : public InstallerTest {
protected:
    // Asks app at each call instead of keeping a reference, because a test may replace app and the
    // old window goes with it.
    Form1& main() { return app->form1(); }
    // The advice label lies at the right of the window, which only the full width shows.
    bool adviceShown() { return main().scaleWidth() >= main().Label4.left() + main().Label4.width(); }
    // Not the opposite of adviceShown(): with the window's edge in the middle of the label both
    // are false, so a width that shows half the advice fails either check.
    bool adviceCutOff() { return main().scaleWidth() <= main().Label4.left(); }
};

TEST_F(MainWindowTest, FirstStartLeavesFiveShortcutsToTheProgramsAndNoGroup) {
    start();
    EXPECT_TRUE(desktop.boxes().empty());
    const QMap<QString, QString> targets = {{"VRemoval.exe.lnk", "C:\\windows\\VRemoval.exe"},
                                            {"Vasto1.exe.lnk", "C:\\VASTO\\Vasto1.exe"},
                                            {"Vasto2.exe.lnk", "C:\\VASTO\\Vasto2.exe"},
                                            {"Vasto3.exe.lnk", "C:\\VASTO\\Vasto3.exe"},
                                            {"Vasto4.exe.lnk", "C:\\VASTO\\Vasto4.exe"}};
    for (const QString& name : ShortcutFiles) {
        SCOPED_TRACE(name.toStdString());
        const QString path = "C:\\VASTO\\" + name;
        ASSERT_TRUE(data.files().fileExists(path));
        // Reads the link file's own bytes, so the target is checked as stored and not as the
        // installer reports it.
        const link_reader::Link link = link_reader::parse(data.files().readAll(path));
        EXPECT_EQ(link.target(), targets[name]);
        // A link with no arguments field and one with an empty field both pass.
        EXPECT_EQ(link.arguments.value_or(QString()), QString());
    }
    EXPECT_FALSE(data.files().folderExists(GroupFolder));
}

TEST_F(MainWindowTest, SecondStartTouchesNoShortcut) {
    start();
    // A shortcut changed by hand shows whether the start-up made the files again.
    data.files().writeAtomic("C:\\VASTO\\Vasto2.exe.lnk", "changed by hand");
    // Taken after the change by hand, so the comparison covers the altered Vasto2 link as well as
    // the four untouched ones.
    QMap<QString, QByteArray> before;
    for (const QString& name : ShortcutFiles)
        before[name] = data.files().readAll("C:\\VASTO\\" + name);

    start();
    for (const QString& name : ShortcutFiles)
        EXPECT_EQ(data.files().readAll("C:\\VASTO\\" + name), before[name]) << name.toStdString();
    EXPECT_FALSE(data.files().folderExists(GroupFolder));
}

TEST_F(MainWindowTest, ShortcutsThatCannotBeMadeAreToldOnceAndTheStartUpGoesOn) {
    // A file in the place of the group folder: no shortcut can be made there.
    makeFile(GroupFolder, "in the way");
    // The box appears during start(), so its answer must be waiting beforehand.
    desktop.answer(forms::mb::Ok);
    start();

    // Five shortcuts fail but the user is told once: a single box names them all, each with its
    // path and the folder.
    ASSERT_EQ(desktop.boxes().size(), 1u);
    const harness::MsgBoxRecord& box = desktop.boxes()[0];
    for (const QString& name : ShortcutFiles)
        EXPECT_TRUE(
            box.text.contains("C:\\VASTO\\" + name + ": the shortcut could not be made in " + GroupFolder))
            << box.text.toStdString();
    EXPECT_EQ(box.style, forms::mb::Exclamation);
    // The list of numbers is filled after the failure, which shows that the start-up ran on.
    EXPECT_EQ(main().Combo1.listCount(), 5);
    EXPECT_FALSE(desktop.ended());
}

TEST_F(MainWindowTest, OneCopyThatFailsLeavesTheOthersMade) {
    // A folder in the place of one shortcut file.
    QDir().mkpath(data.hostPath("C:\\VASTO\\Vasto3.exe.lnk"));
    desktop.answer(forms::mb::Ok);
    start();

    ASSERT_EQ(desktop.boxes().size(), 1u);
    EXPECT_TRUE(desktop.boxes()[0].text.contains("C:\\VASTO\\Vasto3.exe.lnk"))
        << desktop.boxes()[0].text.toStdString();
    for (const QString& name : ShortcutFiles) {
        if (name == "Vasto3.exe.lnk") continue;
        // The links before and after the failing one must both exist, so the copying may not stop
        // at the first error.
        EXPECT_TRUE(data.files().fileExists("C:\\VASTO\\" + name)) << name.toStdString();
        // The box may name only the link that failed.
        EXPECT_FALSE(desktop.boxes()[0].text.contains(name)) << name.toStdString();
    }
    EXPECT_FALSE(data.files().folderExists(GroupFolder));
}

// One state of the settings and the main window expected from it.
struct SlotState {
    const char* name;
    std::vector<int> installed; // slots whose X key is present
    // The number of X keys present, not the highest slot: slots 1, 2 and 4 give 3.
    int count;
    QString label1;
    int width; // outer, in twips
    bool frameShown;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// SlotState. Without it a failing case would be printed as raw bytes.
void PrintTo(const SlotState& s, std::ostream* os) {
    *os << s.name;
}

// Combines the helpers of MainWindowTest with a parameter, so that each case can use main() and
// the advice checks.
class MainWindowStates : public MainWindowTest, public ::testing::WithParamInterface<SlotState> {};

TEST_P(MainWindowStates, FollowTheNumberOfInstalledSlots) {
    const SlotState& s = GetParam();
    // Written before the installer is made, as loading the window counts these keys. Their value
    // plays no part in the expectations, only their presence.
    for (int n : s.installed)
        setSlot(QString("X%1").arg(n), "100");
    // Loaded and not yet shown: the width is already the outer one the window set.
    app = std::make_unique<installer::Installer>(desktop, data.files(), store, links);
    // The call is made for its effect: it loads the main window without showing it.
    app->form1();

    EXPECT_EQ(app->slotCount, s.count);
    EXPECT_EQ(main().Label1.caption(), s.label1);
    EXPECT_EQ(main().width(), s.width);
    EXPECT_EQ(main().Frame1.visible(), s.frameShown);
    // Deleting and proceeding both need at least one slot, so the count of 0 turns both off.
    EXPECT_EQ(main().MnuDell.enabled(), s.count > 0);
    EXPECT_EQ(main().Combo1.text(), QString::number(s.count));
    EXPECT_EQ(main().Command2.enabled(), s.count > 0);
    if (s.count == 0) {
        EXPECT_EQ(main().Label4.caption(),
                  "Select the total number of VASTO-TILE Icons you will need. If you later "
                  "want to add more, you will have to do the addittional icons "
                  "\"One-at-a-time\"");
    }
    // Shown, the outer width stays, and only the full width leaves room for the advice label.
    main().show();
    EXPECT_EQ(main().width(), s.width);
    EXPECT_EQ(adviceShown(), s.width == Form1::FullWidth);
    EXPECT_EQ(adviceCutOff(), s.width == Form1::NarrowWidth);
    // The entries whose actions come later are there in every state.
    EXPECT_TRUE(main().mnuPre.enabled());
    EXPECT_TRUE(main().mnuInput.enabled());
    EXPECT_EQ(main().SSCommand1.caption(), "Make more Icons");
}

const QString TotalText = "Select the total number of VASTO-TILE's you wish to install in the box below. You "
                          "are only allowed 4 total.";

// The lambda names each case after its SlotState, for example "gap". GoogleTest needs these names
// to be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    , MainWindowStates,
    ::testing::Values(
        SlotState{"none", {}, 0, TotalText, Form1::FullWidth, false},
        SlotState{"one",
                  {1},
                  1,
                  "You already have 1 icon(s) installed. Select the next number from the box below.",
                  Form1::NarrowWidth,
                  true},
        SlotState{"gap",
                  {1, 2, 4},
                  3,
                  "You already have 3 icon(s) installed. Select the next number from the box below.",
                  Form1::NarrowWidth,
                  true},
        SlotState{"all",
                  {1, 2, 3, 4},
                  4,
                  "You have installed all VASTO-TILEs. You can only select an icon already installed and "
                  "change it?",
                  Form1::NarrowWidth,
                  true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainWindowTest, StartUpRunAgainSetsTheWindowFromTheSettingsAlone) {
    start();
    ASSERT_TRUE(adviceShown());
    // Lower-case keys on purpose: they must count just like the X1 and X2 of the other tests.
    setSlot("x1", "10");
    setSlot("x2", "20");
    main().StartUp();
    // StartUp() fills the list a second time here. Without emptying it first, the five numbers
    // would appear twice.
    EXPECT_EQ(main().Combo1.items(), QStringList({"0", "1", "2", "3", "4"}));
    EXPECT_EQ(main().Combo1.text(), "2");
    EXPECT_TRUE(adviceCutOff());
    EXPECT_TRUE(main().Frame1.visible());

    // Removes the whole section, so the second run must take the window back to the empty state:
    // nothing may remain from the count of 2.
    store.deleteSection(installer::SlotApp, installer::SlotSection);
    main().StartUp();
    EXPECT_EQ(main().Combo1.items(), QStringList({"0", "1", "2", "3", "4"}));
    EXPECT_EQ(main().Combo1.text(), "0");
    EXPECT_TRUE(adviceShown());
    EXPECT_FALSE(main().Frame1.visible());
    EXPECT_FALSE(main().Command2.enabled());
}

TEST_F(MainWindowTest, TheChosenNumberDecidesProceed) {
    setSlot("X1", "1");
    setSlot("X2", "1");
    start();
    // The choice replaces the count found at the start: two slots are installed, yet 0 turns
    // Proceed off.
    user.choose(main().Combo1, "0");
    EXPECT_FALSE(main().Command2.enabled());
    EXPECT_EQ(app->slotCount, 0);

    // A value left over from an earlier round. Choosing a number must set it back to 1, or the
    // installation would begin at the third slot.
    app->currentSlot = 3;
    user.choose(main().Combo1, "4");
    EXPECT_TRUE(main().Command2.enabled());
    EXPECT_EQ(app->slotCount, 4);
    EXPECT_EQ(app->currentSlot, 1);
}

TEST_F(MainWindowTest, ProceedOpensTheAssignmentBesideTheMainWindow) {
    start();
    user.choose(main().Combo1, "2");
    user.click(main().Command2);
    EXPECT_TRUE(app->form2.loaded());
    // The assignment window is not modal, so the main window stays open and usable beside it.
    EXPECT_TRUE(desktop.modalForms().isEmpty());
    EXPECT_TRUE(main().visible());
}

TEST_F(MainWindowTest, QuitEndsTheProgram) {
    start();
    user.click(main().Command1);
    EXPECT_TRUE(desktop.ended());
    EXPECT_TRUE(desktop.forms().empty());
}

// A system version as one number, with the major version in the lowest byte and the minor in the
// next. Version 3.95 is 3 + 95 * 256 = 24323.
struct VersionCase {
    quint32 number;
    bool passes;
};

class VersionCheck : public InstallerTest, public ::testing::WithParamInterface<VersionCase> {};

TEST_P(VersionCheck, OlderThanFourIsToldAndEnds) {
    // Must come before start(), which makes the check.
    platform::system::setSystemVersionNumberForTests(GetParam().number);
    // An answer is queued only where a box is expected.
    if (!GetParam().passes) desktop.answer(forms::mb::Ok);
    start();
    if (GetParam().passes) {
        EXPECT_TRUE(desktop.boxes().empty());
        EXPECT_FALSE(desktop.ended());
        return;
    }
    ASSERT_EQ(desktop.boxes().size(), 1u);
    EXPECT_EQ(desktop.boxes()[0].text,
              "You cannot run this in Windows 3.11. It is designed for Windows95 only!");
    EXPECT_EQ(desktop.boxes()[0].style, 0);
    EXPECT_EQ(desktop.boxes()[0].title, "Sorry about that!");
    EXPECT_TRUE(desktop.ended());
    EXPECT_TRUE(desktop.forms().empty());
    // The version is checked before any shortcut is made, so a refused start leaves no files.
    EXPECT_FALSE(data.files().fileExists("C:\\VASTO\\Vasto1.exe.lnk"));
}

// The shift binds tighter than the or, so 3 | 95 << 8 is 3 | (95 << 8). Only the lowest byte may
// be compared with 4: taken whole, 24323 would pass as newer than version 4, which is just 4.
INSTANTIATE_TEST_SUITE_P(, VersionCheck,
                         ::testing::Values(VersionCase{3 | 95 << 8, false}, VersionCase{3 | 10 << 8, false},
                                           VersionCase{4, true}, VersionCase{4 | 10 << 8, true}));

TEST_F(MainWindowTest, TheInstallFolderIsRecordedWhenTheStoreHasNone) {
    start();
    EXPECT_EQ(slot("Address"), "C:\\VASTO");

    // Another letter case than the "Address" read back. The existing entry must be found and kept,
    // not overwritten with C:\VASTO.
    setSlot("address", "D:\\ELSEWHERE");
    start();
    EXPECT_EQ(slot("Address"), "D:\\ELSEWHERE");
}

TEST_F(MainWindowTest, HelpWithoutTheFileSaysSo) {
    start();
    EXPECT_EQ(app->helpFilePath, "C:\\VASTO\\vasto.hlp");
    EXPECT_FALSE(app->helpFilePresent);
    // One answer for each of the two menu entries clicked below, as each of them shows its own
    // box.
    desktop.answer(forms::mb::Ok, "There is no Help File in this Directory");
    desktop.answer(forms::mb::Ok, "There is no Help File in this Directory");
    user.click(main().mnuContents);
    user.click(main().mnuIndex);
    ASSERT_EQ(desktop.boxes().size(), 2u);
    EXPECT_EQ(desktop.boxes()[0].style, 0);
    EXPECT_EQ(desktop.boxes()[0].title, "VastoInstall");
    EXPECT_TRUE(desktop.helpRequests().empty());
}

TEST_F(MainWindowTest, HelpOpensTheFileAtItsContentsOrItsSearch) {
    // Made before start(), which looks for the file and sets helpFilePresent.
    makeFile("C:\\VASTO\\vasto.hlp", "<html></html>");
    start();
    EXPECT_TRUE(app->helpFilePresent);
    user.click(main().mnuContents);
    user.click(main().mnuIndex);
    ASSERT_EQ(desktop.helpRequests().size(), 2u);
    const QString host = data.hostPath("C:\\VASTO\\vasto.hlp");
    EXPECT_EQ(desktop.helpRequests()[0], std::make_pair(host, forms::HelpCommand::Contents));
    EXPECT_EQ(desktop.helpRequests()[1], std::make_pair(host, forms::HelpCommand::Search));
}

// The help file that ships for the install folder: readable by the help engine, with a keyword for
// each window it describes.
TEST_F(MainWindowTest, TheShippedHelpFileHasKeywordsForItsWindows) {
    forms::HelpWindow help;
    // Reads the file from the source tree through a path fixed at build time, not from the test's
    // own C: drive.
    ASSERT_TRUE(help.load(QStringLiteral(VASTO_SOURCE_DIR "/installer/vasto.hlp")));
    const QStringList keywords = help.keywords();
    const struct {
        const char* keyword;
        const char* topic;
    } entries[] = {{"Selection Box", "main"},
                   {"Proceed", "main"},
                   {"assignment of preferences", "assign"},
                   {"Select File", "browse"},
                   {"Process Image", "size"},
                   {"Prepare Images", "prepare"},
                   {"label colours", "colours"},
                   {"placement", "placement"},
                   {"Startup folder", "finishing"},
                   {"Make more Icons", "more"},
                   {"Delete all Settings", "delete"},
                   {"Input Settings from Disk", "backup"}};
    for (const auto& e : entries) {
        EXPECT_TRUE(keywords.contains(e.keyword)) << e.keyword;
        // Stops the test on failure, because currentTopic() would not belong to this keyword.
        ASSERT_TRUE(help.chooseKeyword(e.keyword)) << e.keyword;
        EXPECT_EQ(help.currentTopic(), e.topic) << e.keyword;
    }
}

TEST_F(MainWindowTest, AboutShowsTheSuiteAndClosesWithOk) {
    start();
    bool shown = false;
    // Registered before the click on the menu, as the modal window runs inside that click. The
    // handler must also close the window for the click to return.
    desktop.onModal("Form9", [&](forms::Form& f) {
        auto& about = static_cast<installer::Form9&>(f);
        shown = true;
        EXPECT_EQ(about.caption(), "PICSMITH and VASTO-TILE Programs");
        EXPECT_FALSE(about.showInTaskbar());
        EXPECT_FALSE(about.minButton());
        EXPECT_FALSE(about.maxButton());
        const QStringList lines = about.Label1.caption().split('\n');
        // An assertion inside the lambda leaves only the lambda, which is enough to keep the
        // indexes below within the list.
        ASSERT_EQ(lines.size(), 9);
        EXPECT_EQ(lines[0], "Written By");
        EXPECT_EQ(lines[1], "The VASTO-TILE developers");
        EXPECT_TRUE(lines[2].isEmpty());
        EXPECT_TRUE(lines[5].isEmpty());
        user.click(about.SSCommand1);
        EXPECT_TRUE(about.closed());
    });
    user.click(main().mnuAbout);
    // Without this the test would pass even if the window never opened and none of the checks in
    // the handler ran.
    EXPECT_TRUE(shown);
}

} // namespace
} // namespace programs_test
