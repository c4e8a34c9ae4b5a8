// The Startup runner: what the shortcuts of the Startup folder point at is started or opened.

#include "platform/files/files.h"
#include "platform/shell_links/shell_links.h"
#include "platform/system/recording_launcher.h"
#include "tile/startup_runner.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(StartupRunner, EveryShortcutsTargetIsStartedOrOpenedAndFailuresAreListed) {
    QTemporaryDir dir;
    platform::files::Files files(dir.path());
    platform::shell_links::ShellLinks links(files);
    files.makeFolder("C:\\VASTO");
    files.makeFolder("C:\\My Letters");
    files.writeAtomic("C:\\VASTO\\Vasto1.exe", "program");
    files.writeAtomic("C:\\My Letters\\todo.txt", "text");
    files.writeAtomic("C:\\WINDOWS\\Start Menu\\Programs\\StartUp\\Broken.lnk", "damaged");
    ASSERT_NE(links.fCreateShellLink("startup", "Vasto1.exe", "C:\\VASTO\\Vasto1.exe", ""), 0);
    ASSERT_NE(links.fCreateShellLink("startup", "Support", "C:\\vasto\\VASTO1.EXE", "2 \"two words\""), 0);
    ASSERT_NE(links.fCreateShellLink("startup", "Letters", "C:\\My Letters", ""), 0);
    ASSERT_NE(links.fCreateShellLink("startup", "Todo", "C:\\My Letters\\todo.txt", ""), 0);
    ASSERT_NE(links.fCreateShellLink("startup", "Gone", "C:\\VASTO\\Vasto4.exe", ""), 0);

    platform::system::RecordingLauncher launcher;
    const QStringList failures = tile::StartStartupShortcuts(files, launcher);

    const QString program = files.toHost("C:\\VASTO\\Vasto1.exe");
    // In the order of the shortcuts' names: Gone, Letters, Support, Todo, Vasto1.exe.
    EXPECT_EQ(launcher.started, (QStringList{program, program}));
    EXPECT_EQ(launcher.startedArguments, (QList<QStringList>{{"2", "two words"}, {}}));
    EXPECT_EQ(launcher.opened,
              (QStringList{files.toHost("C:\\My Letters"), files.toHost("C:\\My Letters\\todo.txt")}));
    EXPECT_EQ(failures, QStringList{"Gone.lnk: C:\\VASTO\\Vasto4.exe is not there"});
}

} // namespace
