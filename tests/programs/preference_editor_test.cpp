/*
 * Runs the support program's preference editor, Form3, with a scripted user and checks what it
 * shows, writes and leaves alone. A test seeds the settings, calls start() with the command line
 * argument, edits, and then reads the settings back or looks at a WriteLog. The seeds must be
 * stored before start(), which reads them, and the log is opened after them, so that it holds only
 * what the program writes. The picker is modal, so its script must be in place before the click
 * that opens it. The last tests call support::runSupport itself, without the fixture.
 */
#include "tests/programs/support_fixture.h"
#include "tests/programs/write_log.h"

#include <QDirIterator>
#include <QTemporaryDir>

#include <algorithm>

namespace programs_test {
namespace {

namespace forms = platform::forms;
using support::Form3;
using support::Fsel5;

// Key names in these sections are found whatever their case: the tests store TiT2 and read the
// same entry as Tit2 or tit2.
const QString Slots = "Vasto.ini";
// The demonstration icon is alone in its section, so its keys carry no number.
const QString Demo = "DEMOVasto.ini";

class PreferenceEditorTest : public SupportTest {
protected:
    // Slot 2 as the installer leaves it, the demonstration icon as it comes, and an Address that the
    // editor makes current for slots 1 to 4.
    void SetUp() override {
        setSetting(Slots, "Image2", "C:\\VASTO\\SUNSET.VTI");
        setSetting(Slots, "Oper2", "C:\\VASTO\\Vasto1.exe");
        setSetting(Slots, "TiT2", "Sunset");
        // The editor does not show this value; it is here so that a test can see it survive a
        // save.
        setSetting(Slots, "X2", "600");
        setSetting(Demo, "image", "C:\\VASTO\\DEMO.VTI");
        setSetting(Demo, "oper", "C:\\VASTO\\README.TXT");
        setSetting(Demo, "Tit", "Demo tile");
    }

    Form3& editor() { return app->form3(); }

    // The user picks in the file picker: the script runs when the editor shows it.
    void whenPicking(std::function<void(Fsel5&)> script) {
        // The click that opens the picker returns only after the picker has closed, so the script
        // runs in between and has to close it. The cast is right because the script is bound to
        // the form of that name. Scripts may refer to a test's local variables, as they run while
        // the test is still in its click.
        desktop.onModal("Fsel5", [script](forms::Form& f) { script(static_cast<Fsel5&>(f)); });
    }
    // Replaces the title as a user does: everything selected, then typed over.
    void retype(forms::TextBox& box, const QString& text) {
        // Goes through the keyboard so that the box's own limits apply, such as the length of the
        // title.
        user.pressKey(box, Qt::Key_A, Qt::ControlModifier);
        user.type(box, text);
    }
};

TEST_F(PreferenceEditorTest, ASlotShowsItsPictureTargetAndTitle) {
    start("2");
    Form3& w = editor();
    EXPECT_TRUE(desktop.boxes().empty());
    EXPECT_TRUE(w.visible());
    EXPECT_EQ(w.caption(), "Change your Icon Preferences");
    EXPECT_EQ(w.Label1.caption(), "Make your changes to VASTO-TILE #2");
    EXPECT_EQ(w.Text1.text(), "C:\\VASTO\\SUNSET.VTI");
    EXPECT_EQ(w.Text2.text(), "C:\\VASTO\\Vasto1.exe");
    EXPECT_EQ(w.Text3.text(), "Sunset");
    EXPECT_FALSE(w.Label5.visible());
    EXPECT_EQ(app->slotArgument, "2");
    // The two paths change only through their Browse buttons.
    EXPECT_FALSE(w.Text1.enabled());
    EXPECT_FALSE(w.Text2.enabled());
    EXPECT_TRUE(w.Command3.enabled());
    EXPECT_TRUE(w.Command4.enabled());
    // Centred across, with the space above a 2.8th of what the window leaves of the screen's height
    // (to the pixel).
    EXPECT_NEAR(w.left(), (desktop.screenWidthTwips() - w.width()) / 2, forms::TwipsPerPixel);
    // If the window leaves 2800 twips of the height free, 1000 go above it and 1800 below, so it
    // sits higher than the middle.
    EXPECT_NEAR(w.top(), (desktop.screenHeightTwips() - w.height()) / 2.8, forms::TwipsPerPixel);
}

TEST_F(PreferenceEditorTest, MissingValuesShowAsZeroAndAreSavedAsShown) {
    start("3");
    Form3& w = editor();
    EXPECT_EQ(w.Label1.caption(), "Make your changes to VASTO-TILE #3");
    EXPECT_EQ(w.Text1.text(), "0");
    EXPECT_EQ(w.Text2.text(), "0");
    EXPECT_EQ(w.Text3.text(), "0");
    WriteLog log(data.settingsPath());
    user.click(w.Command2);
    // No key existed for slot 3, so the entries get the editor's own lower case names. For slot 2
    // the names stored before are kept, as the next test shows.
    EXPECT_EQ(log.writes(Slots), QStringList({"image3=0", "oper3=0", "tit3=0"}));
    EXPECT_EQ(log.writes().size(), 3);
}

// The installer reads what the editor wrote under its own key names.
TEST_F(PreferenceEditorTest, SaveInfoWritesTheSlotsThreeValuesEachTime) {
    start("2");
    Form3& w = editor();
    // The mode checked inside the picker tells it whether a target or a picture is wanted; each
    // Browse button sets its own.
    whenPicking([&](Fsel5& p) {
        EXPECT_EQ(app->pickerMode, support::PickTarget);
        retype(p.txtFileName, "C:\\VASTO\\Settings.txt");
        user.click(p.cmdOK);
    });
    user.click(w.Command4);
    // The picker has closed by now and its answer is in the box, though not yet in the settings.
    EXPECT_EQ(w.Text2.text(), "C:\\VASTO\\Settings.txt");
    retype(w.Text3, "Evening");

    WriteLog log(data.settingsPath());
    user.click(w.Command2);
    EXPECT_TRUE(w.Label5.visible());
    EXPECT_EQ(w.Label5.caption(), "SAVED");
    EXPECT_TRUE(w.visible());
    // Read through the installer's own constants, so the test fails if the two programs stop
    // agreeing on where a slot is kept. "Z" would come back for a missing entry.
    EXPECT_EQ(store.read(installer::SlotApp, installer::SlotSection, "TiT2", "Z"), "Evening");
    EXPECT_EQ(store.read(installer::SlotApp, installer::SlotSection, "Oper2", "Z"),
              "C:\\VASTO\\Settings.txt");
    EXPECT_EQ(store.read(installer::SlotApp, installer::SlotSection, "Image2", "Z"), "C:\\VASTO\\SUNSET.VTI");

    // A second press writes the three values again, in the same order.
    retype(w.Text3, "Night");
    user.click(w.Command2);
    EXPECT_TRUE(w.Label5.visible());
    // Six writes for two presses: the picture and the target are written again although only the
    // title changed.
    EXPECT_EQ(log.writes(),
              QStringList({"Image2=C:\\VASTO\\SUNSET.VTI", "Oper2=C:\\VASTO\\Settings.txt", "TiT2=Evening",
                           "Image2=C:\\VASTO\\SUNSET.VTI", "Oper2=C:\\VASTO\\Settings.txt", "TiT2=Night"}));
    // The slot's other values and the demonstration's section are left as they were.
    EXPECT_EQ(setting(Slots, "X2"), "600");
    EXPECT_EQ(setting(Demo, "Tit"), "Demo tile");
}

// The picture, target and title are saved together or not at all: a write that fails at the title
// (here refused by the settings file itself, after the picture and the target went through) saves
// none of them, and the user is told that nothing was saved.
TEST_F(PreferenceEditorTest, SaveInfoSavesAllThreeOrNone) {
    start("2");
    Form3& w = editor();
    // Set directly, as the two path boxes are disabled and take no typing.
    w.Text1.setText("C:\\VASTO\\NEW.VTI");
    w.Text2.setText("C:\\GAMES");
    retype(w.Text3, "Evening");
    {
        // A connection of the test's own, beside the one the program holds on the same file.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(data.settingsPath().toUtf8().constData(), &db), SQLITE_OK);
        // A trigger watches one kind of statement, so two are needed to refuse the title whichever
        // way it is written.
        for (const char* event : {"INSERT", "UPDATE"}) {
            // The column holds the key in lower case, so tit2 also meets an entry stored as TiT2.
            // ABORT undoes only the statement that failed and leaves an open transaction as it is.
            // The picture and target written before it therefore vanish only if the program groups
            // the three writes and takes them back itself.
            const QByteArray sql = QByteArray("CREATE TRIGGER refuse_title_") + event + " BEFORE " + event +
                                   " ON entry WHEN NEW.key_fold = 'tit2' BEGIN"
                                   " SELECT RAISE(ABORT, 'the disk is full'); END;";
            ASSERT_EQ(sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
        }
        // Closed before the save, so that this connection cannot stand in the program's way; the
        // triggers stay in the file.
        sqlite3_close(db);
    }
    desktop.answer(forms::mb::Ok);
    user.click(w.Command2);
    ASSERT_EQ(desktop.boxes().size(), 1u);
    const harness::MsgBoxRecord& box = desktop.boxes()[0];
    // Only the beginning and the end are compared, since the middle carries the reason for the
    // failure.
    EXPECT_TRUE(box.text.startsWith("Cannot save to the settings file")) << box.text.toStdString();
    EXPECT_TRUE(box.text.endsWith("\r\nNothing was saved.")) << box.text.toStdString();
    EXPECT_EQ(box.style, forms::mb::Exclamation);
    EXPECT_FALSE(w.Label5.visible());
    // The old values must be back for the picture and the target too, whose writes had succeeded.
    EXPECT_EQ(setting(Slots, "Image2"), "C:\\VASTO\\SUNSET.VTI");
    EXPECT_EQ(setting(Slots, "Oper2"), "C:\\VASTO\\Vasto1.exe");
    EXPECT_EQ(setting(Slots, "Tit2"), "Sunset");
    EXPECT_TRUE(w.visible()) << "the user's changes are still on screen";
    EXPECT_EQ(w.Text3.text(), "Evening");
}

TEST_F(PreferenceEditorTest, TheDemonstrationIconHasItsOwnSectionAndKeepsItsPicture) {
    setSetting(Demo, "Address", "C:\\PICS");
    // The folder really exists, so the current folder staying at C:\VASTO below is not due to a
    // missing one.
    QDir().mkpath(data.hostPath("C:\\PICS"));
    start("9");
    Form3& w = editor();
    EXPECT_EQ(w.Label1.caption(), "Set Preferences for VASTO-TILE DEMO");
    EXPECT_EQ(w.Text1.text(), "C:\\VASTO\\DEMO.VTI");
    EXPECT_EQ(w.Text2.text(), "C:\\VASTO\\README.TXT");
    EXPECT_EQ(w.Text3.text(), "Demo tile");
    // The Address is kept for the icon as well, but in contrast to slots 1 to 4 it does not become
    // the current folder.
    EXPECT_EQ(app->addressFolder, "C:\\PICS");
    EXPECT_EQ(data.files().curDir(), "C:\\VASTO"); // not the demonstration's Address
    EXPECT_FALSE(w.Command3.enabled());
    // tryClick reports whether the click was possible, so a disabled button can be tried without
    // failing the test.
    EXPECT_FALSE(user.tryClick(w.Command3));

    whenPicking([&](Fsel5& p) {
        EXPECT_EQ(app->pickerMode, support::PickTarget);
        retype(p.txtFileName, "C:\\VASTO\\Vasto2.exe");
        user.click(p.cmdOK);
    });
    user.click(w.Command4);
    retype(w.Text3, "Show me");
    WriteLog log(data.settingsPath());
    user.click(w.Command2);
    EXPECT_EQ(log.writes(Demo),
              QStringList({"image=C:\\VASTO\\DEMO.VTI", "oper=C:\\VASTO\\Vasto2.exe", "Tit=Show me"}));
    // The count over both sections equals the three writes just seen in the demonstration's.
    EXPECT_EQ(log.writes().size(), 3); // nothing in the slots' section
    EXPECT_EQ(setting(Slots, "TiT2"), "Sunset");
}

TEST_F(PreferenceEditorTest, WithoutAnArgumentItExplainsItselfAndEnds) {
    // An Address that would work, so that a program reading it in spite of the missing argument
    // would be noticed by its folder.
    setSetting(Demo, "Address", "C:\\PICS");
    QDir().mkpath(data.hostPath("C:\\PICS"));
    WriteLog log(data.settingsPath());
    desktop.answer(forms::mb::Ok,
                   "This Program is used as a support for VASTO-TILE\r\nand cannot be used directly. Do Not "
                   "DELETE IT!");
    start("");
    ASSERT_EQ(desktop.boxes().size(), 1u);
    EXPECT_EQ(desktop.boxes()[0].style, 0);
    EXPECT_EQ(desktop.boxes()[0].title, "Support");
    EXPECT_TRUE(desktop.ended());
    EXPECT_TRUE(desktop.forms().empty());
    EXPECT_TRUE(log.writes().isEmpty());
    // Empty means the Address was not even read: a start with a valid slot and no Address leaves
    // "0" here.
    EXPECT_TRUE(app->addressFolder.isEmpty());
    EXPECT_EQ(data.files().curDir(), "C:\\VASTO");
}

class OtherArgument : public PreferenceEditorTest, public ::testing::WithParamInterface<const char*> {};

// Only "1" .. "4" and "9" name settings to edit; anything else is told and nothing is touched.
TEST_P(OtherArgument, NamesTheValidOnesAndEnds) {
    const QString argument = GetParam();
    // Seeded as bait again: neither the kept Address nor the current folder may change for a
    // refused argument.
    setSetting(Demo, "Address", "C:\\PICS");
    QDir().mkpath(data.hostPath("C:\\PICS"));
    WriteLog log(data.settingsPath());
    desktop.answer(forms::mb::Ok,
                   u"\"%1\" is not the number of a VASTO-TILE.\r\nStart this Program with 1, "
                   "2, 3 or 4 for a VASTO-TILE, or with 9 for the demonstration icon."_s.arg(argument));
    start(argument);
    ASSERT_EQ(desktop.boxes().size(), 1u);
    EXPECT_EQ(desktop.boxes()[0].style, 48);
    EXPECT_EQ(desktop.boxes()[0].title, "Support");
    EXPECT_TRUE(desktop.ended());
    EXPECT_TRUE(desktop.forms().empty());
    // The refused argument is not kept either, so nothing later can take it for a slot.
    EXPECT_TRUE(app->slotArgument.isEmpty());
    EXPECT_TRUE(app->addressFolder.isEmpty());
    EXPECT_EQ(data.files().curDir(), "C:\\VASTO");
    EXPECT_TRUE(log.writes().isEmpty());
}

// The argument is compared as text. Turned into a number, "02" and " 2" would pass for 2 and "9.0"
// for 9; here they are refused like "7" or "x".
INSTANTIATE_TEST_SUITE_P(, OtherArgument,
                         ::testing::Values("7", "x", "0", "5", "10", "02", " 2", "2 3", "9.0"));

TEST_F(PreferenceEditorTest, TheTitleTakesSeventeenCharactersAtMost) {
    start("2");
    Form3& w = editor();
    // The box takes the first 17 characters, spaces included, and drops the rest while typing, so
    // what is saved is what is seen.
    retype(w.Text3, "A title far too long for a tile");
    EXPECT_EQ(w.Text3.text(), "A title far too l");
    EXPECT_EQ(w.Text3.text().size(), 17);
    user.click(w.Command2);
    EXPECT_EQ(setting(Slots, "tit2"), "A title far too l");
}

// A longer title that another program stored shows whole and is saved whole.
TEST_F(PreferenceEditorTest, ALongerStoredTitleStaysWhole) {
    // The limit holds for typing only. Cutting a stored title on loading would shorten it in the
    // settings at the next save, even if the user never touched it.
    setSetting(Slots, "TiT2", "A stored title longer than the box");
    start("2");
    Form3& w = editor();
    EXPECT_EQ(w.Text3.text(), "A stored title longer than the box");
    user.click(w.Command2);
    EXPECT_EQ(setting(Slots, "tit2"), "A stored title longer than the box");
}

// Tab reaches what a user may change, in the window's order; Space presses the focused button and
// Escape is CANCEL.
TEST_F(PreferenceEditorTest, WorksByKeyboard) {
    start("2");
    Form3& w = editor();
    w.Command3.setFocus();
    QStringList order;
    // Six controls and seven steps: the last entry shows that Tab comes round to the first. The
    // two path boxes are disabled and so are passed over.
    for (int i = 0; i < 7; ++i) {
        // Without a focused control a placeholder goes into the list, so a gap shows up in the
        // comparison instead of reading through a null pointer.
        order << (w.activeControl() ? w.activeControl()->name() : u"(none)"_s);
        user.pressKey(w, Qt::Key_Tab);
    }
    EXPECT_EQ(order,
              QStringList({"Command3", "Command4", "Text3", "Command2", "Command1", "Command5", "Command3"}));

    w.Text3.setFocus();
    retype(w.Text3, "By keys");
    w.Command2.setFocus();
    user.pressKey(w, Qt::Key_Space, Qt::NoModifier, " ");
    EXPECT_TRUE(w.Label5.visible());
    EXPECT_EQ(setting(Slots, "TiT2"), "By keys");
    // The focus is put back in the text box, to show that Escape cancels from there and not only
    // from a button.
    w.Text3.setFocus();
    user.pressKey(w, Qt::Key_Escape);
    EXPECT_TRUE(desktop.ended());
    EXPECT_TRUE(desktop.forms().empty());
}

// One way of closing the editor; the function performs it on the open window.
struct EndCase {
    const char* name;
    std::function<void(Form3&, harness::ScriptedUser&)> end;
};

class EndingTheEditor : public PreferenceEditorTest, public ::testing::WithParamInterface<EndCase> {};

// Finished, CANCEL and the close box end at once: what was saved stays, what was not is dropped.
TEST_P(EndingTheEditor, EndsWithoutSavingAgain) {
    start("2");
    Form3& w = editor();
    retype(w.Text3, "Saved");
    user.click(w.Command2);
    // Changed after the save and before the log is opened, so a second save while ending would
    // show both in the log and in the stored title.
    retype(w.Text3, "Not saved");
    WriteLog log(data.settingsPath());
    GetParam().end(w, user);
    EXPECT_TRUE(desktop.forms().empty());
    EXPECT_TRUE(desktop.boxes().empty());
    EXPECT_TRUE(log.writes().isEmpty());
    EXPECT_EQ(setting(Slots, "TiT2"), "Saved");
}

// Gives GoogleTest a readable name, as a stored function has nothing useful to print.
void PrintTo(const EndCase& c, std::ostream* os) {
    *os << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    , EndingTheEditor,
    ::testing::Values(EndCase{"Finished", [](Form3& w, harness::ScriptedUser& u) { u.click(w.Command5); }},
                      EndCase{"CANCEL", [](Form3& w, harness::ScriptedUser& u) { u.click(w.Command1); }},
                      EndCase{"closeBox", [](Form3& w, harness::ScriptedUser& u) { u.closeBox(w); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PreferenceEditorTest, ThePickersAnswerFillsItsBoxAndCancelLeavesIt) {
    start("2");
    Form3& w = editor();
    // A leftover from an earlier pick. It has to be cleared before the picker opens, or Cancel
    // would look like an answer and this text would land in the picture's box.
    app->pickerResult = "left from before";
    whenPicking([&](Fsel5& p) {
        EXPECT_EQ(app->pickerMode, support::PickPicture);
        EXPECT_TRUE(app->pickerResult.isEmpty());
        // Cancel leaves the result empty, and the editor then keeps the path it had.
        user.click(p.cmdCancel);
    });
    user.click(w.Command3);
    EXPECT_EQ(w.Text1.text(), "C:\\VASTO\\SUNSET.VTI");

    whenPicking([&](Fsel5& p) {
        EXPECT_EQ(app->pickerMode, support::PickPicture);
        retype(p.txtFileName, "C:\\VASTO\\OTHER.VTI");
        user.click(p.cmdOK);
    });
    user.click(w.Command3);
    EXPECT_EQ(w.Text1.text(), "C:\\VASTO\\OTHER.VTI");
    EXPECT_EQ(w.Text2.text(), "C:\\VASTO\\Vasto1.exe");
    // Both openings were modal, the cancelled one included, and the picker is unloaded after the
    // last.
    EXPECT_EQ(desktop.modalForms(), QStringList({"Fsel5", "Fsel5"}));
    EXPECT_FALSE(app->picker.loaded());
}

struct AddressCase {
    const char* name;
    const char* address; // null: no Address in the demonstration section
    // The text the program keeps, whether or not it names a folder; "0" when the key is absent.
    const char* addressFolder;
    // Where the program stands after its start. It stays C:\VASTO unless the Address names an
    // existing folder.
    const char* currentFolder;
};

class AddressFolder : public PreferenceEditorTest, public ::testing::WithParamInterface<AddressCase> {};

// The demonstration section's Address decides where the picker opens for slots 1 to 4.
TEST_P(AddressFolder, BecomesCurrentWhenItNamesAFolder) {
    const AddressCase& c = GetParam();
    QDir().mkpath(data.hostPath("C:\\PICS\\TILES"));
    // Drive D is a folder beside the others and becomes a drive through the link in dosdevices, so
    // the link must be there before the program starts.
    QDir().mkpath(data.path() + "/drive_d/WORK");
    ASSERT_TRUE(QFile::link(data.path() + "/drive_d", data.path() + "/dosdevices/d:"));
    // A null pointer leaves the key out altogether, which is a different case from a key with an
    // empty value.
    if (c.address) setSetting(Demo, "Address", c.address);
    start("1");
    EXPECT_EQ(app->addressFolder, c.addressFolder);
    EXPECT_EQ(data.files().curDir(), c.currentFolder);
    whenPicking([&](Fsel5& p) {
        // The picker opens at the current folder, not at the kept Address: for c:\nowhere kinds of
        // Address the two differ. Its folder list, file list and drive box must agree.
        EXPECT_EQ(p.dirDirectory.path(), c.currentFolder);
        EXPECT_EQ(p.filFiles.path(), c.currentFolder);
        // The drive box gives its letter in lower case, the folder in upper case, hence the
        // conversion.
        EXPECT_EQ(p.drvDrive.drive().at(0), QString(c.currentFolder).at(0).toLower());
        user.click(p.cmdCancel);
    });
    user.click(editor().Command4);
}

void PrintTo(const AddressCase& c, std::ostream* os) {
    *os << c.name;
}

// In the case "otherCase" the Address is kept as typed, c:\pics, while the current folder takes
// the spelling on the disk, C:\PICS. In "otherDrive" the current drive changes along with the
// folder.
INSTANTIATE_TEST_SUITE_P(, AddressFolder,
                         ::testing::Values(AddressCase{"absent", nullptr, "0", "C:\\VASTO"},
                                           AddressCase{"folder", "C:\\PICS\\TILES", "C:\\PICS\\TILES",
                                                       "C:\\PICS\\TILES"},
                                           AddressCase{"otherCase", "c:\\pics", "c:\\pics", "C:\\PICS"},
                                           AddressCase{"otherDrive", "D:\\WORK", "D:\\WORK", "D:\\WORK"},
                                           AddressCase{"missing", "C:\\NOWHERE", "C:\\NOWHERE", "C:\\VASTO"},
                                           AddressCase{"empty", "", "", "C:\\VASTO"},
                                           AddressCase{"notAPath", "<>|", "<>|", "C:\\VASTO"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Everything under the folder, each file with its size.
QStringList treeOf(const QString& folder) {
    QStringList entries;
    // Hidden entries are listed too, so a stray hidden file would be noticed. Links to folders are
    // listed but not entered.
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo entry(it.next());
        // Folders and other entries get -1, since the size a file system reports for a folder is
        // no use for comparing.
        entries << entry.filePath() + u' ' + QString::number(entry.isFile() ? entry.size() : -1);
    }
    // The iterator promises no order, and two lists can only be compared if they are in the same
    // one.
    entries.sort();
    return entries;
}

// Support started as a program is: its command line is looked at before its data folder and store.
TEST(SupportRun, ACommandLineThatNamesNothingReadsAndWritesNothing) {
    // These tests do without the fixture, and windows need an application object before the first
    // of them is made.
    harness::ensureQtApplication();
    // Two states of the data folder with three command lines make six runs, each in a temporary
    // folder of its own.
    for (const bool dataFolderThere : {false, true}) {
        for (const QString& commandLine : {u""_s, u"7"_s, u"x"_s}) {
            SCOPED_TRACE(
                (commandLine + (dataFolderThere ? u", data folder without a store"_s : u""_s)).toStdString());
            QTemporaryDir dir;
            // Only the path is made up here; in the first round the folder itself does not exist
            // and must not be created.
            const QString data = dir.filePath(u"vasto-tile"_s);
            if (dataFolderThere) (void)platform::files::Files(data); // its drives, and no store
            const QStringList before = treeOf(dir.path());
            harness::ScriptedDesktop desktop(u"Support"_s);
            desktop.answer(forms::mb::Ok);
            bool ran = false;
            // The function passed in stands for the event loop. It must not be reached here; its 3
            // differs from both expected results, 0 for no argument and 2 for a refused one.
            EXPECT_EQ(support::runSupport(desktop, data, commandLine,
                                          [&] {
                                              ran = true;
                                              return 3;
                                          }),
                      commandLine.isEmpty() ? 0 : 2)
                << "a refused argument is a failed start";
            ASSERT_EQ(desktop.boxes().size(), 1u);
            EXPECT_TRUE(desktop.boxes()[0].text.startsWith(
                commandLine.isEmpty() ? u"This Program is used as a support"_s
                                      : u"\"%1\" is not the number"_s.arg(commandLine)));
            EXPECT_FALSE(ran);
            // Compared with the state before the run, so even an empty folder or a new store would
            // fail the test.
            EXPECT_EQ(treeOf(dir.path()), before);
        }
    }
}

TEST(SupportRun, ASlotOpensTheStoreAndTheEditor) {
    harness::ensureQtApplication();
    QTemporaryDir dir;
    const QString data = dir.filePath(u"vasto-tile"_s);
    harness::ScriptedDesktop desktop(u"Support"_s);
    bool shown = false;
    // The window has to be looked at from inside this function, while the program is running. The
    // 3 it returns must come out of runSupport unchanged.
    EXPECT_EQ(support::runSupport(desktop, data, u"2"_s,
                                  [&] {
                                      shown = std::any_of(desktop.forms().begin(), desktop.forms().end(),
                                                          [](const forms::Form* f) {
                                                              // The name is checked as well, so another visible
                                                              // window would not pass for the editor.
                                                              return f->name() == "Form3" && f->visible();
                                                          });
                                      return 3;
                                  }),
              3);
    EXPECT_TRUE(shown);
    EXPECT_TRUE(desktop.boxes().empty());
    // The temporary folder began without a store, so this file was made by the run.
    EXPECT_TRUE(QFileInfo::exists(data + u"/settings.db"_s));
}

} // namespace
} // namespace programs_test
