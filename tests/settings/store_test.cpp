/*
 * Exercises the settings store through its public calls, using a real database file in a temporary
 * folder. Tests on the fixture start with an open, empty store; they write, delete or apply a
 * batch, then read back with "Z" as the default, so "Z" stands for an absent key and is never used
 * as a stored value. Where reading through the store cannot tell enough, helpers open the same
 * file directly with SQLite or handle its raw bytes. The StoreFile tests skip the fixture because
 * the opening of the store is itself what they check.
 */
#include "platform/core/error.h"
#include "platform/settings/store.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

using platform::PlatformError;
using platform::settings::Store;

namespace {

// The order of the members matters: the path is built from the folder and the store is opened on
// the path. They are destroyed in reverse, so the store is closed before the temporary folder is
// removed.
class StoreTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString file = dir.filePath("settings.db");
    std::unique_ptr<Store> store = std::make_unique<Store>(file);

    void reopen() {
        // The old store must be gone first. The assignment alone would construct the new store
        // while the old one was still open, and the file would never have been closed in between.
        store.reset();
        store = std::make_unique<Store>(file);
    }

    // The names as they lie in the file, for the case-keeping checks.
    std::vector<std::array<QString, 3>> storedNames() {
        // Goes round the store on purpose: its reads ignore case, so they cannot show which
        // spelling was kept. The read-only flag also keeps SQLite from creating the file if it is
        // missing, which would hide a wrong path.
        sqlite3* db = nullptr;
        EXPECT_EQ(sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READONLY, nullptr),
                  SQLITE_OK);
        sqlite3_stmt* stmt = nullptr;
        EXPECT_EQ(
            sqlite3_prepare_v2(db, "SELECT app, section, key FROM entry ORDER BY key", -1, &stmt, nullptr),
            SQLITE_OK);
        std::vector<std::array<QString, 3>> rows;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            // The text pointer belongs to the statement and lasts only until the next step, so
            // each column is copied into a QString here.
            std::array<QString, 3> row;
            for (int c = 0; c < 3; ++c)
                row[c] = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, c)));
            rows.push_back(row);
        }
        sqlite3_finalize(stmt);
        sqlite3_close(db);
        return rows;
    }
};

struct Address {
    const char* app;
    const char* section;
    const char* key;
};

// One write and one read under a possibly different spelling; same tells whether the read must
// find the written value or fall back to the default.
struct CaseRow {
    Address written;
    Address readBack;
    bool same;
};

TEST_F(StoreTest, NamesAreComparedWithoutRegardToCase) {
    const CaseRow rows[] = {
        {{"Vasto", "Vasto.ini", "TiT1"}, {"vasto", "vasto.ini", "Tit1"}, true},
        {{"Vasto", "Vasto.ini", "TiT1"}, {"VASTO", "VASTO.INI", "tit1"}, true},
        {{"vasto", "vasto.ini", "address"}, {"Vasto", "Vasto.ini", "Address"}, true},
        {{"Vasto", "Vasto.ini", "x1"}, {"Vasto", "Vasto.ini", "X1"}, true},
        {{"Vasto", "Vasto.ini", "\xC3\x84pfel"},
         {"Vasto", "Vasto.ini", "\xC3\xA4PFEL"},
         true}, // Äpfel / äPFEL
        // Names that differ in more than case stay apart.
        {{"Vasto", "Vasto.ini", "Image1"}, {"Vasto", "Vasto.ini", "Image2"}, false},
        {{"Vasto", "Vasto.ini", "Address"}, {"Vasto", "DEMOVasto.ini", "Address"}, false},
        {{"Vasto", "Vasto.ini", "Tit1"}, {"Picsmth.INI", "Vasto.ini", "Tit1"}, false},
        {{"Vasto", "Vasto.ini", "Tit1"}, {"Vasto", "Vasto.ini", "Tit1 "}, false},
    };
    for (const CaseRow& row : rows) {
        SCOPED_TRACE(u"%1/%2/%3 read as %4/%5/%6"_s
                         .arg(row.written.app, row.written.section, row.written.key, row.readBack.app,
                              row.readBack.section, row.readBack.key)
                         .toStdString());
        // Each row needs an empty start. Row two would otherwise pass on the value row one left
        // under the same name, even if its own write had failed. Application names ignore case
        // too, so this also clears what was written as "vasto".
        store->deleteApplication("Vasto");
        store->deleteApplication("Picsmth.INI");
        store->write(row.written.app, row.written.section, row.written.key, "written");
        EXPECT_EQ(store->read(row.readBack.app, row.readBack.section, row.readBack.key, "Z"),
                  row.same ? "written" : "Z");
    }
}

// Tit3 replaces the value of tit3, and deleting by either spelling removes that one value. Image3
// is there to show that the deletion goes no further than its key.
TEST_F(StoreTest, AnotherCaseOfANameReplacesTheSameValue) {
    store->write("Vasto", "Vasto.ini", "tit3", "from Support");
    store->write("vasto", "Vasto.ini", "Tit3", "from sizing");
    EXPECT_EQ(store->read("Vasto", "vasto.ini", "TIT3", "Z"), "from sizing");

    store->write("Vasto", "Vasto.ini", "Image3", "C:\\VASTO\\A.VTI");
    store->deleteKey("Vasto", "Vasto.ini", "tit3");
    EXPECT_EQ(store->read("Vasto", "Vasto.ini", "Tit3", "Z"), "Z");
    EXPECT_EQ(store->read("Vasto", "Vasto.ini", "image3", "Z"), "C:\\VASTO\\A.VTI");
}

// The kept spelling holds for application and section across keys as well: x1 is written under
// VASTO and VASTO.INI, yet its row must show Vasto and Vasto.ini, as the first write spelled them.
// Only the spelling stays; the value is the newer "b".
TEST_F(StoreTest, NamesKeepTheCaseOfTheirFirstWrite) {
    store->write("Vasto", "Vasto.ini", "TiT1", "a");
    store->write("vasto", "vasto.ini", "tit1", "b");
    store->write("VASTO", "VASTO.INI", "x1", "1500");
    const auto rows = storedNames();
    // Stops the test here on a wrong count, since the lines below index both rows. Ordering by key
    // puts TiT1 before x1.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], (std::array<QString, 3>{"Vasto", "Vasto.ini", "TiT1"}));
    EXPECT_EQ(rows[1], (std::array<QString, 3>{"Vasto", "Vasto.ini", "x1"}));
    EXPECT_EQ(store->read("Vasto", "Vasto.ini", "TiT1", "Z"), "b");
}

// The default is handed back as given, including an empty one, so a caller can only tell absent
// from stored by choosing a default that is not a possible value.
TEST_F(StoreTest, AbsentKeysGiveTheDefaultAndStoredTextComesBackExactly) {
    EXPECT_EQ(store->read("Vasto", "Vasto.ini", "Image1", "Z"), "Z");
    EXPECT_EQ(store->read("Vasto", "Vasto.ini", "Image1", "0"), "0");
    EXPECT_EQ(store->read("Nobody", "Nothing", "None", ""), "");

    // An empty value is a value, not an absent key; quotes and SQL stay plain text.
    const QString values[] = {"",
                              "16777215",
                              "it's \"quoted\"",
                              "'); DELETE FROM entry; --",
                              "C:\\Mes Documents\\\xC3\xA9t\xC3\xA9.txt",
                              "line 1\r\nline 2"};
    for (const QString& value : values) {
        store->write("Vasto", "Vasto.ini", "Oper1", value);
        EXPECT_EQ(store->read("Vasto", "Vasto.ini", "Oper1", "Z"), value);
    }
    // Oper2 is the witness: values[3] is the text with DELETE in it, and if it ever ran as SQL,
    // this neighbouring key would vanish with the rest of the table.
    store->write("Vasto", "Vasto.ini", "Oper2", "kept");
    store->write("Vasto", "Vasto.ini", "Oper1", values[3]);
    EXPECT_EQ(store->read("Vasto", "Vasto.ini", "Oper2", "Z"), "kept");
}

// Each read sees another program's writes made since the one before, whether that one found its key
// or not.
TEST_F(StoreTest, EachReadSeesTheStoreAsItIsNow) {
    // A second store on the same file plays the other program. Y1 is read and missed in each
    // round, so that a remembered miss would show up once the other store writes it at the end.
    Store other(file);
    for (const char* value : {"1500", "3000", "4500"}) {
        other.write("Vasto", "Vasto.ini", "X1", value);
        EXPECT_EQ(store->read("Vasto", "Vasto.ini", "X1", "Z"), value);
        EXPECT_EQ(store->read("Vasto", "Vasto.ini", "Y1", "Z"), "Z");
    }
    other.deleteKey("Vasto", "Vasto.ini", "X1");
    EXPECT_EQ(store->read("Vasto", "Vasto.ini", "X1", "Z"), "Z");
    other.write("Vasto", "Vasto.ini", "Y1", "1500");
    EXPECT_EQ(store->read("Vasto", "Vasto.ini", "Y1", "Z"), "1500");
}

// Two writes before closing make sure that the later value is the one kept, and reading in lower
// case shows that names still match without regard to case after reopening.
TEST_F(StoreTest, ValuesSurviveReopening) {
    store->write("Vasto", "Vasto.ini", "X1", "1500");
    store->write("Vasto", "Vasto.ini", "X1", "3000");
    reopen();
    EXPECT_EQ(store->read("vasto", "vasto.ini", "x1", "Z"), "3000");
}

TEST_F(StoreTest, DeletesRemoveExactlyWhatTheyName) {
    // Writes back all five keys before each deletion, so that every expected list can be worked
    // out from the full set and not from what the previous step left.
    auto fill = [this] {
        store->write("Vasto", "Vasto.ini", "X1", "1");
        store->write("Vasto", "Vasto.ini", "X2", "2");
        store->write("Vasto", "Vasto.ini", "Address", "C:\\VASTO");
        store->write("Vasto", "DEMOVasto.ini", "image", "C:\\VASTO\\DEMO.VTI");
        store->write("Picsmth.INI", "Vasto.ini", "X1", "other");
    };
    // Lists the keys still found, in the fixed order of the table below and not in the order of
    // the file, so the results can be compared with plain lists.
    auto present = [this] {
        QStringList keys;
        for (const auto& [app, section, key] : std::vector<Address>{{"Vasto", "Vasto.ini", "X1"},
                                                                    {"Vasto", "Vasto.ini", "X2"},
                                                                    {"Vasto", "Vasto.ini", "Address"},
                                                                    {"Vasto", "DEMOVasto.ini", "image"},
                                                                    {"Picsmth.INI", "Vasto.ini", "X1"}})
            if (store->read(app, section, key, "Z") != "Z") keys << u"%1/%2/%3"_s.arg(app, section, key);
        return keys;
    };

    fill();
    // Picsmth.INI also has an X1 in a section named Vasto.ini. It must survive all three
    // deletions, which shows that the application is part of the match.
    store->deleteKey("VASTO", "vasto.INI", "x1");
    EXPECT_EQ(present(), (QStringList{"Vasto/Vasto.ini/X2", "Vasto/Vasto.ini/Address",
                                      "Vasto/DEMOVasto.ini/image", "Picsmth.INI/Vasto.ini/X1"}));

    fill();
    store->deleteSection("vasto", "VASTO.ini");
    EXPECT_EQ(present(), (QStringList{"Vasto/DEMOVasto.ini/image", "Picsmth.INI/Vasto.ini/X1"}));

    fill();
    store->deleteApplication("VASTO");
    EXPECT_EQ(present(), (QStringList{"Picsmth.INI/Vasto.ini/X1"}));

    // Deleting what is not there is no error and changes nothing.
    store->deleteKey("Vasto", "Vasto.ini", "NoSuchKey");
    store->deleteSection("Vasto", "NoSuchSection");
    store->deleteApplication("NoSuchApp");
    EXPECT_EQ(present(), (QStringList{"Picsmth.INI/Vasto.ini/X1"}));
}

// Follows a caller that rebuilds a section: read what is to be kept, delete, write it back. The
// address has to be read before the deletion; X1, which was not saved, must not come back.
TEST_F(StoreTest, ASectionWrittenAfterItsDeleteStartsEmpty) {
    store->write("Vasto", "Vasto.ini", "X1", "1");
    store->write("Vasto", "Vasto.ini", "Address", "C:\\VASTO");
    const QString address = store->read("Vasto", "Vasto.ini", "Address", "Z");
    store->deleteSection("Vasto", "Vasto.ini");
    store->write("Vasto", "Vasto.ini", "Address", address);
    EXPECT_EQ(store->read("Vasto", "Vasto.ini", "X1", "Z"), "Z");
    EXPECT_EQ(store->read("Vasto", "Vasto.ini", "Address", "Z"), "C:\\VASTO");
}

// A database trigger that refuses one key stands for any failure in the middle of a batch.
void refuseKey(const QString& file, const char* key) {
    // The trigger is stored in the database file, so it also acts on the store that already has
    // the file open. ASSERT_EQ leaves only this helper, not the test that calls it.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(file).constData(), &db), SQLITE_OK);
    // The key is pasted into the SQL as it is, so it must not contain a single quote. RAISE(ABORT)
    // undoes only the refused statement and leaves the transaction open; the earlier changes of a
    // batch disappear only if the store rolls them back.
    const QByteArray sql = QByteArray("CREATE TRIGGER refuse BEFORE INSERT ON entry WHEN NEW.key = '") + key +
                           "' BEGIN SELECT RAISE(ABORT, 'refused'); END";
    EXPECT_EQ(sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

TEST_F(StoreTest, ABatchMakesItsChangesInOrder) {
    store->write("Vasto", "Vasto.ini", "X1", "1");
    store->write("Vasto", "DEMOVasto.ini", "image", "C:\\DEMO.VTI");
    store->write("Picsmth.INI", "Folders", "Last", "C:\\ICONS");

    // The result depends on the order: with the application's deletion run last, Address and
    // Image2 would be gone; with it left out, X1 would still read "1". The two spellings of
    // Address are one key, so "C:\\VASTO" must win over "C:\\OLD".
    platform::settings::Batch batch;
    batch.deleteApplication("vasto");
    batch.write("Vasto", "Vasto.ini", "Address", "C:\\OLD");
    batch.write("Vasto", "Vasto.ini", "Image2", "C:\\TWO.VTI");
    batch.deleteSection("Picsmth.ini", "folders");
    batch.write("Vasto", "Vasto.ini", "address", "C:\\VASTO"); // a later write replaces an earlier one
    store->apply(batch);

    EXPECT_EQ(store->read("Vasto", "Vasto.ini", "X1", "Z"), "Z");
    EXPECT_EQ(store->read("Vasto", "DEMOVasto.ini", "image", "Z"), "Z");
    EXPECT_EQ(store->read("Vasto", "Vasto.ini", "Image2", "Z"), "C:\\TWO.VTI");
    EXPECT_EQ(store->read("Vasto", "Vasto.ini", "Address", "Z"), "C:\\VASTO");
    EXPECT_EQ(store->read("Picsmth.INI", "Folders", "Last", "Z"), "Z");

    store->apply(platform::settings::Batch()); // an empty batch changes nothing
    EXPECT_EQ(store->read("Vasto", "Vasto.ini", "Image2", "Z"), "C:\\TWO.VTI");
}

TEST_F(StoreTest, ABatchThatFailsHalfWayChangesNothing) {
    store->write("Vasto", "Vasto.ini", "X1", "1");
    store->write("Vasto", "Vasto.ini", "Address", "C:\\VASTO");
    store->write("Vasto", "DEMOVasto.ini", "image", "C:\\DEMO.VTI");
    refuseKey(file, "Refused");

    // The fourth change fails, after a deletion and two writes have been made. X1 and the
    // DEMOVasto.ini image show that the deletion was undone, Image1 that a new write was. Address
    // is rewritten with its old value, so it alone would prove nothing.
    platform::settings::Batch batch;
    batch.deleteApplication("Vasto");
    batch.write("Vasto", "Vasto.ini", "Address", "C:\\VASTO");
    batch.write("Vasto", "Vasto.ini", "Image1", "C:\\ONE.VTI");
    batch.write("Vasto", "Vasto.ini", "Refused", "x");
    batch.write("Vasto", "Vasto.ini", "Image2", "C:\\TWO.VTI");
    try {
        store->apply(batch);
        ADD_FAILURE() << "the refused write went through";
    } catch (const PlatformError& error) {
        EXPECT_EQ(error.number(), 75);
        EXPECT_TRUE(error.text().contains(file)) << error.text().toStdString();
    }

    // This program and any other see the store as it was.
    Store other(file);
    // The open store could still see its own unfinished changes, while the newly opened one sees
    // only what was committed; both must agree on the old values.
    for (const Store* s : {store.get(), &other}) {
        EXPECT_EQ(s->read("Vasto", "Vasto.ini", "X1", "Z"), "1");
        EXPECT_EQ(s->read("Vasto", "Vasto.ini", "Address", "Z"), "C:\\VASTO");
        EXPECT_EQ(s->read("Vasto", "DEMOVasto.ini", "image", "Z"), "C:\\DEMO.VTI");
        EXPECT_EQ(s->read("Vasto", "Vasto.ini", "Image1", "Z"), "Z");
    }
    // And the store goes on working.
    store->write("Vasto", "Vasto.ini", "Image1", "C:\\ONE.VTI");
    // The trigger is still in the file but refuses only the key "Refused", so this write must
    // succeed; a transaction left open by the failed batch would get in its way.
    EXPECT_EQ(store->read("Vasto", "Vasto.ini", "Image1", "Z"), "C:\\ONE.VTI");
}

// Uses EXPECT_TRUE because ASSERT_TRUE cannot be used in a function that returns a value. If
// opening fails, the test is marked as failed and the result is empty.
QByteArray readAll(const QString& path) {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

// Truncating matters when contents follow one another in the same file: the 15 bytes of the cut
// header replace 6000 bytes of text, whose tail would otherwise remain. The file is closed on
// return, so the bytes are written out before a store opens it.
void writeAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

void expectRefusedAndUntouched(const QString& file) {
    const QByteArray before = readAll(file);
    try {
        // The constructor itself has to throw. Damage noticed only at a later read or write would
        // count as a failure here.
        Store store(file);
        ADD_FAILURE() << "a damaged settings file was opened";
    } catch (const PlatformError& error) {
        EXPECT_EQ(error.number(), 75);
        EXPECT_TRUE(error.text().contains(file)) << error.text().toStdString();
    }
    // Compared after the failed store is gone, so anything written while giving up is caught too.
    // The companion names checked next are those SQLite gives its log, shared memory and rollback
    // journal.
    EXPECT_EQ(readAll(file), before);
    for (const char* companion : {"-wal", "-shm", "-journal"})
        EXPECT_FALSE(QFile::exists(file + companion)) << companion;
}

TEST(StoreFile, GarbageIsAClearErrorAndStaysAsItWas) {
    QTemporaryDir dir;
    // SQLite by itself accepts a zero-length file as a new database, so the refusal of the first
    // entry has to come from the store.
    const QByteArray garbage[] = {
        QByteArray(), // a store is never empty once made
        QByteArray("this is not a database at all\n").repeated(200),
        QByteArray("SQLite format 3"), // a header cut short
        QByteArray(4096, '\xff'),
    };
    for (const QByteArray& bytes : garbage) {
        const QString file = dir.filePath("settings.db");
        writeAll(file, bytes);
        expectRefusedAndUntouched(file);
    }
}

TEST(StoreFile, ADamagedDatabaseIsAClearErrorAndStaysAsItWas) {
    QTemporaryDir dir;
    const QString file = dir.filePath("settings.db");
    {
        // The block closes the store before its bytes are read and overwritten. The 400 values of
        // 40 characters come to 16000 bytes, enough to pass the size check of 12288 below and to
        // spread the damage over several pages.
        Store store(file);
        for (int i = 0; i < 400; ++i)
            store.write("Vasto", "Vasto.ini", u"Key%1"_s.arg(i), QString(40, QChar('a' + i % 26)));
    }
    QByteArray bytes = readAll(file);
    ASSERT_GT(bytes.size(), 3 * 4096);
    // Scribble over the pages after the first: the header still says SQLite.
    for (qsizetype i = 4096 + 16; i < bytes.size(); i += 7)
        bytes[i] = char(i * 31);
    writeAll(file, bytes);
    expectRefusedAndUntouched(file);
}

// SQLite creates a missing file but not a missing folder, so opening must fail, and the message
// must still name the full path that was asked for.
TEST(StoreFile, AFileThatCannotBeMadeIsAClearError) {
    QTemporaryDir dir;
    const QString file = dir.filePath("no such folder/settings.db");
    try {
        Store store(file);
        ADD_FAILURE() << "opened a file in a missing folder";
    } catch (const PlatformError& error) {
        EXPECT_EQ(error.number(), 75);
        EXPECT_TRUE(error.text().contains(file)) << error.text().toStdString();
    }
}

} // namespace
