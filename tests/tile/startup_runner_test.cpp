// The Startup runner: what the shortcuts of the Startup folder point at is started or opened, and
// a file there that is no shortcut is named and passed over.

#include "platform/files/files.h"
#include "platform/shell_links/shell_links.h"
#include "platform/system/recording_launcher.h"
#include "tests/harness/sanitizers.h"
#include "tests/system/desktop_opener.h"
#include "tile/startup_runner.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include "tests/tile/x_session.h"

using namespace Qt::StringLiterals;

namespace {

// Builds Startup folders inside temporary data folders and checks what the runner makes of them.
// Two tests and the table of a third call startStartupShortcuts in process: shortcuts are written
// through ShellLinks, a RecordingLauncher keeps what was started and opened, and the returned
// failure texts are compared whole. The other checks run the built vasto-startup on such a folder
// and judge its exit status, its standard error and the traces left by what it started. Entries
// that are pipes, links or huge files are made with host calls on the path toHost gives.
const QString Startup = u"C:\\WINDOWS\\Start Menu\\Programs\\StartUp\\"_s;

// The script is the body alone, since the interpreter line is put before it here. The permission
// is set after the write because the file must exist by then, and through the host path because
// QFile knows no drive letters.
void makeProgram(platform::files::Files& files, const QString& windowsPath, const QByteArray& script) {
    files.writeAtomic(windowsPath, "#!/bin/sh\n" + script);
    QFile::setPermissions(files.toHost(windowsPath), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// Seven entries are made and each must turn up once: three started, two opened and two told as
// failures.
TEST(StartupRunner, EveryShortcutsTargetIsStartedOrOpenedAndFailuresAreListed) {
    QTemporaryDir dir;
    platform::files::Files files(dir.path());
    platform::shell_links::ShellLinks links(files);
    files.makeFolder("C:\\VASTO");
    files.makeFolder("C:\\My Letters");
    // The content is no real program; the .exe name is enough for it to be expected among those
    // started.
    files.writeAtomic("C:\\VASTO\\Vasto1.exe", "program");
    makeProgram(files, "C:\\VASTO\\mark", "touch \"$1\"\n");
    files.writeAtomic("C:\\My Letters\\todo.txt", "text");
    // Startup ends in a backslash, so a file name can be put straight after it.
    files.writeAtomic(Startup + "Broken.lnk", "damaged");
    ASSERT_NE(links.fCreateShellLink("startup", "Vasto1.exe", "C:\\VASTO\\Vasto1.exe", ""), 0);
    // The path differs in case from the file on disk, yet it must lead to the same host file as
    // the shortcut before it.
    ASSERT_NE(links.fCreateShellLink("startup", "Support", "C:\\vasto\\VASTO1.EXE", "2 \"two words\""), 0);
    ASSERT_NE(links.fCreateShellLink("startup", "Letters", "C:\\My Letters", ""), 0);
    ASSERT_NE(links.fCreateShellLink("startup", "Todo", "C:\\My Letters\\todo.txt", ""), 0);
    // Vasto4.exe is never made. The shortcut can still be created, so the missing target shows
    // only when the runner follows it.
    ASSERT_NE(links.fCreateShellLink("startup", "Gone", "C:\\VASTO\\Vasto4.exe", ""), 0);
    // A host program has no .exe, and keeps its arguments.
    ASSERT_NE(links.fCreateShellLink("startup", "Mark", "C:\\VASTO\\mark", "\"a b\""), 0);

    platform::system::RecordingLauncher launcher;
    const QStringList failures = tile::startStartupShortcuts(files, launcher);

    const QString program = files.toHost("C:\\VASTO\\Vasto1.exe");
    // In the order of the shortcuts' names: Gone, Letters, Mark, Support, Todo, Vasto1.exe.
    EXPECT_EQ(launcher.started, (QStringList{files.toHost("C:\\VASTO\\mark"), program, program}));
    // Runs parallel to started. The quoted "a b" stays one argument, 2 "two words" becomes two,
    // and an empty string gives an empty list rather than one empty argument.
    EXPECT_EQ(launcher.startedArguments, (QList<QStringList>{{"a b"}, {"2", "two words"}, {}}));
    EXPECT_EQ(launcher.opened,
              (QStringList{files.toHost("C:\\My Letters"), files.toHost("C:\\My Letters\\todo.txt")}));
    // A damaged file has no target to tell, so only its name appears; for a missing target the
    // Windows path is told as the shortcut holds it.
    EXPECT_EQ(failures, (QStringList{"Broken.lnk is not a shortcut, or is damaged",
                                     "Gone.lnk: C:\\VASTO\\Vasto4.exe is not there"}));
}

TEST(StartupRunner, AStartupFolderThatCannotBeReadIsToldAndNoneAtAllIsNot) {
    using Folder = platform::shell_links::ShellLinks;
    // The first arg fills %1 with the folder and leaves %2, which each later told.arg(reason)
    // fills as the lowest marker still there.
    const QString told =
        u"the Startup folder %1 cannot be read (%2)"_s.arg(Folder::groupFolder(u"startup"_s));
    // make gets the host path of the Startup folder and the data folder itself. An ASSERT that
    // fails in it leaves only the lambda, so the expectations of that case still run.
    struct Case {
        const char* what;
        std::function<void(const QString& startup, const QString& data)> make;
        QStringList failures;
    };
    const Case cases[] = {
        {"none at all",
         [](const QString& startup, const QString&) { ASSERT_TRUE(QDir(startup).removeRecursively()); },
         {}},
        {"a named pipe",
         [](const QString& startup, const QString&) {
             ASSERT_TRUE(QDir(startup).removeRecursively());
             // mkfifo fails on a name that exists, so the folder has to be removed first.
             ASSERT_EQ(::mkfifo(QFile::encodeName(startup).constData(), 0600), 0);
         },
         {told.arg("it is a named pipe, not a folder")}},
        {"a link to itself",
         [](const QString& startup, const QString&) {
             ASSERT_TRUE(QDir(startup).removeRecursively());
             ASSERT_TRUE(QFile::link(startup, startup));
         },
         {told.arg("its links lead round in a loop")}},
        {"drive C: a link to itself",
         [](const QString&, const QString& data) {
             // The drive is itself a link in the data folder. The loop lies above the Startup
             // folder here, but the message still names the Startup folder.
             const QString drive = data + "/dosdevices/c:";
             ASSERT_TRUE(QFile::remove(drive));
             ASSERT_TRUE(QFile::link(drive, drive));
         },
         {told.arg("its links lead round in a loop")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case ruins its Startup folder or its drive, so none can be shared.
        QTemporaryDir dir;
        platform::files::Files files(dir.path());
        // The host path is taken before make runs, while drive C: can still be followed. Files
        // must also exist before make, which removes the drive link that is there by then.
        const QString startup = files.toHost(Startup);
        c.make(startup, dir.path());
        platform::system::RecordingLauncher launcher;
        EXPECT_EQ(tile::startStartupShortcuts(files, launcher), c.failures);
        // A folder that cannot be read must not lead to anything being started or opened.
        EXPECT_TRUE(launcher.started.isEmpty() && launcher.opened.isEmpty());
    }

    // The program tells it, with status 1.
    QTemporaryDir dir;
    {
        // The inner block ends this Files before the program works on the same folder.
        platform::files::Files files(dir.path());
        const QString startup = files.toHost(Startup);
        ASSERT_TRUE(QDir(startup).removeRecursively());
        ASSERT_EQ(::mkfifo(QFile::encodeName(startup).constData(), 0600), 0);
    }
    QProcess runner;
    runner.start(QStringLiteral(VASTO_BUILD_DIR "/tile/vasto-startup"), {dir.path()});
    ASSERT_TRUE(runner.waitForFinished(60000));
    EXPECT_EQ(runner.exitCode(), 1);
    // The whole of standard error is compared, so the program may say this one line and nothing
    // else.
    EXPECT_EQ(QString::fromLocal8Bit(runner.readAllStandardError()),
              "vasto-startup: " + told.arg("it is a named pipe, not a folder") + "\n");
}

TEST(StartupRunner, ATargetThatIsALinkLeadingNowhereIsToldSo) {
    QTemporaryDir dir;
    platform::files::Files files(dir.path());
    platform::shell_links::ShellLinks links(files);
    files.makeFolder("C:\\VASTO");
    const QString vasto = files.toHost("C:\\VASTO");
    ASSERT_TRUE(QFile::link(vasto + "/loop", vasto + "/loop"));
    // The link is "dangling" and its target "nothing" is never made. Both links exist as names,
    // which is why the text differs from the "is not there" of a target with no entry at all.
    ASSERT_TRUE(QFile::link(vasto + "/nothing", vasto + "/dangling"));
    ASSERT_NE(links.fCreateShellLink("startup", "Loop", "C:\\VASTO\\loop", ""), 0);
    ASSERT_NE(links.fCreateShellLink("startup", "Dangling", "C:\\VASTO\\dangling", ""), 0);
    platform::system::RecordingLauncher launcher;
    // Dangling comes first by name although Loop was created first.
    EXPECT_EQ(tile::startStartupShortcuts(files, launcher),
              (QStringList{"Dangling.lnk: C:\\VASTO\\dangling is a link that leads nowhere",
                           "Loop.lnk: C:\\VASTO\\loop is a link that leads nowhere"}));
}

#ifdef VASTO_ADDRESS_SANITIZER
// AddressSanitizer reserves a vast range of address space for its own use, so a limit on address
// space would stop the runner before it did anything.
constexpr bool addressSanitizer = true;
#else
constexpr bool addressSanitizer = false;
#endif

// The real runner at log-on, with the bad files found in Startup folders among good shortcuts: each
// bad one is its own line on standard error and the others start, within a memory limit far below
// the sizes of the huge files (which the runner would otherwise read whole, or die trying).
TEST(StartupRunnerProgram, BadAndHugeShortcutsAreNamedAndTheOthersStart) {
    if (QStandardPaths::findExecutable("gio").isEmpty())
        GTEST_SKIP() << "gio (libglib2.0-bin) is not installed";
    QTemporaryDir home;
    const desktop_opener::Desktop desktop(home.path());
    const QString data = home.filePath("data/vasto-tile");
    platform::files::Files files(data);
    platform::shell_links::ShellLinks links(files);
    auto host = [&](const QString& windowsPath) { return files.toHost(windowsPath); };

    files.makeFolder("C:\\VASTO");
    files.makeFolder("C:\\My Letters");
    // $0 is the path the script was started by, so it leaves Vasto1.exe.ran beside itself.
    makeProgram(files, "C:\\VASTO\\Vasto1.exe", "touch \"$0.ran\"\n");
    // The length is given because the text begins with a zero byte, where a plain C string would
    // end: four control bytes and the six letters of "binary" make 10.
    files.writeAtomic("C:\\My Letters\\sheet.xyz", QByteArray("\0\1\2\3binary", 10));
    const QString touched = home.filePath("touched by touch");
    ASSERT_NE(links.fCreateShellLink("startup", "Vasto1.exe", "C:\\VASTO\\Vasto1.exe", ""), 0);
    // The path to touch has blanks, so it is quoted to arrive as one argument.
    ASSERT_NE(links.fCreateShellLink("startup", "Touch", "Z:\\usr\\bin\\touch", '"' + touched + '"'), 0);
    ASSERT_NE(links.fCreateShellLink("startup", "Letters", "C:\\My Letters", ""), 0);
    ASSERT_NE(links.fCreateShellLink("startup", "Sheet", "C:\\My Letters\\sheet.xyz", ""), 0);

    const QString folder = host(Startup);
    // resize sets the length without writing data, so on a file system with sparse files even the
    // largest takes next to no room.
    auto sparse = [&](const QString& name, qint64 size) {
        QFile file(folder + '/' + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.resize(size)) << name.toStdString();
    };
    // The LL suffix matters: 3 << 30 is 3221225472 and does not fit a 32-bit int.
    sparse("Big.lnk", 3LL << 30);
    sparse("Enormous.lnk", 1LL << 40);
    files.writeAtomic(Startup + "Broken.lnk", "damaged");
    ASSERT_TRUE(QDir().mkdir(folder + "/Folder.lnk"));
    // Opening a pipe for reading waits until someone writes to it, and no one does, so a runner
    // that opened it would run into the time limit below.
    ASSERT_EQ(::mkfifo(QFile::encodeName(folder + "/Pipe.lnk").constData(), 0644), 0);
    // Reading /dev/zero never comes to an end. The expected line calls it a device, so the type is
    // that of what the link leads to.
    ASSERT_TRUE(QFile::link("/dev/zero", folder + "/Zero.lnk"));

    QProcess runner;
    runner.setProcessEnvironment(desktop.environment());
    // The modifier runs in the child before the program is loaded, so the limit of 512 MiB binds
    // the runner and what it starts, but not this test.
    if (!addressSanitizer)
        runner.setChildProcessModifier([] {
            const rlimit limit{512 << 20, 512 << 20};
            ::setrlimit(RLIMIT_AS, &limit);
        });
    runner.start(QStringLiteral(VASTO_BUILD_DIR "/tile/vasto-startup"), {data});
    ASSERT_TRUE(runner.waitForFinished(60000)) << "the runner did not end";
    const QString said = QString::fromLocal8Bit(runner.readAllStandardError());
    // An exit code means something only after a normal exit, so a crash is ruled out first and
    // shown with what the runner had said.
    ASSERT_EQ(runner.exitStatus(), QProcess::NormalExit) << said.toStdString();
    EXPECT_EQ(runner.exitCode(), 1) << "some shortcuts failed";

    const QString tooLarge = u"is too large for a shortcut: %1 bytes, where a shortcut has at most 262144"_s;
    QStringList lines = said.split('\n', Qt::SkipEmptyParts);
    ASSERT_FALSE(lines.isEmpty());
    // This line ends in the opener's own words, so it is taken off and only its beginning
    // compared. It comes after Zero.lnk although S sorts before Z: a failed opening is told after
    // the entries that are no shortcuts.
    const QString sheet = lines.takeLast();
    EXPECT_TRUE(sheet.startsWith("vasto-startup: Sheet.lnk: " + host("C:\\My Letters\\sheet.xyz") +
                                 " cannot be opened: "))
        << sheet.toStdString();
    EXPECT_EQ(lines, (QStringList{
                         "vasto-startup: Big.lnk " + tooLarge.arg(3LL << 30),
                         "vasto-startup: Broken.lnk is not a shortcut, or is damaged",
                         "vasto-startup: Enormous.lnk " + tooLarge.arg(1LL << 40),
                         "vasto-startup: Folder.lnk is a folder, not a shortcut",
                         "vasto-startup: Pipe.lnk is a named pipe, not a shortcut",
                         "vasto-startup: Zero.lnk is a device, not a shortcut",
                     }));

    // The good ones started: a program by path, a host program with its argument, a folder opened.
    EXPECT_TRUE(x_session::waitFor([&] { return QFile::exists(host("C:\\VASTO\\Vasto1.exe") + ".ran"); }));
    EXPECT_TRUE(x_session::waitFor([&] { return QFile::exists(touched); }));
    // The runner may end before the programs it started have done their work, so their traces are
    // waited for.
    ASSERT_TRUE(x_session::waitFor([&] { return QFile::exists(desktop.opened()); }));
    QFile opened(desktop.opened());
    ASSERT_TRUE(opened.open(QIODevice::ReadOnly));
    // The whole file is compared: the folder is the only thing that was opened, and the sheet left
    // no line.
    EXPECT_EQ(opened.readAll(), QFile::encodeName(host("C:\\My Letters")) + '\n');
}

} // namespace
