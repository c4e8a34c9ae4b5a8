// A program's first start: what it prepares in the data folder from the suite's files, what a later
// start repairs, and the folder it starts in.

#include "common/first_start.h"
#include "common/run_program.h"
#include "common/suite_files.h"

#include "platform/files/files.h"
#include "platform/forms/desktop.h"
#include "platform/settings/store.h"
#include "tests/harness/scripted_desktop.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <ostream>

using namespace Qt::StringLiterals;

// GoogleTest finds this through the namespace of its argument. QString is in the global one, so
// the function has to stand outside the unnamed namespace below.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace {

// A failed ASSERT leaves this helper alone, not the test that called it. The QFile closes itself
// on return, which writes out the bytes before a caller looks at the file.
void writeFile(const QString& path, const QByteArray& bytes) {
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

void makeProgram(const QString& path) {
    writeFile(path, "#!/bin/sh\n");
    QFile f(path);
    // Adds the owner's execute bit to the permissions the file already has.
    ASSERT_TRUE(f.setPermissions(f.permissions() | QFile::ExeOwner));
}

// An installed suite under PREFIX (bin/ and share/vasto-tile), and a data folder beside it.
class FirstStartTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(root.isValid());
        install(prefix);
    }

    // Takes the place as a parameter so that a test can install the suite a second time somewhere
    // else, as the upgrade test does.
    void install(const QString& at) {
        for (const char* program : {"vasto-tile", "vasto-support", "vasto-startup"})
            makeProgram(at + "/bin/" + program);
        writeFile(at + "/share/vasto-tile/vasto.hlp", "<h1>help</h1>");
        writeFile(at + "/share/vasto-tile/Picsmith.hlp", "<h1>help</h1>");
        writeFile(at + "/share/vasto-tile/samples/sunset.bmp", "BM sunset");
        writeFile(at + "/share/vasto-tile/samples/house.jpg", "house");
    }

    // The host folder behind C:\VASTO: drive C is the folder drive_c in the data folder.
    QString installFolder() const { return data + "/drive_c/VASTO"; }
    // The target is an empty string when the name is no symbolic link, so a comparison with a path
    // fails for a plain copy or a missing file too.
    QString linkIn(const QString& name) const {
        return QFileInfo(installFolder() + "/" + name).symLinkTarget();
    }

    // Has to be declared before prefix and data, whose initialisers ask it for their paths.
    QTemporaryDir root;
    QString prefix = root.filePath("usr");
    QString data = root.filePath("data/vasto-tile");
};

TEST_F(FirstStartTest, TheFirstStartMakesTheInstallFolderFromTheInstalledSuite) {
    // Given the folder of the programs, the suite finds its share folder beside it: PREFIX/bin
    // leads to PREFIX/share/vasto-tile.
    const common::SuiteFiles suite = common::SuiteFiles::installedIn(prefix + "/bin");
    EXPECT_EQ(suite.shareFolder, prefix + "/share/vasto-tile");
    EXPECT_EQ(suite.startupRunner, prefix + "/bin/vasto-startup");

    platform::files::Files files(data);
    // The returned list names what could not be made; an empty one means full success.
    EXPECT_EQ(common::prepareInstallFolder(files, suite), QStringList());
    // The four slot programs are four links to one and the same tile program.
    for (const char* name : {"Vasto1.exe", "Vasto2.exe", "Vasto3.exe", "Vasto4.exe"})
        EXPECT_EQ(linkIn(name), prefix + "/bin/vasto-tile") << name;
    EXPECT_EQ(linkIn("Support.exe"), prefix + "/bin/vasto-support");
    EXPECT_EQ(linkIn("vasto.hlp"), prefix + "/share/vasto-tile/vasto.hlp");
    EXPECT_EQ(linkIn("Picsmith.hlp"), prefix + "/share/vasto-tile/Picsmith.hlp");
    EXPECT_EQ(QDir(installFolder() + "/Pictures").entryList(QDir::Files),
              QStringList({"house.jpg", "sunset.bmp"}));
    // The file was installed as sunset.bmp; asking in capitals shows that names on drive C are
    // matched without regard to case.
    EXPECT_TRUE(files.fileExists("C:\\VASTO\\Pictures\\SUNSET.BMP"));
    EXPECT_EQ(files.readAll("C:\\VASTO\\Pictures\\sunset.bmp"), "BM sunset") << "a copy, not a link";
}

TEST_F(FirstStartTest, ALaterStartRepairsWhatPointsNowhereAndKeepsTheRest) {
    platform::files::Files files(data);
    ASSERT_EQ(common::prepareInstallFolder(files, common::SuiteFiles::installedIn(prefix + "/bin")),
              QStringList());
    // The user's own choices since: another program as Vasto2.exe, a file of their own as Support.exe,
    // a sample picture removed.
    ASSERT_TRUE(QFile::remove(installFolder() + "/Vasto2.exe"));
    // The target lies outside the suite but exists, so the link is not a broken one and has to
    // survive the next preparation.
    ASSERT_TRUE(QFile::link("/bin/true", installFolder() + "/Vasto2.exe"));
    ASSERT_TRUE(QFile::remove(installFolder() + "/Support.exe"));
    writeFile(installFolder() + "/Support.exe", "mine");
    ASSERT_TRUE(QFile::remove(installFolder() + "/Pictures/house.jpg"));

    // An upgrade moves the programs: every link to the old place points nowhere.
    ASSERT_TRUE(QDir().rename(prefix, root.filePath("old")));
    // With the old programs gone for good, a repaired link can lead to nothing but the new place.
    ASSERT_TRUE(QDir(root.filePath("old")).removeRecursively());
    const QString moved = root.filePath("opt/vasto");
    install(moved);
    EXPECT_EQ(common::prepareInstallFolder(files, common::SuiteFiles::installedIn(moved + "/bin")),
              QStringList());
    // Vasto2.exe is left out of this list because the user's link still works; it is checked on
    // its own below.
    for (const char* name : {"Vasto1.exe", "Vasto3.exe", "Vasto4.exe"})
        EXPECT_EQ(linkIn(name), moved + "/bin/vasto-tile") << name;
    EXPECT_EQ(linkIn("vasto.hlp"), moved + "/share/vasto-tile/vasto.hlp");
    EXPECT_EQ(linkIn("Vasto2.exe"), "/bin/true");
    EXPECT_EQ(files.readAll("C:\\VASTO\\Support.exe"), "mine");
    // The removed house.jpg stays away although the new suite brings one: a later start does not
    // fill up the Pictures folder again.
    EXPECT_EQ(QDir(installFolder() + "/Pictures").entryList(QDir::Files), QStringList({"sunset.bmp"}));
}

TEST_F(FirstStartTest, WhatCannotBeMadeIsNamed) {
    platform::files::Files files(data);
    // A file where the install folder should be: nothing can go into it.
    writeFile(data + "/drive_c/VASTO", "not a folder");
    const QStringList noFolder =
        common::prepareInstallFolder(files, common::SuiteFiles::installedIn(prefix + "/bin"));
    // One message for the folder itself, not one for each link and picture that would have gone
    // into it.
    ASSERT_EQ(noFolder.size(), 1);
    EXPECT_TRUE(noFolder[0].startsWith("C:\\VASTO cannot be made")) << noFolder[0].toStdString();

    // A suite whose sample pictures are missing: the links are made, the pictures named as missing.
    ASSERT_TRUE(QFile::remove(data + "/drive_c/VASTO"));
    // The blocking file is gone by now, so the folder can be made and the samples are the one
    // thing left to fail.
    ASSERT_TRUE(QDir(prefix + "/share/vasto-tile/samples").removeRecursively());
    const QStringList noSamples =
        common::prepareInstallFolder(files, common::SuiteFiles::installedIn(prefix + "/bin"));
    ASSERT_EQ(noSamples.size(), 1);
    EXPECT_TRUE(
        noSamples[0].contains("there are no sample pictures in " + prefix + "/share/vasto-tile/samples"))
        << noSamples[0].toStdString();
    EXPECT_EQ(linkIn("Vasto1.exe"), prefix + "/bin/vasto-tile");
}

// runProgram with the suite's files, from a host folder; what the program found as its folder.
struct Started {
    // The same place seen twice: windowsFolder is the path on drive C as the program's files give
    // it, processFolder the host path of the process.
    QString windowsFolder, processFolder;
    std::vector<harness::MsgBoxRecord> boxes;
};

class StartFolderTest : public FirstStartTest {
protected:
    // The current folder belongs to the whole process and would carry over into later tests.
    // TearDown runs before the members are destroyed, so the process has left the temporary folder
    // by the time root removes it.
    void TearDown() override { QDir::setCurrent(saved); }

    Started startFrom(const QString& hostFolder, bool boxExpected = false) {
        harness::ensureQtApplication();
        // An EXPECT, because an ASSERT returns without a value and cannot be used in a function
        // that returns one.
        EXPECT_TRUE(QDir::setCurrent(hostFolder));
        harness::ScriptedDesktop desktop(u"Picsmith"_s);
        // Queued ahead of the run, since the box comes up inside runProgram, before the editor or
        // other program code would run.
        if (boxExpected) desktop.answer(platform::forms::mb::Ok);
        const common::SuiteFiles suite = common::SuiteFiles::installedIn(prefix + "/bin");
        Started started;
        common::runProgram(
            desktop, data,
            [&](platform::files::Files& files, platform::settings::Store&) {
                started.windowsFolder = files.curDir();
                started.processFolder = QDir::currentPath();
                return 0;
            },
            &suite);
        // Copied out because the desktop and its records end with this function.
        started.boxes = desktop.boxes();
        return started;
    }

    // Taken when the fixture is built, before a test can change the folder.
    QString saved = QDir::currentPath();
};

TEST_F(StartFolderTest, StartedOutsideDriveCItStartsInTheInstallFolder) {
    const Started fromMenu = startFrom(root.path());
    EXPECT_EQ(fromMenu.windowsFolder, "C:\\VASTO");
    // The system reports the process folder with symbolic links resolved, so the expected path has
    // to be resolved as well; a temporary folder may itself lie behind a link.
    EXPECT_EQ(fromMenu.processFolder, QFileInfo(installFolder()).canonicalFilePath());
    EXPECT_TRUE(fromMenu.boxes.empty());

    // Started on drive C it stays where it was started, as an installer in its own install folder.
    ASSERT_TRUE(QDir().mkpath(data + "/drive_c/OTHER"));
    // The second start finds the install folder already prepared, yet does not move there, because
    // its own folder is on drive C.
    const Started inOther = startFrom(data + "/drive_c/OTHER");
    EXPECT_EQ(inOther.windowsFolder, "C:\\OTHER");
}

TEST_F(StartFolderTest, WhatCouldNotBePreparedIsToldAndTheProgramStartsAllTheSame) {
    ASSERT_TRUE(QDir(prefix + "/share/vasto-tile/samples").removeRecursively());
    // The true announces the one box; the checks below show that the callback still ran, as
    // windowsFolder was filled in.
    const Started started = startFrom(root.path(), true);
    ASSERT_EQ(started.boxes.size(), 1u);
    EXPECT_TRUE(started.boxes[0].text.startsWith("These files of the install folder could not be made:\r\n"))
        << started.boxes[0].text.toStdString();
    EXPECT_EQ(started.boxes[0].style, platform::forms::mb::Exclamation);
    EXPECT_EQ(started.windowsFolder, "C:\\VASTO");
}

} // namespace
