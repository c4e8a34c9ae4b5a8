// The log-on bridge: one autostart entry, there exactly while the Startup folder holds a shortcut.

#include "common/suite_files.h"
#include "desktop_entry.h"
#include "platform/files/files.h"
#include "platform/shell_links/shell_links.h"
#include "platform/shell_links/startup_bridge.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using platform::files::Files;
using platform::shell_links::ShellLinks;
using platform::shell_links::StartupBridge;

// The trailing separator lets a test append a file name directly. This is a path inside the data
// folder's Windows tree, so it goes to Files and never to Qt's own file classes.
const QString Startup = "C:\\WINDOWS\\Start Menu\\Programs\\StartUp\\";

using desktop_entry::execArguments;

// GoogleTest builds a new fixture for each test, so every test starts with an empty temporary
// folder and no entry. Members are initialised in the order they are declared: dir comes first
// because the paths derive from it, and links last because it takes files and both paths.
class StartupBridgeTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    Files files{dir.filePath("data")};
    QString autostart = dir.filePath("config/autostart");
    // Nothing creates this program here; only the repair test does. The other tests therefore also
    // show that an entry is written while its runner does not exist.
    QString runner = dir.filePath("bin/vasto-startup");
    ShellLinks links{files, StartupBridge(common::startupEntry(), autostart, runner)};
    // The file name is spelled out here and must stay equal to the one the bridge writes. If the
    // two drifted apart, the checks that no entry exists would pass without proving anything.
    QString entry() const { return autostart + "/vasto-tile-startup.desktop"; }
};

TEST_F(StartupBridgeTest, TheEntryIsThereExactlyWhileTheStartupFolderHoldsAShortcut) {
    EXPECT_FALSE(QFileInfo::exists(entry()));
    // The shortcut calls return 0 on failure. No syncStartup follows, so the entry checked next
    // must come from the creation itself.
    ASSERT_NE(links.fCreateShellLink("startup", "Vasto1.exe", "C:\\VASTO\\Vasto1.exe", ""), 0);
    ASSERT_TRUE(QFileInfo::exists(entry()));
    const auto keys = desktop_entry::read(entry());
    EXPECT_EQ(keys["Type"], "Application");
    EXPECT_EQ(keys["TryExec"], runner);
    // Comparing the split arguments instead of the raw text leaves the bridge free in how it
    // quotes. The runner gets exactly one argument, the data folder.
    EXPECT_EQ(execArguments(keys["Exec"]), (QStringList{runner, files.dataFolder()}));

    // The group is spelled in another case than before, yet it must mean the same folder: the
    // removals below use the first spelling.
    ASSERT_NE(links.fCreateShellLink("StartUp", "Vasto2.exe", "C:\\VASTO\\Vasto2.exe", ""), 0);
    ASSERT_NE(links.fRemoveShellLink("startup", "Vasto1.exe"), 0);
    EXPECT_TRUE(QFileInfo::exists(entry())) << "one shortcut is left";
    ASSERT_NE(links.fRemoveShellLink("startup", "Vasto2.exe"), 0);
    EXPECT_FALSE(QFileInfo::exists(entry()));
    EXPECT_TRUE(QDir(autostart).isEmpty());
}

TEST_F(StartupBridgeTest, ShortcutsCopiedInOrTakenOutByHandNeedASync) {
    ASSERT_NE(links.fCreateShellFolder("Test2"), 0);
    ASSERT_NE(links.fCreateShellLink("Test2", "Vasto3.exe", "C:\\VASTO\\Vasto3.exe", ""), 0);
    EXPECT_FALSE(QFileInfo::exists(entry())) << "a shortcut outside the Startup folder";
    // Copying through Files goes past ShellLinks, so the entry stays absent until syncStartup
    // looks at the folder.
    files.copyFile("C:\\WINDOWS\\Start Menu\\Programs\\Test2\\Vasto3.exe.lnk", Startup + "Vasto3.exe.lnk");
    EXPECT_FALSE(QFileInfo::exists(entry()));
    EXPECT_EQ(links.syncStartup(), 1);
    EXPECT_TRUE(QFileInfo::exists(entry()));
    // A second sync with nothing changed must succeed too and leave the entry in place.
    EXPECT_EQ(links.syncStartup(), 1);
    EXPECT_TRUE(QFileInfo::exists(entry()));

    files.removeFile(Startup + "Vasto3.exe.lnk");
    EXPECT_EQ(links.syncStartup(), 1);
    EXPECT_FALSE(QFileInfo::exists(entry()));
}

// Desktop settings switch an autostart entry off by adding a key to it; a later sync (another
// shortcut made, a finishing step) keeps the entry as the user left it. An entry that is on, or was
// switched on again, is the bridge's to rewrite.
TEST_F(StartupBridgeTest, AnEntryTheUserSwitchedOffStaysOff) {
    // Each text is appended to the end of a freshly written entry. The kept flag says whether the
    // whole file must then survive byte for byte or be rewritten.
    const struct {
        const char* what;
        QByteArray added;
        bool kept;
    } cases[] = {
        {"hidden", "Hidden=true\n", true},
        {"GNOME's switch", "X-GNOME-Autostart-enabled=false\n", true},
        {"spaces around", "X-GNOME-Autostart-enabled = false\n", true},
        {"switched on again", "X-GNOME-Autostart-enabled=true\n", false},
        {"not hidden", "Hidden=false\n", false},
        {"in another group", "[Desktop Action Other]\nHidden=true\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(links.fCreateShellLink("startup", "Vasto1.exe", "C:\\VASTO\\Vasto1.exe", ""), 0);
        QFile file(entry());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray user = file.readAll() + c.added;
        file.close();
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(user);
        file.close();

        // Two occasions to rewrite the entry follow: a second shortcut made, then an explicit
        // sync.
        ASSERT_NE(links.fCreateShellLink("startup", "Vasto2.exe", "C:\\VASTO\\Vasto2.exe", ""), 0);
        EXPECT_EQ(links.syncStartup(), 1);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray now = file.readAll();
        file.close();
        EXPECT_EQ(now == user, c.kept) << now.toStdString();
        if (!c.kept) {
            EXPECT_FALSE(now.contains(c.added)) << "written anew, switched on";
        }

        // With no shortcut left there is nothing to start, and no entry.
        ASSERT_NE(links.fRemoveShellLink("startup", "Vasto1.exe"), 0);
        // Removing the last shortcut deletes even an entry the user switched off. It also resets
        // the folder for the next case, since all cases share one fixture.
        ASSERT_NE(links.fRemoveShellLink("startup", "Vasto2.exe"), 0);
        EXPECT_FALSE(QFileInfo::exists(entry()));
    }
}

TEST_F(StartupBridgeTest, OnlyShortcutsThatCanBeReadCount) {
    // The first file lacks the shortcut extension, the second has it but no readable content.
    // Neither counts, and neither makes the sync fail.
    files.writeAtomic(Startup + "notes.txt", "not a shortcut");
    files.writeAtomic(Startup + "Broken.lnk", "damaged");
    EXPECT_EQ(links.syncStartup(), 1);
    EXPECT_FALSE(QFileInfo::exists(entry()));

    // Vasto4 is made before A, but the list below expects A first, so the result does not follow
    // the order of creation.
    ASSERT_NE(links.fCreateShellLink("startup", "Vasto4.exe", "C:\\VASTO\\Vasto4.exe", "4"), 0);
    ASSERT_NE(links.fCreateShellLink("startup", "A.exe", "C:\\A.exe", ""), 0);
    const auto found = platform::shell_links::startupShortcuts(files);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].fileName.toStdString(), "A.exe.lnk");
    EXPECT_EQ(found[1].fileName.toStdString(), "Vasto4.exe.lnk");
    EXPECT_EQ(found[1].link.target.toStdString(), "C:\\VASTO\\Vasto4.exe");
    EXPECT_EQ(found[1].link.arguments.toStdString(), "4");
}

TEST_F(StartupBridgeTest, OddPathsComeBackWhole) {
    // The paths cover a space, the characters special inside quotes, a backslash with a percent
    // sign, and UTF-8 beyond ASCII. In a quoted Exec argument one backslash becomes four: read()
    // halves them to two and execArguments() to one. TryExec needs only two, and a percent sign is
    // doubled in Exec alone.
    const QStringList runners = {dir.filePath("my bin/vasto-startup"), dir.filePath("a \"b\" $HOME `x`/run"),
                                 dir.filePath("back\\slash 100%/run"), dir.filePath("caf\xC3\xA9/run")};
    for (const QString& path : runners) {
        SCOPED_TRACE(path.toStdString());
        const StartupBridge bridge(common::startupEntry(), autostart, path);
        ShellLinks odd(files, bridge);
        ASSERT_NE(odd.fCreateShellLink("startup", "Vasto1.exe", "C:\\VASTO\\Vasto1.exe", ""), 0);
        const auto keys = desktop_entry::read(entry());
        EXPECT_EQ(keys["TryExec"].toStdString(), path.toStdString());
        EXPECT_EQ(execArguments(keys["Exec"]), (QStringList{path, files.dataFolder()}));
        ASSERT_NE(odd.fRemoveShellLink("startup", "Vasto1.exe"), 0);
    }
    // A line end cannot be written into an entry: the bridge says so and writes nothing.
    ShellLinks broken(files, StartupBridge(common::startupEntry(), autostart, dir.filePath("two\nlines")));
    // The shortcut itself is still made; only the sync reports the failure, by returning 0.
    EXPECT_NE(broken.fCreateShellLink("startup", "Vasto1.exe", "C:\\VASTO\\Vasto1.exe", ""), 0);
    EXPECT_EQ(broken.syncStartup(), 0);
    EXPECT_FALSE(QFileInfo::exists(entry()));
}

TEST_F(StartupBridgeTest, AnEntryThatCannotBeWrittenIsAFailedSyncNotAFailedShortcut) {
    // A file where the autostart folder should be.
    ASSERT_TRUE(QDir().mkpath(dir.filePath("config")));
    // A plain file occupies the folder's path, so no entry can be created beneath it.
    QFile blocker(autostart);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_NE(links.fCreateShellLink("startup", "Vasto1.exe", "C:\\VASTO\\Vasto1.exe", ""), 0);
    EXPECT_TRUE(files.fileExists(Startup + "Vasto1.exe.lnk"));
    EXPECT_EQ(links.syncStartup(), 0);
}

// A program file that the entry can name.
void makeProgram(const QString& path) {
    // A failed ASSERT leaves only this helper, not the test that called it, and requires the
    // function to return void.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\n");
    f.close();
    ASSERT_TRUE(f.setPermissions(f.permissions() | QFile::ExeOwner));
}

TEST_F(StartupBridgeTest, AnEntryIsRepairedOnlyWhenItsRunnerIsGone) {
    const StartupBridge bridge(common::startupEntry(), autostart, runner);
    bridge.repair(files);
    EXPECT_FALSE(QFileInfo::exists(entry())) << "no entry, nothing to repair";

    // An entry written by programs that were moved away since.
    const QString moved = dir.filePath("old bin/vasto-startup");
    // No file is ever created at the moved path, so the runner this entry names counts as gone.
    ShellLinks before(files, StartupBridge(common::startupEntry(), autostart, moved));
    ASSERT_NE(before.fCreateShellLink("startup", "Vasto1.exe", "C:\\VASTO\\Vasto1.exe", ""), 0);
    ASSERT_EQ(desktop_entry::read(entry())["TryExec"], moved);
    // The runner must really exist for the last step, where a bridge with another runner has to
    // leave the entry alone.
    makeProgram(runner);
    bridge.repair(files);
    auto keys = desktop_entry::read(entry());
    EXPECT_EQ(keys["TryExec"], runner);
    EXPECT_EQ(execArguments(keys["Exec"]), (QStringList{runner, files.dataFolder()}));

    // A runner that is there stays named, whoever repairs.
    StartupBridge(common::startupEntry(), autostart, dir.filePath("other/vasto-startup")).repair(files);
    EXPECT_EQ(desktop_entry::read(entry())["TryExec"], runner);
}

TEST(StartupBridge, TheAutostartFolderFollowsTheConfigHome) {
    // qgetenv gives a null array for an unset variable and an empty one for a variable set to
    // nothing. The last line relies on this: a null value needs no restoring because the variable
    // is already unset by then.
    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", "/somewhere/config");
    EXPECT_EQ(StartupBridge::defaultAutostartFolder().toStdString(), "/somewhere/config/autostart");
    qputenv("XDG_CONFIG_HOME", "relative/config"); // not absolute: ignored, as the desktop does
    EXPECT_EQ(StartupBridge::defaultAutostartFolder(), QDir::homePath() + "/.config/autostart");
    qunsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(StartupBridge::defaultAutostartFolder(), QDir::homePath() + "/.config/autostart");
    if (!saved.isNull()) qputenv("XDG_CONFIG_HOME", saved);
}

} // namespace
