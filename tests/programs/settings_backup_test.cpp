// The settings backup file Settings.txt: written from the slot settings, read back into them, and
// a damaged or wrong file that leaves them exactly as they were.

#include "installer/file_browser.h"
#include "installer/finishing_window.h"
#include "installer/main_window.h"
#include "installer/settings_backup.h"
#include "tests/programs/program_fixture.h"
#include "tests/programs/write_log.h"

#include <sqlite3.h>

namespace programs_test {
namespace {

namespace forms = platform::forms;

// A file as the writer makes it and as one written by hand looks: slots 1, 2 and 4, a title with a
// comma, one with a character of the upper half of Windows-1252, and a position beyond 16 bits.
const QByteArray ThreeSlots =
    "\"RM\"\r\n"
    "\"1\",\"C:\\VASTO\\ONE.VTI\",\"C:\\GAMES\",\"Games, all\",255,16777215,750,1500,"
    "\"C:\\WINDOWS\\start menu\\programs\\startup\\Vasto1.exe.lnk\"\r\n"
    "\"2\",\"C:\\VASTO\\TWO.VTI\",\"C:\\DOCS\\NOTES.TXT\",\"Caf\xE9\",0,65280,-15,3000,"
    "\"C:\\WINDOWS\\start menu\\programs\\startup\\Vasto2.exe.lnk\"\r\n"
    "\"4\",\"C:\\VASTO\\FOUR.VTI\",\"C:\\WINDOWS\\NOTEPAD.EXE\",\"Four\",16711680,0,6000,40000,"
    "\"C:\\WINDOWS\\start menu\\programs\\startup\\Vasto4.exe.lnk\"\r\n";

// The keys that ThreeSlots restores, in the order they are written.
const QStringList ThreeSlotWrites = {
    "Image1=C:\\VASTO\\ONE.VTI",
    "Tit1=Games, all",
    "IFC1=255",
    "IBC1=16777215",
    "Y1=750",
    "X1=1500",
    "Oper1=C:\\GAMES",
    "Short1=C:\\WINDOWS\\start menu\\programs\\startup\\Vasto1.exe.lnk",
    "Image2=C:\\VASTO\\TWO.VTI",
    "Tit2=Caf\u00e9",
    "IFC2=0",
    "IBC2=65280",
    "Y2=-15",
    "X2=3000",
    "Oper2=C:\\DOCS\\NOTES.TXT",
    "Short2=C:\\WINDOWS\\start menu\\programs\\startup\\Vasto2.exe.lnk",
    "Image4=C:\\VASTO\\FOUR.VTI",
    "Tit4=Four",
    "IFC4=16711680",
    "IBC4=0",
    "Y4=6000",
    "X4=40000",
    "Oper4=C:\\WINDOWS\\NOTEPAD.EXE",
    "Short4=C:\\WINDOWS\\start menu\\programs\\startup\\Vasto4.exe.lnk",
};

const QString WellText =
    "Do you you wish to ONLY re-install\r\nAll your previously installed VASTO-TILEs?\r\n\r\n"
    "A NO answer will continue with more installations";
const QString MakeSureText = "Are you sure that you want to\r\nDelete and re-install the preferences?";

// Starts the installer with the three pictures that ThreeSlots names already on the disk. Reading
// a backup stops at a record whose picture does not exist, so without them the good files would be
// refused too.
class SettingsBackupTest : public InstallerTest {
protected:
    void SetUp() override {
        for (const char* name : {"C:\\VASTO\\ONE.VTI", "C:\\VASTO\\TWO.VTI", "C:\\VASTO\\FOUR.VTI"})
            picture(name, Qt::blue);
        start();
    }

    // Every value in the store, "app/section/key=value", in a fixed order.
    QStringList storeRows() const {
        // The rows are read through a connection of their own and not through the store under
        // test, so a comparison of two snapshots shows what really reached the database.
        sqlite3* db = nullptr;
        EXPECT_EQ(sqlite3_open(data.settingsPath().toUtf8().constData(), &db), SQLITE_OK);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "SELECT app, section, key, value FROM entry ORDER BY app, section, key", -1,
                           &st, nullptr);
        QStringList rows;
        // The pointer from sqlite3_column_text is good only until the next step or the finalize,
        // so the text is copied into a QString at once.
        auto text = [&](int c) {
            return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c)));
        };
        while (sqlite3_step(st) == SQLITE_ROW)
            rows << text(0) + "/" + text(1) + "/" + text(2) + "=" + text(3);
        // The statement has to go before the connection: sqlite3_close refuses to close while a
        // statement is still open.
        sqlite3_finalize(st);
        sqlite3_close(db);
        return rows;
    }

    // Slot 1 and 3 installed by an earlier run, with a demonstration icon beside them.
    void installedBefore() {
        // Slots 1 and 3 are chosen to overlap ThreeSlots in part: slot 1 is in the file and must
        // be replaced, slot 3 is not and must vanish. VH and HH are keys the file does not carry,
        // so they show whether old settings were deleted or merely written over.
        for (int n : {1, 3}) {
            setSlot(QString("Image%1").arg(n), QString("C:\\VASTO\\OLD%1.VTI").arg(n));
            setSlot(QString("Tit%1").arg(n), "old");
            setSlot(QString("X%1").arg(n), "15");
            setSlot(QString("VH%1").arg(n), "96");
            setSlot(QString("HH%1").arg(n), "128");
        }
        store.write(installer::SlotApp, common::DemoSection, "image", "C:\\VASTO\\DEMO.VTI");
        // SetUp() has started the window on a store without these slots. It has to read the
        // settings again, or it would not ask the "Make sure?" question that the tests using this
        // method answer first.
        app->form1().StartUp();
    }

    // The click runs the whole restore, message boxes and browser included, before it returns.
    // Answers and browser choices must therefore be scripted before this call, in the order in
    // which they will be asked for.
    void restore() { user.click(app->form1().mnuInput); }
};

TEST_F(SettingsBackupTest, TheWriterWritesTheRecordsOfTheSlotsWithAPicture) {
    // The list a restore is expected to write serves here as input, so writer and reader are held
    // to the same pair of constants. Each entry is cut at its first equals sign: "Tit1=Games, all"
    // gives the key Tit1 and the value "Games, all".
    for (const QString& w : ThreeSlotWrites) {
        const qsizetype eq = w.indexOf('=');
        setSlot(w.left(eq), w.mid(eq + 1));
    }
    // Keys that are not part of the file, and a slot without a picture.
    setSlot("VH1", "96");
    setSlot("HH1", "128");
    // Slot 3 has a position and a title but no Image3, and it is the missing picture that keeps it
    // out of the file.
    setSlot("X3", "100");
    setSlot("Tit3", "no picture");

    ASSERT_TRUE(installer::saveSettingsToDisk(*app));
    EXPECT_TRUE(desktop.boxes().empty());
    EXPECT_EQ(data.files().readAll("C:\\VASTO\\Settings.txt"), ThreeSlots);

    // Saved again over it, with fewer slots: the file is replaced whole.
    store.deleteKey(installer::SlotApp, installer::SlotSection, "Image2");
    store.deleteKey(installer::SlotApp, installer::SlotSection, "Image4");
    ASSERT_TRUE(installer::saveSettingsToDisk(*app));
    // The first "2" in quotation marks opens the second record, so the part to its left is the
    // marker line and record 1. An exact match also proves that no tail of the longer first file
    // is left behind.
    EXPECT_EQ(data.files().readAll("C:\\VASTO\\Settings.txt"), ThreeSlots.left(ThreeSlots.indexOf("\"2\"")));
}

TEST_F(SettingsBackupTest, AHandWrittenFileRestoresIntoTheRightKeys) {
    installedBefore();
    setSlot("Address", "C:\\OLD");
    makeFile("C:\\OLD\\Settings.txt", ThreeSlots);
    user.choose(app->form1().Combo1, "3");

    // The log is opened after the settings above are in place, so that it holds the writes of the
    // restore and not those of the preparation.
    WriteLog log(data.settingsPath());
    desktop.answer(forms::mb::Ok, MakeSureText);
    desktop.answer(forms::mb::No, WellText);
    restore();

    ASSERT_EQ(desktop.boxes().size(), 2u);
    EXPECT_EQ(desktop.boxes()[0].style, 273);
    EXPECT_EQ(desktop.boxes()[0].title, "Make sure?");
    EXPECT_EQ(desktop.boxes()[1].style, 36);
    EXPECT_EQ(desktop.boxes()[1].title, "WELL?");
    // The install folder first as it was, then the slots, then the folder current now.
    QStringList expected = {"Address=C:\\OLD"};
    expected << ThreeSlotWrites << "Address=C:\\VASTO";
    EXPECT_EQ(log.writes(), expected);
    // Slot 1 is in the file, yet its VH1 and HH1 are gone: a restore empties the old settings
    // before it writes, and does not just overwrite the keys it knows. "Z" is the default that
    // comes back for an absent key.
    for (const char* gone : {"VH1", "HH1", "VH3", "HH3", "X3", "Image3", "Tit3"})
        EXPECT_EQ(slot(gone), "Z") << gone;
    EXPECT_EQ(store.read(installer::SlotApp, common::DemoSection, "image", "Z"), "Z");

    // No: back to the main window, which counts the restored slots.
    EXPECT_EQ(app->slotCount, 3);
    EXPECT_EQ(app->singleSlotCode, 0);
    EXPECT_EQ(app->form1().Label1.caption(),
              "You already have 3 icon(s) installed. Select the next number from the box below.");
    EXPECT_TRUE(app->form1().Frame1.visible());
}

TEST_F(SettingsBackupTest, TheFinishingWindowsSaveButtonWritesTheFileOnce) {
    for (const QString& w : ThreeSlotWrites) {
        const qsizetype eq = w.indexOf('=');
        setSlot(w.left(eq), w.mid(eq + 1));
    }
    app->slotCount = 3;
    installer::Form3& f = app->form3();
    desktop.show(f);
    ASSERT_TRUE(f.SSCommand1.enabled());

    // A title the file cannot hold: told, and the button stays for another try.
    setSlot("Tit1", "\"Games\"");
    // No text is given, so the wording is left open here; the WriterFaults tests check it for this
    // same fault.
    desktop.answer(forms::mb::Ok);
    user.click(f.SSCommand1);
    EXPECT_EQ(f.SSCommand1.caption(), "Save your setting(s) to disk?");
    EXPECT_TRUE(f.SSCommand1.enabled());
    // The refused title must not leave a file behind, not even one that holds just the marker.
    EXPECT_FALSE(data.files().fileExists("C:\\VASTO\\Settings.txt"));

    setSlot("Tit1", "Games, all");
    user.click(f.SSCommand1);
    EXPECT_EQ(f.SSCommand1.caption(), "FILE SAVED");
    EXPECT_FALSE(f.SSCommand1.enabled());
    // Short1 .. Short3 as the finishing window has just written them.
    const QByteArray saved = data.files().readAll("C:\\VASTO\\Settings.txt");
    EXPECT_TRUE(saved.startsWith(ThreeSlots.left(ThreeSlots.indexOf("\"2\""))));
    // Four line ends are the marker and the records 1, 2 and 4. Slot 3 has no picture, so a Short3
    // on its own adds no record.
    EXPECT_EQ(saved.count("\r\n"), 4);
    // The one box is the refusal from the first try. A save that succeeds is told by the button's
    // caption alone.
    EXPECT_EQ(desktop.boxes().size(), 1u);
    EXPECT_TRUE(f.Command1.enabled()) << "the other choices stay";
}

TEST_F(SettingsBackupTest, YesReinstallsAtOnceInTheFinishingWindow) {
    installedBefore();
    makeFile("C:\\VASTO\\Settings.txt", ThreeSlots);
    // A link is made for slot 3 as well, though the file has no such slot, so that its absence
    // from the Startup folder below means it was left out and not that there was nothing to copy.
    // The number in the contents tells which link was copied where.
    for (int n = 1; n <= 4; ++n)
        makeFile(QString("C:\\VASTO\\Vasto%1.exe.lnk").arg(n), QByteArray("link ") + QByteArray::number(n));
    desktop.answer(forms::mb::Ok, MakeSureText);
    desktop.answer(forms::mb::Yes, WellText);
    restore();

    ASSERT_TRUE(app->form3().visible());
    installer::Form3& f = app->form3();
    EXPECT_FALSE(f.SSCommand1.enabled()) << "the settings came from the file";
    EXPECT_EQ(app->restoredFromDisk, 0);
    EXPECT_TRUE(f.Command1.enabled());
    // The file held slots 1, 2 and 4: their shortcuts go into the Startup folder, and no other.
    const QString startup = "C:\\WINDOWS\\Start Menu\\Programs\\StartUp\\";
    EXPECT_EQ(data.files().listFiles(startup, "*.lnk"),
              QStringList({"Vasto1.exe.lnk", "Vasto2.exe.lnk", "Vasto4.exe.lnk"}));
    EXPECT_EQ(data.files().readAll(startup + "Vasto2.exe.lnk"), "link 2");
    EXPECT_EQ(data.files().readAll(startup + "Vasto4.exe.lnk"), "link 4");
    // The setting keeps the lower-case spelling used in the backup, while the folder above is
    // spelled "Start Menu". Both name the same place, as Windows paths do not depend on case.
    EXPECT_EQ(slot("Short4"), "C:\\WINDOWS\\start menu\\programs\\startup\\Vasto4.exe.lnk");
    EXPECT_EQ(slot("Short3"), "Z") << "no shortcut for the slot the file skipped";
    EXPECT_EQ(slot("X4"), "40000");
    EXPECT_TRUE(app->form1().visible());
}

TEST_F(SettingsBackupTest, ASavedFileReadsBackFieldForField) {
    const QStringList keys = {"Image", "Tit", "IFC", "IBC", "X", "Y", "Oper", "Short"};
    // The numbers sit on the limits: X and Y at the two ends of the 16-bit range, IBC at the
    // lowest 32-bit value. The comma in the title has to stay inside its quotation marks, and the
    // accented letters in the target have to survive the trip through Windows-1252.
    const QMap<QString, QString> slot1 = {
        {"Image", "C:\\VASTO\\ONE.VTI"},
        {"Tit", "A, B and C"},
        {"IFC", "16777215"},
        {"IBC", "-2147483648"},
        {"X", "32767"},
        {"Y", "-32768"},
        {"Oper", "C:\\Mes Documents\\\u00e9t\u00e9.doc"},
        {"Short", "C:\\WINDOWS\\start menu\\programs\\startup\\Vasto1.exe.lnk"}};
    QMap<QString, QString> slot2 = slot1;
    slot2["Image"] = "C:\\VASTO\\TWO.VTI";
    // Blanks at both ends and a closing comma must come back as they are, so a reader that trims
    // its text fields would fail here.
    slot2["Tit"] = " spaced, ";
    slot2["X"] = "0";
    // An empty target is a value and not a missing key: it has to be read back as an empty string
    // and not as "Z".
    slot2["Oper"] = "";
    const QMap<int, QMap<QString, QString>> bySlot = {{1, slot1}, {2, slot2}};
    for (auto [n, values] : bySlot.asKeyValueRange())
        for (const QString& k : keys)
            setSlot(k + QString::number(n), values[k]);
    setSlot("VH2", "40");
    const QStringList before = storeRows();

    ASSERT_TRUE(installer::saveSettingsToDisk(*app));
    // There is no "Make sure?" question here although the store holds two slots. They were set
    // after the start and StartUp() was not run again, so the window still behaves as on a first
    // installation. A test that calls installedBefore() has to answer that question as well.
    desktop.answer(forms::mb::No, WellText);
    restore();

    for (auto [n, values] : bySlot.asKeyValueRange())
        for (const QString& k : keys)
            EXPECT_EQ(slot(k + QString::number(n)), values[k]) << (k + QString::number(n)).toStdString();
    EXPECT_EQ(slot("VH2"), "Z");
    EXPECT_EQ(slot("Address"), "C:\\VASTO");
    // After the restore there are 17 rows, two slots of eight keys each and Address. Before it
    // there was one more, the VH2 that the file does not carry.
    EXPECT_EQ(storeRows().size(), before.size() - 1) << "all but VH2";
}

TEST_F(SettingsBackupTest, AFileWithOnlyTheMarkerDeletesTheSettingsQuietly) {
    installedBefore();
    setSlot("Address", "C:\\OLD");
    // The marker alone is a valid backup with no records. The old slots are therefore deleted as
    // for any good file, but with nothing to re-install the second question is left out.
    makeFile("C:\\OLD\\Settings.txt", "\"RM\"\r\n");
    desktop.answer(forms::mb::Ok, MakeSureText);
    restore();

    EXPECT_EQ(desktop.boxes().size(), 1u);
    // Address is the one row to survive, and it keeps its old folder. The slots and the
    // demonstration icon are both gone.
    EXPECT_EQ(storeRows(), QStringList({"Vasto/Vasto.ini/Address=C:\\OLD"}));
    EXPECT_EQ(app->slotCount, 0);
    EXPECT_FALSE(app->form1().Frame1.visible()) << "the main window shows the settings as they are";
    EXPECT_EQ(app->form1().Combo1.text(), "0");
}

// One damaged file and the message it must lead to. The name also becomes the end of the test's
// name, so it has to be unique among the rows and made of letters, digits and underscores.
struct Damage {
    const char* name;
    QByteArray file;
    QString text;
    QString title;
    bool startUpAgain; // the main window is set from the settings again
};

// GoogleTest finds this function by the type of its argument, so it must stay in the namespace of
// Damage. Without it a failure would print the raw bytes of the struct instead of the row's name.
void PrintTo(const Damage& d, std::ostream* os) {
    *os << d.name;
}

class DamagedBackups : public SettingsBackupTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedBackups, LeaveTheSettingsExactlyAsTheyWere) {
    const Damage& d = GetParam();
    installedBefore();
    makeFile("C:\\VASTO\\Settings.txt", d.file);
    // Picking 4 sets slotCount to 4, which differs from the two slots in the store. The check at
    // the end can thus tell whether the window was set from the settings again.
    user.choose(app->form1().Combo1, "4"); // only a start-up again sets it back
    const QStringList before = storeRows();

    desktop.answer(forms::mb::Ok, MakeSureText);
    // The "Make sure?" question comes before the file is judged, so the message about the damage
    // is the second answer.
    desktop.answer(forms::mb::Ok, d.text);
    restore();

    ASSERT_EQ(desktop.boxes().size(), 2u);
    EXPECT_EQ(desktop.boxes()[1].style, 16);
    EXPECT_EQ(desktop.boxes()[1].title, d.title);
    // The whole store is compared, with the install folder and the demonstration icon, because a
    // fault in a late record must be found before the first setting is deleted.
    EXPECT_EQ(storeRows(), before);
    // Slots 1 and 3 count as 2 after a new start-up. Where none takes place, the 4 picked above is
    // still there.
    EXPECT_EQ(app->slotCount, d.startUpAgain ? 2 : 4);
    // An answer left over would mean that an expected box was not shown.
    EXPECT_EQ(desktop.pendingAnswers(), 0u);
}

const QByteArray Marker = "\"RM\"\r\n";
const QByteArray Record1 =
    "\"1\",\"C:\\VASTO\\ONE.VTI\",\"C:\\GAMES\",\"One\",255,0,750,1500,\"C:\\S1.lnk\"\r\n";
QString damagedLine(int line, const QString& fault) {
    return QString("Line %1 of C:\\VASTO\\Settings.txt is not a VASTO-TILE record: %2.\r\n"
                   "Your settings were not changed.")
        .arg(line)
        .arg(fault);
}
// A missing picture is told by the slot number in the record and not by the line it stands on.
const QString Missing4 = "Image for your VASTO-TILE number 4\r\ndoesn't exist. Please find and fix\r\n"
                         "the problem. ABORTING load.";

// A wrong first line makes it the wrong file and starts the window up again; a fault in a later
// line does not. Some rows sit just past a limit: "C:\" and 258 letters make 261 characters, and
// -2147483649 is one below the 32-bit range. Taking 8 bytes off Record1 removes 1.lnk, the
// quotation mark and the line end, so the last text stays open. The picture row gives its length
// of 6, as the string would otherwise end at its first zero byte.
INSTANTIATE_TEST_SUITE_P(
    , DamagedBackups,
    ::testing::Values(
        Damage{"wrong_marker", "\"MR\"\r\n" + Record1, "You have inputted the wrong file", "Try again..",
               true},
        Damage{"marker_in_other_case", "\"rm\"\r\n" + Record1, "You have inputted the wrong file",
               "Try again..", true},
        Damage{"empty_file", "", "You have inputted the wrong file", "Try again..", true},
        Damage{"a_picture_not_a_backup", QByteArray("BM\x36\x00\x00\x00", 6),
               "You have inputted the wrong file", "Try again..", true},
        Damage{"record_cut_short",
               Marker + Record1 + "\"2\",\"C:\\VASTO\\TWO.VTI\",\"C:\\GAMES\",\"Two\",255,0,750,1500\r\n",
               damagedLine(3, "it ends before its Startup shortcut"), "Try again", false},
        Damage{"colour_not_a_number",
               Marker +
                   "\"1\",\"C:\\VASTO\\ONE.VTI\",\"C:\\GAMES\",\"One\",red,0,750,1500,\"C:\\S1.lnk\"\r\n",
               damagedLine(2, "its title text colour is not a number"), "Try again", false},
        Damage{
            "position_too_large",
            Marker + Record1 +
                "\"2\",\"C:\\VASTO\\TWO.VTI\",\"C:\\GAMES\",\"Two\",255,0,750,99999999999,\"C:\\S2.lnk\"\r\n",
            damagedLine(3, "its horizontal position is too large a number"), "Try again", false},
        Damage{"a_field_too_many", Marker + Record1.chopped(2) + ",\"more\"\r\n",
               damagedLine(2, "it has more fields than a record"), "Try again", false},
        Damage{"a_comma_too_many", Marker + Record1.chopped(2) + ",\r\n",
               damagedLine(2, "it has more fields than a record"), "Try again", false},
        // Input # would read these, and restore values that the file does not hold.
        Damage{"cut_inside_the_last_text", Marker + Record1.left(Record1.size() - 8),
               damagedLine(2, "its Startup shortcut has no closing quotation mark"), "Try again", false},
        Damage{"a_quotation_mark_inside_a_text",
               Marker +
                   "\"1\",\"C:\\VASTO\\ONE.VTI\",\"C:\\GAMES\",\"O\"ne\",255,0,750,1500,\"C:\\S1.lnk\"\r\n",
               damagedLine(2, "its title goes on after its closing quotation mark"), "Try again", false},
        Damage{"a_number_left_out",
               Marker + "\"1\",\"C:\\VASTO\\ONE.VTI\",\"C:\\GAMES\",\"One\",255,,750,1500,\"C:\\S1.lnk\"\r\n",
               damagedLine(2, "its title background colour is missing"), "Try again", false},
        Damage{"a_text_left_out", Marker + "\"1\",,\"C:\\GAMES\",\"One\",255,0,750,1500,\"C:\\S1.lnk\"\r\n",
               damagedLine(2, "its picture is missing"), "Try again", false},
        Damage{"position_just_beyond_32_bits",
               Marker + "\"1\",\"C:\\VASTO\\ONE.VTI\",\"C:\\GAMES\",\"One\",255,0,-2147483649,1500,\"C:\\S1."
                        "lnk\"\r\n",
               damagedLine(2, "its vertical position is too large a number"), "Try again", false},
        // Slots that do not exist would restore nothing after every setting was deleted.
        Damage{"slots_5_and_0",
               Marker +
                   "\"5\",\"C:\\VASTO\\ONE.VTI\",\"C:\\GAMES\",\"One\",255,0,750,1500,\"C:\\S1.lnk\"\r\n" +
                   "\"0\",\"C:\\VASTO\\TWO.VTI\",\"C:\\GAMES\",\"Two\",255,0,750,1500,\"C:\\S2.lnk\"\r\n",
               damagedLine(2, "its slot number is not 1, 2, 3 or 4"), "Try again", false},
        Damage{"a_nul_inside_the_title",
               Marker + "\"1\",\"C:\\VASTO\\ONE.VTI\",\"C:\\GAMES\",\"O" + QByteArray(1, '\0') +
                   "ne\",255,0,750,1500,\"C:\\S1.lnk\"\r\n",
               damagedLine(2, "its title holds a control character"), "Try again", false},
        Damage{"a_tab_inside_the_target",
               Marker +
                   "\"1\",\"C:\\VASTO\\ONE.VTI\",\"C:\\GA\tMES\",\"One\",255,0,750,1500,\"C:\\S1.lnk\"\r\n",
               damagedLine(2, "its target holds a control character"), "Try again", false},
        Damage{"a_path_longer_than_260",
               Marker + "\"1\",\"C:\\VASTO\\ONE.VTI\",\"C:\\" + QByteArray(258, 'a') +
                   "\",\"One\",255,0,750,1500,\"C:\\S1.lnk\"\r\n",
               damagedLine(2, "its target is longer than 260 characters"), "Try again", false},
        Damage{"a_huge_title",
               Marker + "\"1\",\"C:\\VASTO\\ONE.VTI\",\"C:\\GAMES\",\"" + QByteArray(900 << 10, 'T') +
                   "\",255,0,750,1500,\"C:\\S1.lnk\"\r\n",
               damagedLine(2, "its title is longer than 260 characters"), "Try again", false},
        Damage{"more_than_the_marker", "\"RM\",\"1\"\r\n" + Record1,
               damagedLine(1, "it holds more than the marker"), "Try again", false},
        Damage{"picture_missing",
               Marker + Record1 +
                   "\"4\",\"C:\\VASTO\\GONE.VTI\",\"C:\\GAMES\",\"Four\",0,0,0,0,\"C:\\S4.lnk\"\r\n",
               Missing4, "Try again", false},
        // The first fault in the file is the one told.
        Damage{"picture_missing_before_a_damaged_record",
               Marker + "\"4\",\"C:\\VASTO\\GONE.VTI\",\"C:\\GAMES\",\"Four\",0,0,0,0,\"C:\\S4."
                        "lnk\"\r\n\"2\",cut\r\n",
               Missing4, "Try again", false}),
    [](const auto& info) { return std::string(info.param.name); });

// What no window writes but a hand-edited file may hold, up to the limits of the file's fields.
TEST_F(SettingsBackupTest, LongTitlesAndPositionsUpTo32BitsAreRestored) {
    const QString longTitle = "A title of 18 chrs" + QString(242, '.'); // 260: the longest text
    // Three characters and 257 more make 260, the longest path that is accepted. One character
    // more is refused in the damaged files above.
    const QString longPath = "C:\\" + QString(257, 'p');
    // The order in the file is slot, picture, target, title, the two colours, Y, X and the
    // shortcut. The target thus comes before the title, and the vertical position, here the lowest
    // 32-bit number, before the horizontal one.
    makeFile("C:\\VASTO\\Settings.txt",
             Marker + "\"3\",\"C:\\VASTO\\ONE.VTI\",\"" + longPath.toLatin1() + "\",\"" +
                 longTitle.toLatin1() +
                 "\",2147483647,-2147483648,-2147483648,2147483647,\"C:\\S3.lnk\"\r\n");
    desktop.answer(forms::mb::No, WellText);
    restore();
    EXPECT_EQ(slot("Tit3"), longTitle);
    EXPECT_EQ(slot("Oper3"), longPath);
    EXPECT_EQ(slot("IFC3"), "2147483647");
    EXPECT_EQ(slot("IBC3"), "-2147483648");
    EXPECT_EQ(slot("Y3"), "-2147483648");
    EXPECT_EQ(slot("X3"), "2147483647");
    // The record is for slot 3, but it is the only one, so the count is 1.
    EXPECT_EQ(app->slotCount, 1);
}

TEST_F(SettingsBackupTest, AFileFarLargerThanABackupIsTheWrongFileAndIsNotRead) {
    installedBefore();
    // The file begins as a perfectly good backup, so that its size is the one reason left to
    // refuse it.
    makeFile("C:\\VASTO\\Settings.txt", Marker + Record1);
    {
        // Three gigabytes, nearly all of it a hole: reading it would take minutes and all memory.
        QFile f(data.files().toHost("C:\\VASTO\\Settings.txt"));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // The LL is needed: 3 << 30 is 3221225472, which does not fit a 32-bit int. The block ends
        // right after, so the file is closed before the restore opens it.
        ASSERT_TRUE(f.resize(3LL << 30));
    }
    user.choose(app->form1().Combo1, "4");
    const QStringList before = storeRows();
    desktop.answer(forms::mb::Ok, MakeSureText);
    desktop.answer(forms::mb::Ok, "You have inputted the wrong file");
    restore();
    ASSERT_EQ(desktop.boxes().size(), 2u);
    EXPECT_EQ(desktop.boxes()[1].title, "Try again..");
    EXPECT_EQ(storeRows(), before);
}

TEST_F(SettingsBackupTest, AFileSavedWithAByteOrderMarkIsRead) {
    // The three bytes stand before the first quotation mark. A reader that did not skip them would
    // fail to find the marker and call this the wrong file.
    makeFile("C:\\VASTO\\Settings.txt", "\xEF\xBB\xBF" + Marker + Record1);
    desktop.answer(forms::mb::No, WellText);
    restore();
    EXPECT_EQ(slot("Image1"), "C:\\VASTO\\ONE.VTI");
    EXPECT_EQ(app->slotCount, 1);
}

TEST_F(SettingsBackupTest, BlankLinesAndLoneLineEndsAreRead) {
    // This mixes what an editor may leave: line feeds without a carriage return, an empty line
    // after the marker, and a last line with just two blanks. None of them may be taken for a
    // record that is cut short.
    makeFile("C:\\VASTO\\Settings.txt", "\"RM\"\n\n" + Record1.chopped(2) + "\n  \r\n");
    desktop.answer(forms::mb::No, WellText);
    restore();
    EXPECT_EQ(slot("Image1"), "C:\\VASTO\\ONE.VTI");
    EXPECT_EQ(slot("Short1"), "C:\\S1.lnk");
    EXPECT_EQ(app->slotCount, 1);
}

TEST_F(SettingsBackupTest, CancelOnTheFirstQuestionChangesNothing) {
    installedBefore();
    // The file is a good one, so if the settings stay as they are, that is due to the Cancel
    // alone.
    makeFile("C:\\VASTO\\Settings.txt", ThreeSlots);
    const QStringList before = storeRows();
    desktop.answer(forms::mb::Cancel, MakeSureText);
    restore();
    EXPECT_EQ(storeRows(), before);
    EXPECT_EQ(desktop.boxes().size(), 1u);
}

TEST_F(SettingsBackupTest, AMissingFileCanBeLookedForWithTheBrowser) {
    // The backup lies outside the install folder, which has no Settings.txt of its own, so the
    // restore has to ask.
    makeFile("C:\\BACKUP\\Settings.txt", ThreeSlots);
    const QString question = "There is no  Settings  file\r\nYou may look for it, if you wish?";

    // No: nothing more.
    desktop.answer(forms::mb::No, question);
    restore();
    EXPECT_EQ(desktop.boxes().back().style, 52);
    EXPECT_EQ(desktop.boxes().back().title, "Well");
    EXPECT_TRUE(desktop.modalForms().isEmpty());
    EXPECT_EQ(slot("Image1"), "Z");

    // Yes: the browser in target mode, first closed with Cancel, then on the file.
    desktop.answer(forms::mb::Yes, question);
    // The handler runs while the browser is open, inside the click that restore() makes. That is
    // the moment at which browseMode can be checked.
    desktop.onModal("frmBrowse", [this](forms::Form& f) {
        EXPECT_EQ(app->browseMode, 2);
        user.click(static_cast<installer::frmBrowse&>(f).SSCommand1);
    });
    restore();
    EXPECT_EQ(slot("Image1"), "Z");

    desktop.answer(forms::mb::Yes, question);
    browserChooses("C:\\BACKUP\\Settings.txt");
    desktop.answer(forms::mb::No, WellText);
    restore();
    EXPECT_EQ(slot("Image2"), "C:\\VASTO\\TWO.VTI");
    // The folder the backup was found in does not become the install folder.
    EXPECT_EQ(slot("Address"), "C:\\VASTO");
    EXPECT_TRUE(app->browsePath.isEmpty()) << "the caller empties the browser's answer";

    // A folder chosen in the browser is no file either: the question comes again.
    store.deleteSection(installer::SlotApp, installer::SlotSection);
    store.write(installer::SlotApp, installer::SlotSection, "Address", "C:\\NOWHERE");
    app->form1().StartUp();
    desktop.answer(forms::mb::Yes, question);
    browserChooses("C:\\BACKUP");
    // Choosing a folder leads back to the question, so a second answer is needed to end the round.
    desktop.answer(forms::mb::No, question);
    restore();
    EXPECT_EQ(slot("Image2"), "Z");
}

TEST_F(SettingsBackupTest, WithoutAnInstallFolderTheBrowserAsksAtOnce) {
    // With no folder to look in there is no path to report as missing, so the browser opens
    // without the question that the test above answers.
    store.deleteKey(installer::SlotApp, installer::SlotSection, "Address");
    makeFile("C:\\BACKUP\\Settings.txt", ThreeSlots);
    desktop.onModal("frmBrowse",
                    [this](forms::Form& f) { user.click(static_cast<installer::frmBrowse&>(f).SSCommand1); });
    restore();
    EXPECT_TRUE(desktop.boxes().empty());
    // Leaving the browser writes nothing, not even an Address.
    EXPECT_EQ(storeRows(), QStringList());

    browserChooses("C:\\BACKUP\\Settings.txt");
    desktop.answer(forms::mb::No, WellText);
    restore();
    EXPECT_EQ(slot("Image4"), "C:\\VASTO\\FOUR.VTI");
    EXPECT_EQ(slot("Address"), "C:\\VASTO");
}

TEST_F(SettingsBackupTest, AnInstallFolderAtADrivesRootHoldsTheFileDirectly) {
    // This folder already ends in a backslash, unlike C:\VASTO. Joining the file name must not add
    // a second one.
    setSlot("Address", "C:\\");
    setSlot("Image1", "C:\\VASTO\\ONE.VTI");
    // The writer refuses a slot that lacks a colour or a position, so these four are the least it
    // needs beside the picture. The title, target and shortcut may be absent.
    for (const char* k : {"IFC1", "IBC1", "X1", "Y1"})
        setSlot(k, "7");
    ASSERT_TRUE(installer::saveSettingsToDisk(*app));
    ASSERT_TRUE(data.files().fileExists("C:\\Settings.txt"));

    WriteLog log(data.settingsPath());
    desktop.answer(forms::mb::No, WellText);
    restore();
    EXPECT_EQ(log.writes().first(), "Address=C:\\");
    EXPECT_EQ(log.writes().last(), "Address=C:\\VASTO");
    EXPECT_EQ(slot("X1"), "7");
}

TEST_F(SettingsBackupTest, WithoutAnInstallFolderTheWriterAsksWhereToSave) {
    store.deleteKey(installer::SlotApp, installer::SlotSection, "Address");
    setSlot("Image1", "C:\\VASTO\\ONE.VTI");
    for (const char* k : {"IFC1", "IBC1", "X1", "Y1"})
        setSlot(k, "7");

    desktop.onModal("frmBrowse", [this](forms::Form& f) {
        // The browser is opened in mode 3 to choose where to save, and in mode 2 to look for a
        // file to read.
        EXPECT_EQ(app->browseMode, 3);
        user.click(static_cast<installer::frmBrowse&>(f).SSCommand1);
    });
    EXPECT_FALSE(installer::saveSettingsToDisk(*app));
    EXPECT_FALSE(data.files().fileExists("C:\\VASTO\\Settings.txt"));

    // The empty file is there to make the folder, since the writer does not create one. The name
    // chosen next, mine.txt, must be used as it is and not be replaced by Settings.txt.
    makeFile("C:\\BACKUP\\keep", "");
    browserChooses("C:\\BACKUP\\mine.txt");
    ASSERT_TRUE(installer::saveSettingsToDisk(*app));
    EXPECT_TRUE(
        data.files().readAll("C:\\BACKUP\\mine.txt").startsWith("\"RM\"\r\n\"1\",\"C:\\VASTO\\ONE.VTI\""));
    EXPECT_TRUE(app->browsePath.isEmpty());
}

// One setting spoiled in otherwise good slots. The text leaves out the closing "Nothing was
// saved.", which the test adds for every row.
struct WriterFault {
    const char* name;
    const char* key;
    QString value; // empty: the key is absent
    QString text;
};

void PrintTo(const WriterFault& f, std::ostream* os) {
    *os << f.name;
}

class WriterFaults : public SettingsBackupTest, public ::testing::WithParamInterface<WriterFault> {};

TEST_P(WriterFaults, AreToldAndLeaveTheEarlierFileWhole) {
    const WriterFault& f = GetParam();
    // Both slots are made complete first, so the one setting changed below is the sole fault. With
    // a fault in slot 2, slot 1 has already passed, which is when a writer that wrote as it went
    // would have spoiled the earlier file.
    for (int n : {1, 2}) {
        setSlot(QString("Image%1").arg(n), "C:\\VASTO\\ONE.VTI");
        setSlot(QString("Tit%1").arg(n), "Title");
        for (const char* k : {"IFC", "IBC", "X", "Y"})
            setSlot(k + QString::number(n), "10");
    }
    // An empty value deletes the key, so a row cannot stand for a key that is present but empty.
    if (f.value.isEmpty())
        store.deleteKey(installer::SlotApp, installer::SlotSection, f.key);
    else
        setSlot(f.key, f.value);
    makeFile("C:\\VASTO\\Settings.txt", ThreeSlots);

    desktop.answer(forms::mb::Ok, f.text + "\r\nNothing was saved.");
    EXPECT_FALSE(installer::saveSettingsToDisk(*app));
    ASSERT_EQ(desktop.boxes().size(), 1u);
    EXPECT_EQ(desktop.boxes()[0].style, 48);
    EXPECT_EQ(desktop.boxes()[0].title, "Settings not saved");
    EXPECT_EQ(data.files().readAll("C:\\VASTO\\Settings.txt"), ThreeSlots);
}

// 4294967296 is 2 to the power of 32, too large for 32 bits with or without a sign. The long path
// has 3 + 258 = 261 characters, one too many. Of the two characters outside Windows-1252, the
// message names the first.
INSTANTIATE_TEST_SUITE_P(
    , WriterFaults,
    ::testing::Values(WriterFault{"colour_missing", "IFC2", "", "VASTO-TILE number 2 has no setting IFC2."},
                      WriterFault{"position_missing", "Y1", "", "VASTO-TILE number 1 has no setting Y1."},
                      WriterFault{"position_not_a_number", "X2", "12 px",
                                  "The setting X2 of VASTO-TILE number 2 is not a whole number: 12 px"},
                      WriterFault{
                          "colour_beyond_32_bits", "IBC1", "4294967296",
                          "The setting IBC1 of VASTO-TILE number 1 is too large a number: 4294967296"},
                      WriterFault{"quotation_mark", "Tit2", "say \"hi\"",
                                  "The setting Tit2 of VASTO-TILE number 2 cannot be saved in the file:\r\n"
                                  "A text field cannot hold a quotation mark."},
                      WriterFault{"control_character", "Tit1", "Two\nlines",
                                  "The setting Tit1 of VASTO-TILE number 1 cannot be saved in the file:\r\n"
                                  "It holds a control character."},
                      WriterFault{"path_longer_than_260", "Image2", "C:\\" + QString(258, 'a'),
                                  "The setting Image2 of VASTO-TILE number 2 cannot be saved in the file:\r\n"
                                  "It is longer than 260 characters."},
                      WriterFault{"outside_windows_1252", "Oper1", "C:\\\u4e2d\u6587.txt",
                                  "The setting Oper1 of VASTO-TILE number 1 cannot be saved in the file:\r\n"
                                  "The character U+4E2D cannot be written in Windows-1252."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsBackupTest, AWriteThatFailsIsTold) {
    // The settings themselves are good and the folder does not exist, so the failure comes from
    // the write and not from the checks before it.
    setSlot("Address", "C:\\NOWHERE");
    setSlot("Image1", "C:\\VASTO\\ONE.VTI");
    for (const char* k : {"IFC1", "IBC1", "X1", "Y1"})
        setSlot(k, "7");
    desktop.answer(forms::mb::Ok,
                   "C:\\NOWHERE\\Settings.txt could not be written: Path not found\r\nNothing was saved.");
    EXPECT_FALSE(installer::saveSettingsToDisk(*app));
    EXPECT_EQ(desktop.boxes().size(), 1u);
    // The writer must not create the missing folder on its own.
    EXPECT_FALSE(data.files().folderExists("C:\\NOWHERE"));
}

} // namespace
} // namespace programs_test
