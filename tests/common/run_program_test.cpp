// Starting a program on its data folder and settings store, and the message when it cannot start.

#include "common/run_program.h"

#include "platform/files/files.h"
#include "platform/forms/desktop.h"
#include "platform/settings/store.h"
#include "tests/harness/scripted_desktop.h"
#include "tests/harness/unprivileged_user.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <ostream>

using namespace Qt::StringLiterals;

// Test messages show texts as text.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace {

namespace forms = platform::forms;

// ASSERT_EQ returns only from this function, so after a failed chmod the failure is recorded but
// the calling test goes on.
void setMode(const QString& path, mode_t mode) {
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0) << path.toStdString();
}

// GoogleTest makes a new fixture for each test, so every test starts on its own temporary folder.
// Within a test the folder and its settings store stay from one run to the next.
class RunProgramTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { harness::ensureQtApplication(); }

    // Runs the program named so on the data folder, the user answering a box that comes; the
    // program itself only notes that it ran.
    int run(const QString& name, bool boxExpected = false) {
        // A new desktop for each run, so that boxes holds what this run showed and nothing from an
        // earlier one.
        harness::ScriptedDesktop desktop(name);
        if (boxExpected) desktop.answer(forms::mb::Ok);
        // Reset here because a test calls run several times, and an old true would hide a program
        // that was not started.
        ran = false;
        const int code = common::runProgram(
            desktop, data, [&](platform::files::Files& files, platform::settings::Store& store) {
                ran = true;
                EXPECT_EQ(files.dataFolder(), data);
                EXPECT_EQ(store.databaseFile(), settings);
                store.write("Vasto", "Vasto.ini", "Address", "C:\\VASTO");
                // 7 differs from the 1 of a failed start, so the code shows whose result came
                // back.
                return 7;
            });
        boxes = desktop.boxes();
        return code;
    }

    // Members are initialised in the order they are declared: data is built from dir and settings
    // from data, so this order must stay.
    QTemporaryDir dir;
    QString data = dir.filePath(u"vasto-tile"_s);
    QString settings = data + u"/settings.db"_s;
    bool ran = false;
    std::vector<harness::MsgBoxRecord> boxes;
};

TEST_F(RunProgramTest, AUsableDataFolderRunsTheProgram) {
    EXPECT_EQ(run(u"VastoInstall"_s), 7); // a new data folder is made
    EXPECT_TRUE(ran);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(run(u"Support"_s), 7);
    EXPECT_TRUE(ran);
    // A store opened afresh finds the value, so it was kept in the file. The names are given in
    // another case than they were written, and "Z" would come back if nothing matched.
    EXPECT_EQ(platform::settings::Store(settings).read("vasto", "vasto.ini", "address", "Z"), "C:\\VASTO");
}

TEST_F(RunProgramTest, AStoreThatCannotBeUsedIsShownBeforeAnyWindow) {
    // Root passes over permission bits, so the read-only cases below would not fail for it.
    harness::UnprivilegedUser user(dir.path());
    if (!user.active())
        GTEST_SKIP() << "no user without root rights who can work in " << dir.path().toStdString();
    const QString denied = QString::fromLocal8Bit(std::strerror(EACCES));
    struct Case {
        const char* program;
        std::function<void()> prepare; // on a data folder where the program ran once
        QString reason;
        std::function<void()> undo;
    };
    const Case cases[] = {
        {"VastoInstall", [&] { setMode(settings, 0444); },
         u"The settings file %1 cannot be written: the file is read-only (%2)"_s.arg(settings, denied),
         [&] { setMode(settings, 0644); }},
        {"Picsmith", [&] { setMode(data, 0555); },
         u"The settings file %1 cannot be written: its folder %2 is read-only (%3)"_s.arg(settings, data,
                                                                                          denied),
         [&] { setMode(data, 0755); }},
        {"Support",
         [&] {
             // 100 lines of 15 bytes replace the database with 1500 bytes of plain text.
             QFile file(settings);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
             file.write(QByteArray("not a database\n").repeated(100));
         },
         u"The settings file %1 is damaged or is not a database"_s.arg(settings),
         [&] { QFile::remove(settings); }},
        {"VastoInstall",
         [&] {
             // The data folder goes first: once its parent is read-only, nothing in it can be
             // removed or made.
             ASSERT_TRUE(QDir(data).removeRecursively());
             setMode(dir.path(), 0555);
         },
         u"Cannot make the data folder %1: %2"_s.arg(data, denied), [&] { setMode(dir.path(), 0700); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        // A good run first puts back the data folder and the settings file, which the undo of an
        // earlier case may have left missing.
        ASSERT_EQ(run(u"VastoInstall"_s), 7);
        c.prepare();
        EXPECT_EQ(run(QString::fromLatin1(c.program), true), 1);
        EXPECT_FALSE(ran) << "the program ran on a store it cannot use";
        // Fatal, because boxes[0] is read next.
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, QString::fromLatin1(c.program) + u" cannot start:\r\n"_s + c.reason);
        EXPECT_EQ(boxes[0].style, forms::mb::Critical);
        c.undo();
    }
}

} // namespace
