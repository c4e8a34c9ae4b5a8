/*
 * Tests how paths with drive letters are mapped to host files, and what the file operations built
 * on that mapping return or throw. Most tests get a fresh data folder, put files into its drive_c
 * or links into its dosdevices directly on the host, and then call Files with Windows paths.
 * Results are compared with host paths from driveC, and failures by error number through errorOf.
 * The current drive and each drive's current folder are state inside Files, so the order of calls
 * within a test matters. The last tests need no such fixture: two check static name rules, and one
 * checks a Files that moves the process's own working folder.
 */
#include "platform/core/error.h"
#include "platform/files/files.h"
#include "tests/harness/data_folder.h"
#include "tests/harness/error_of.h"
#include "tests/harness/unprivileged_user.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <atomic>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace Qt::StringLiterals;

using platform::PlatformError;
using platform::files::Files;

namespace {

using harness::errorOf;

// A new fixture for each test, so links, files and current folders do not pass from one test to
// another.
class FilesTest : public ::testing::Test {
protected:
    harness::TempDataFolder data;
    // Refers to the object inside data, so data must be declared before it.
    Files& files = data.files();

    // A host file below the data folder's drive_c, made with the exact case given.
    void makeHostFile(const QString& relative, const QByteArray& content = "x") {
        const QString path = data.path() + u"/drive_c/"_s + relative;
        // Makes the missing parent folders too, so "VASTO/full/inside.txt" also creates the folder
        // full.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    QString driveC(const QString& relative) const {
        // Links in the temporary folder's own path are resolved here, so that the text can equal a
        // resolved path. The relative part is added as it is and may name something that does not
        // exist; drive_c itself must exist, or the canonical path is empty.
        return QFileInfo(data.path() + u"/drive_c"_s).canonicalFilePath() + relative;
    }
    void linkDrive(const char* name, const QString& target) {
        const QString link = data.path() + u"/dosdevices/"_s + QLatin1String(name);
        // A link can be made to a target that does not exist, which is how the tests get a drive
        // that is not ready. The name includes the colon, as in "d:".
        ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(link).constData()), 0);
    }
};

TEST_F(FilesTest, FirstUseMakesDrivesAndStartupFolder) {
    const auto drives = files.drives();
    ASSERT_EQ(drives.size(), 2u);
    EXPECT_EQ(drives[0].letter, QLatin1Char('c'));
    EXPECT_TRUE(drives[0].ready);
    EXPECT_EQ(drives[1].letter, QLatin1Char('z'));
    EXPECT_TRUE(drives[1].ready);
    EXPECT_EQ(drives[1].label, u"root"_s);
    EXPECT_TRUE(QFileInfo(data.path() + "/drive_c/WINDOWS/Start Menu/Programs/StartUp").isDir());
    EXPECT_EQ(QFileInfo(data.path() + "/dosdevices/c:").symLinkTarget(),
              QFileInfo(data.path() + "/drive_c").absoluteFilePath());

    // A second Files on the same folder keeps what is there, including a removed Startup folder.
    ASSERT_TRUE(QDir(data.path() + "/drive_c/WINDOWS/Start Menu/Programs/StartUp").removeRecursively());
    Files again(data.path());
    EXPECT_FALSE(again.folderExists("C:\\WINDOWS\\Start Menu\\Programs\\StartUp"));
    EXPECT_TRUE(again.folderExists("C:\\VASTO"));
}

TEST_F(FilesTest, ComponentsMatchExactlyThenWithoutCase) {
    files.makeFolder("C:\\WINDOWS\\Start Menu\\Programs\\Test2");
    // Two names that differ only in case can stand side by side on the host. An exact match has to
    // win over one without case, or one of the two files could not be reached.
    makeHostFile("VASTO/abc");
    makeHostFile("VASTO/ABC");
    const struct {
        const char* windows;
        const char* host;
    } cases[] = {
        {"C:\\windows\\start menu\\programs\\STARTUP\\", "/WINDOWS/Start Menu/Programs/StartUp"},
        {"C:\\WINDOWS\\Start Menu\\Programs\\test2", "/WINDOWS/Start Menu/Programs/Test2"},
        {"c:/windows/NewOne/Deeper.TXT", "/WINDOWS/NewOne/Deeper.TXT"}, // missing parts keep their case
        {"C:\\VASTO\\abc", "/VASTO/abc"},
        {"C:\\VASTO\\ABC", "/VASTO/ABC"},
        {"C:\\", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(files.toHost(c.windows), driveC(c.host)) << c.windows;
}

TEST_F(FilesTest, RelativePathsFollowTheCurrentFolders) {
    ASSERT_EQ(files.curDir(), u"C:\\VASTO"_s);
    EXPECT_EQ(files.toHost("x.bmp"), driveC("/VASTO/x.bmp"));
    EXPECT_EQ(files.toHost(".\\x.bmp"), driveC("/VASTO/x.bmp"));
    // From C:\VASTO this goes up to the root and down again into WINDOWS.
    EXPECT_EQ(files.toHost("..\\WINDOWS"), driveC("/WINDOWS"));
    EXPECT_EQ(files.toHost("\\WINDOWS"), driveC("/WINDOWS"));
    // A drive letter without a backslash after it means that drive's current folder, not its root.
    EXPECT_EQ(files.toHost("C:x"), driveC("/VASTO/x"));
    EXPECT_EQ(files.toHost("..\\..\\..\\WINDOWS"), driveC("/WINDOWS")); // stops at the root
    EXPECT_EQ(files.toHost("Z:\\tmp"), u"/tmp"_s);

    files.chDir("Z:\\tmp");
    EXPECT_EQ(files.curDir(), u"C:\\VASTO"_s); // another drive's folder: not the drive
    EXPECT_EQ(files.curDir('z'), u"Z:\\tmp"_s);
    // Z's own current folder is used although C is still the current drive.
    EXPECT_EQ(files.toHost("Z:x"), u"/tmp/x"_s);
    files.chDrive('Z');
    EXPECT_EQ(files.curDrive(), QLatin1Char('z'));
    EXPECT_EQ(files.curDir(), u"Z:\\tmp"_s);
    EXPECT_EQ(files.toHost("x"), u"/tmp/x"_s);
    // A lone backslash is the root of the current drive, by now Z, whose root is the host's root.
    EXPECT_EQ(files.toHost("\\"), u"/"_s);
}

TEST_F(FilesTest, ChDirKeepsDiskCaseAndEndsInBackslashOnlyAtRoot) {
    // Typed in lower case, but reported with the names the disk has.
    files.chDir("c:\\windows\\start menu");
    EXPECT_EQ(files.curDir(), u"C:\\WINDOWS\\Start Menu"_s);
    files.chDir("..");
    EXPECT_EQ(files.curDir(), u"C:\\WINDOWS"_s);
    files.chDir("C:\\");
    EXPECT_EQ(files.curDir(), u"C:\\"_s);
    // The moves on C did not touch the folder of Z, which is still at its root.
    EXPECT_EQ(files.curDir('z'), u"Z:\\"_s);
}

TEST_F(FilesTest, FailedDriveAndFolderChangesLeaveTheStateAlone) {
    makeHostFile("VASTO/file.txt");
    // The target is never made, so drive D is there but cannot be used.
    linkDrive("d:", data.path() + "/nowhere");
    EXPECT_EQ(errorOf([&] { files.chDir("C:\\NoSuch"); }), platform::err::PathNotFound);
    // A file where a folder is wanted gives the same number as a missing folder.
    EXPECT_EQ(errorOf([&] { files.chDir("C:\\VASTO\\file.txt"); }), platform::err::PathNotFound);
    EXPECT_EQ(errorOf([&] { files.chDrive('d'); }), platform::err::DeviceUnavailable);
    EXPECT_EQ(errorOf([&] { files.chDrive('q'); }), platform::err::DeviceUnavailable);
    // A drive that is not ready is told apart from a path that is not found, even for its root.
    EXPECT_EQ(errorOf([&] { files.chDir("D:\\"); }), platform::err::DeviceUnavailable);
    // After five failures the drive and its folder are those the test started with.
    EXPECT_EQ(files.curDir(), u"C:\\VASTO"_s);
    EXPECT_EQ(files.curDrive(), QLatin1Char('c'));
}

// A folder list's path: the folder as the disk names it, or why there is none.
TEST_F(FilesTest, FolderPathNamesTheFolderAsOnDiskOrTellsWhyNot) {
    makeHostFile("VASTO/file.txt");
    files.makeFolder("C:\\VASTO\\Pictures");
    linkDrive("d:", data.path() + "/nowhere");
    EXPECT_EQ(files.folderPath("c:\\vasto\\PICTURES"), u"C:\\VASTO\\Pictures"_s);
    // Starts at C:\VASTO, goes into Pictures, back up, and into it again by another case; the
    // answer has neither the dots nor the typed case.
    EXPECT_EQ(files.folderPath("Pictures\\..\\pictures"), u"C:\\VASTO\\Pictures"_s);
    EXPECT_EQ(files.folderPath("C:\\"), u"C:\\"_s);
    EXPECT_EQ(errorOf([&] { files.folderPath("C:\\VASTO\\NoSuch"); }), platform::err::PathNotFound);
    EXPECT_EQ(errorOf([&] { files.folderPath("C:\\VASTO\\file.txt"); }), platform::err::PathNotFound);
    EXPECT_EQ(errorOf([&] { files.folderPath("D:\\"); }), platform::err::DeviceUnavailable);
}

TEST_F(FilesTest, DrivesAreListedInOrderAndBrokenLinksAreNotReady) {
    // E is linked before D, so the expected order cannot come from the order in which the links
    // were made.
    linkDrive("e:", "/tmp");
    linkDrive("d:", data.path() + "/nowhere");
    const auto drives = files.drives();
    ASSERT_EQ(drives.size(), 4u);
    QString letters;
    for (const auto& d : drives)
        letters += d.letter;
    EXPECT_EQ(letters, u"cdez"_s);
    // In the order c, d, e, z, index 1 is the broken D and index 2 the working E.
    EXPECT_FALSE(drives[1].ready);
    EXPECT_TRUE(drives[2].ready);
    // On the same broken drive, reading throws while the question whether a folder exists is just
    // answered with false.
    EXPECT_EQ(errorOf([&] { files.readAll("D:\\x.txt"); }), platform::err::DeviceUnavailable);
    EXPECT_FALSE(files.folderExists("D:\\"));
}

TEST_F(FilesTest, ToWindowsTakesTheLongestDrivePrefix) {
    // The folder VASTO now lies on three drives: C, E, and Z through the host's root. E has the
    // longest host prefix, so /VASTO/Sub becomes E:\Sub and not C:\VASTO\Sub.
    linkDrive("e:", driveC("/VASTO"));
    files.makeFolder("C:\\VASTO\\Sub");
    EXPECT_EQ(files.toWindows(driveC("/WINDOWS")), u"C:\\WINDOWS"_s);
    EXPECT_EQ(files.toWindows(driveC("")), u"C:\\"_s);
    EXPECT_EQ(files.toWindows(driveC("/VASTO/Sub")), u"E:\\Sub"_s);
    EXPECT_EQ(files.toWindows(driveC("/VASTO")), u"E:\\"_s);
    // This path runs through the drive link itself and ends in a name that does not exist; the
    // link is resolved and the missing name is kept as given.
    EXPECT_EQ(files.toWindows(data.path() + "/dosdevices/c:/WINDOWS/not yet"), u"C:\\WINDOWS\\not yet"_s);
    EXPECT_EQ(files.toWindows("/tmp"), u"Z:\\tmp"_s);
    EXPECT_EQ(files.toWindows("/"), u"Z:\\"_s);
}

TEST_F(FilesTest, FileExistsIsTrueOnlyForAReadableFile) {
    makeHostFile("VASTO/pic.bmp");
    linkDrive("d:", data.path() + "/nowhere");
    // Nothing here may throw: an empty path, a wildcard, a closing backslash, a missing folder and
    // a broken drive all give false.
    const struct {
        const char* path;
        bool expected;
    } cases[] = {
        {"C:\\VASTO\\pic.bmp", true},    {"pic.bmp", true},
        {"c:\\vasto\\PIC.BMP", true},    {"", false},
        {"C:\\VASTO\\no.bmp", false},    {"C:\\VASTO", false},
        {"C:\\VASTO\\pic.bmp\\", false}, {"D:\\pic.bmp", false},
        {"C:\\VASTO\\*.bmp", false},     {"C:\\NoFolder\\pic.bmp", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(files.fileExists(c.path), c.expected) << c.path;
}

TEST_F(FilesTest, IsHostProgramReadsWhatAnExecutableFileStartsWith) {
    const auto executable = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    // The literal is split because a hex escape takes in every hex digit after it, and E is one.
    // The length is 7: one byte, three letters and three more bytes.
    makeHostFile("VASTO/tool", QByteArray("\x7f"
                                          "ELF\2\1\1",
                                          7));
    makeHostFile("VASTO/run.txt", "#!/bin/sh\ntrue\n");
    makeHostFile("VASTO/letter.doc", "a letter");
    // Has the text of a script but is left out of the list below, so it gets no right to execute.
    // letter.doc is the reverse, with the right but not the start; neither is a program.
    makeHostFile("VASTO/unrun", "#!/bin/sh\ntrue\n");
    makeHostFile("VASTO/Bin/x", "x");
    // The folder Bin gets the same rights, so its false answer comes from being a folder.
    for (const char* name : {"/VASTO/tool", "/VASTO/run.txt", "/VASTO/letter.doc", "/VASTO/Bin"})
        ASSERT_TRUE(QFile::setPermissions(driveC(QLatin1String(name)), executable));
    const struct {
        const char* path;
        bool expected;
    } cases[] = {
        {"C:\\VASTO\\tool", true},      {"c:\\vasto\\RUN.TXT", true}, {"C:\\VASTO\\letter.doc", false},
        {"C:\\VASTO\\unrun", false},    {"C:\\VASTO\\Bin", false},    {"C:\\VASTO\\none", false},
        {"C:\\VASTO\\bad|name", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(files.isHostProgram(c.path), c.expected) << c.path;
}

TEST_F(FilesTest, MarkOnceIsTrueOnlyForTheCallerThatMadeTheMarker) {
    EXPECT_TRUE(files.markOnce(u"told"_s));
    EXPECT_TRUE(QFileInfo(data.path() + u"/told"_s).isFile()) << "in the data folder, on no drive";
    EXPECT_FALSE(files.markOnce(u"told"_s));
    Files other(data.path());
    EXPECT_FALSE(other.markOnce(u"told"_s)) << "another program on the same data folder";

    // Programs that start together: one of them is told true.
    std::atomic<int> made = 0;
    // Each thread has its own Files on the one folder and so stands for a separate program.
    // Looking for the marker and making it must be one step: with a gap between them, two callers
    // could both be told true.
    std::vector<std::thread> programs;
    for (int i = 0; i < 8; ++i)
        programs.emplace_back([&] {
            Files own(data.path());
            if (own.markOnce(u"together"_s)) ++made;
        });
    // All threads must have ended before the count is read, and a std::thread destroyed while
    // still joinable ends the process.
    for (std::thread& t : programs)
        t.join();
    EXPECT_EQ(made, 1);
}

// Root opens a mode-000 file, so the check runs as a user without root rights.
TEST_F(FilesTest, FileExistsIsFalseForAnUnreadableFile) {
    makeHostFile("VASTO/locked.txt");
    makeHostFile("VASTO/open.txt");
    // An empty set of permissions is mode 000: nobody may read, write or execute.
    ASSERT_TRUE(QFile::setPermissions(driveC("/VASTO/locked.txt"), QFileDevice::Permissions()));
    harness::UnprivilegedUser user(data.path());
    if (!user.active())
        GTEST_SKIP() << "no user without root rights who can work in " << data.path().toStdString();
    EXPECT_FALSE(files.fileExists("C:\\VASTO\\locked.txt"));
    // fileExists turns the refusal into false, while readAll reports it as an access error and not
    // as a missing file.
    EXPECT_EQ(errorOf([&] { files.readAll("C:\\VASTO\\locked.txt"); }), platform::err::PathFileAccess);
    // The counter-check: the user can reach the folder, so the false above comes from the locked
    // file's own mode.
    EXPECT_TRUE(files.fileExists("C:\\VASTO\\open.txt"))
        << "a readable file beside it exists for " << user.name().toStdString();
}

TEST_F(FilesTest, OperationsFailWithTheClassicNumbers) {
    makeHostFile("VASTO/a.txt");
    makeHostFile("VASTO/full/inside.txt");
    using namespace platform::err;
    // The number depends on the operation as well as on the obstacle. A folder given to readAll is
    // PathFileAccess, but given to removeFile it is FileNotFound, and a file given to removeFolder
    // is PathNotFound. A missing folder on the way to the name gives PathNotFound.
    const struct {
        const char* what;
        std::function<void()> call;
        int number;
    } cases[] = {
        {"copy a missing file", [&] { files.copyFile("C:\\VASTO\\none.txt", "C:\\VASTO\\b.txt"); },
         FileNotFound},
        {"copy into a missing folder", [&] { files.copyFile("a.txt", "C:\\NoSuch\\b.txt"); }, PathNotFound},
        {"copy onto a folder", [&] { files.copyFile("a.txt", "C:\\VASTO\\full"); }, PathFileAccess},
        {"make an existing folder", [&] { files.makeFolder("C:\\VASTO\\full"); }, PathFileAccess},
        {"make a folder over a file", [&] { files.makeFolder("a.txt"); }, PathFileAccess},
        {"make in a missing folder", [&] { files.makeFolder("C:\\NoSuch\\New"); }, PathNotFound},
        {"remove a full folder", [&] { files.removeFolder("full"); }, PathFileAccess},
        {"remove a missing folder", [&] { files.removeFolder("gone"); }, PathNotFound},
        {"remove a file as folder", [&] { files.removeFolder("a.txt"); }, PathNotFound},
        {"remove a missing file", [&] { files.removeFile("none.txt"); }, FileNotFound},
        {"remove in a missing folder", [&] { files.removeFile("C:\\NoSuch\\x.txt"); }, PathNotFound},
        {"remove a folder as file", [&] { files.removeFile("full"); }, FileNotFound},
        {"length of a missing file", [&] { files.fileLength("none.txt"); }, FileNotFound},
        {"read a folder", [&] { files.readAll("full"); }, PathFileAccess},
        {"read a missing file", [&] { files.readAll("none.txt"); }, FileNotFound},
        {"write onto a folder", [&] { files.writeAtomic("full", "x"); }, PathFileAccess},
        {"write into a missing folder", [&] { files.writeAtomic("C:\\NoSuch\\x", "x"); }, PathNotFound},
        {"list a missing folder", [&] { files.listFiles("C:\\NoSuch", "*"); }, PathNotFound},
        {"wildcard in a path", [&] { files.readAll("C:\\VASTO\\*.txt"); }, 52},
    };
    for (const auto& c : cases)
        EXPECT_EQ(errorOf(c.call), c.number) << c.what;
    // None of the failures changed anything.
    EXPECT_EQ(files.listFiles("C:\\VASTO", "*"), QStringList{"a.txt"});
    EXPECT_EQ(files.listFolders("C:\\VASTO"), QStringList{"full"});
}

TEST_F(FilesTest, CopyMakeRemoveAndLength) {
    makeHostFile("VASTO/a.txt", "hello");
    makeHostFile("VASTO/b.txt", "old content, longer");
    files.copyFile("a.txt", "C:\\VASTO\\b.txt");
    EXPECT_EQ(files.readAll("b.txt"), QByteArray("hello"));
    // The old content had 19 bytes, so a length of 5 shows that no tail of it was left behind the
    // new text.
    EXPECT_EQ(files.fileLength("b.txt"), 5);
    files.makeFolder("C:\\VASTO\\New");
    files.copyFile("C:\\VASTO\\a.txt", "C:\\vasto\\new\\a.txt");
    // Looked up on the host by exact case: the copy went into New, and no second folder named new
    // took it.
    EXPECT_TRUE(QFileInfo(driveC("/VASTO/New/a.txt")).isFile());
    // The file has to go first, since removeFolder refuses a folder that is not empty.
    files.removeFile("new\\a.txt");
    files.removeFolder("NEW");
    EXPECT_FALSE(files.folderExists("C:\\VASTO\\New"));
    files.removeFile("b.txt");
    EXPECT_FALSE(files.fileExists("b.txt"));
}

TEST_F(FilesTest, WriteAtomicReplacesAndLeavesNothingBeside) {
    files.writeAtomic("C:\\VASTO\\Settings.txt", "first");
    // Another case must still hit the first file; taken literally, the name would make a second
    // file on a host that tells case apart.
    files.writeAtomic("c:\\vasto\\settings.TXT", "second");
    EXPECT_EQ(files.readAll("Settings.txt"), QByteArray("second"));
    // Hidden and system entries are listed too, so that a leftover temporary file would show up
    // under such a name as well.
    const QStringList all =
        QDir(driveC("/VASTO"))
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    EXPECT_EQ(all, QStringList{"Settings.txt"});
}

TEST_F(FilesTest, ReadsAndCopiesStopAtTheBoundTheCallerGives) {
    makeHostFile("VASTO/ten.txt", "0123456789");
    // The bound is inclusive: 10 bytes pass a bound of 10, and a bound of 9 is an error, not a
    // shortened result.
    EXPECT_EQ(files.readAll("ten.txt", 10), QByteArray("0123456789"));
    EXPECT_EQ(errorOf([&] { files.readAll("ten.txt", 9); }), platform::err::PathFileAccess);
    EXPECT_EQ(errorOf([&] { files.copyFile("ten.txt", "copy.txt", 9); }), platform::err::PathFileAccess);
    // The refused copy leaves no target behind, not even a partial one.
    EXPECT_FALSE(files.fileExists("copy.txt"));
    files.copyFile("ten.txt", "copy.txt", 10);
    EXPECT_EQ(files.readAll("copy.txt"), QByteArray("0123456789"));
}

TEST_F(FilesTest, WriteAtomicReplacesOnlyARegularFileAndSaysWhyAWriteFailed) {
    // A named pipe exists under its name but is no regular file, and replacing it would cut off
    // the programs that use it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(driveC("/VASTO/pipe")).constData(), 0600), 0);
    try {
        files.writeAtomic("C:\\VASTO\\pipe", "x");
        // Reached only if writeAtomic did not throw.
        ADD_FAILURE() << "a named pipe was replaced";
    } catch (const platform::PlatformError& e) {
        EXPECT_EQ(e.number(), platform::err::PathFileAccess);
        EXPECT_EQ(e.text(), "Path/File access error: it is a named pipe");
    }
    EXPECT_TRUE(QFileInfo(driveC("/VASTO/pipe")).exists() && !QFileInfo(driveC("/VASTO/pipe")).isFile());
    try {
        // 256 characters, one more than the longest name that is written below.
        files.writeAtomic("C:\\VASTO\\" + QString(256, 'n'), "x");
        ADD_FAILURE() << "a name too long was written";
    } catch (const platform::PlatformError& e) {
        EXPECT_EQ(e.number(), platform::err::PathFileAccess);
        EXPECT_EQ(e.text(), "Path/File access error: the name is too long");
    }
    // The longest name a folder holds is written, with nothing left beside it.
    const QString longest(255, 'n');
    // At 255 characters there is no room to add anything, so a temporary file named by lengthening
    // this name could not be made.
    files.writeAtomic("C:\\VASTO\\" + longest, "x");
    EXPECT_EQ(files.readAll(longest), QByteArray("x"));
    // Without the System filter QDir would leave the pipe out. It sorts by name by default, so the
    // n's come before pipe.
    EXPECT_EQ(QDir(driveC("/VASTO")).entryList(QDir::Files | QDir::Hidden | QDir::System),
              QStringList({longest, "pipe"}));
}

TEST_F(FilesTest, ListFilesMatchesPatternsAndHidesWhatIsNoWindowsName) {
    // The colon and the tab cannot stand in a Windows name, and the leading dot marks a hidden
    // host file; none of the three may be listed, even for "*".
    for (const char* name : {"b.bmp", "a.BMP", "C.ico", ".hidden.bmp", "noext", "we:ird.bmp", "tab\there.bmp",
                             "q.jpg", "zz.bmp.bak"})
        makeHostFile(u"VASTO/pics/"_s + name);
    // A folder whose name fits *.bmp, to show that only files are listed.
    QDir().mkpath(driveC("/VASTO/pics/folder.bmp"));
    const struct {
        const char* patterns;
        QStringList expected;
    } cases[] = {
        {"*.bmp", {"a.BMP", "b.bmp"}},
        {"*.BMP;*.ICO", {"a.BMP", "b.bmp", "C.ico"}},
        {" *.ico ; *.jpg ", {"C.ico", "q.jpg"}},
        {"?.bmp", {"a.BMP", "b.bmp"}},
        {"??.bmp", {}},
        {"*.*", {"a.BMP", "b.bmp", "C.ico", "noext", "q.jpg", "zz.bmp.bak"}},
        {"*", {"a.BMP", "b.bmp", "C.ico", "noext", "q.jpg", "zz.bmp.bak"}},
        {"noext.*", {"noext"}},
        {"*b*k", {"zz.bmp.bak"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(files.listFiles("C:\\VASTO\\PICS", c.patterns), c.expected) << c.patterns;
}

TEST_F(FilesTest, ListFoldersSortsWithoutCaseAndHidesDotFolders) {
    for (const char* name : {"beta", "Alpha", ".config", "gamma"})
        QDir().mkpath(driveC("/VASTO/") + name);
    makeHostFile("VASTO/afile");
    EXPECT_EQ(files.listFolders("C:\\VASTO"), (QStringList{"Alpha", "beta", "gamma"}));
    // An existing folder with nothing in it gives an empty list, where a missing one is an error
    // for listFiles.
    EXPECT_EQ(files.listFolders("C:\\VASTO\\gamma"), QStringList());
}

TEST(FilesPattern, WildcardsBacktrackAndIgnoreCase) {
    // A star may have to give up its first try: in "mississippi", "*sip*" meets "si" followed by
    // s, must go on, and fits at the later "sip". "a*a*a*a" needs four letters and "aaa" has
    // three. An empty pattern takes every name, and case is ignored beyond ASCII too, as with Ä
    // and ä.
    const struct {
        const char* name;
        const char* pattern;
        bool expected;
    } cases[] = {
        {"aXbXc", "a*b*c", true},  {"ab", "a*b*c", false},         {"abc", "a?c", true}, {"ac", "a?c", false},
        {"ÄRGER.txt", "ä*", true}, {"file.txt", "", true},         {"x", "*", true},     {"x.y", "*.Y", true},
        {"aaa", "a*a*a*a", false}, {"mississippi", "*sip*", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Files::matchesPattern(c.name, c.pattern), c.expected) << c.name << " " << c.pattern;
}

TEST(FilesDeviceName, TheNamesWindowsKeepsForDevicesWithOrWithoutAnExtension) {
    // What counts is the part before the extension, in any case and without the space that ends
    // it, as in "CON .txt".
    for (const char* name :
         {"CON", "con", "Prn", "AUX", "NUL", "COM1", "com9", "LPT1", "lpt9", "NUL.VTI", "CON .txt"})
        EXPECT_TRUE(Files::isDeviceName(name)) << name;
    // That part must match as a whole: COM and LPT need exactly one digit from 1 to 9, so COM,
    // COM0 and LPT10 are ordinary names.
    for (const char* name : {"CONSOLE", "COM", "COM0", "LPT10", "XCON", "MYCON.VTI", "", "NULL"})
        EXPECT_FALSE(Files::isDeviceName(name)) << name;
}

TEST(FilesFollowProcess, ChangesAndAdoptsTheProcessFolder) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The working folder belongs to the whole process, so it is noted here and put back at the end
    // for the tests that follow.
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent("/tmp"));
    {
        Files files(dir.path(), true); // starts where the process is: Z:\tmp
        EXPECT_EQ(files.curDir(), u"Z:\\tmp"_s);
        files.makeFolder("C:\\VASTO");
        files.chDir("C:\\VASTO"); // another drive's folder: the process stays
        EXPECT_EQ(QDir::currentPath(), u"/tmp"_s);
        // Making C current moves the process into the folder that chDir had only stored for C.
        files.chDrive('c');
        EXPECT_EQ(QDir::currentPath(), files.toHost("C:\\VASTO"));
        files.chDir("Z:\\"); // again not the current drive
        EXPECT_EQ(QDir::currentPath(), files.toHost("C:\\VASTO"));
        // A second object takes its start from the process's folder. That folder can be reached
        // through Z as well, but it is named by C, the drive nearer to it.
        Files started(dir.path(), true);
        EXPECT_EQ(started.curDir(), u"C:\\VASTO"_s);
    }
    // This also takes the process out of the temporary folder before dir is destroyed and removes
    // it.
    QDir::setCurrent(before);
}

} // namespace
