// The data-folder preparer that scripts/run calls, run as a program.

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The result of one finished run. The output has its surrounding white space trimmed, so that a
// printed path compares equal without its line end.
struct Prepared {
    int exitCode;
    QString out;
};

// Runs the program as a child with a copy of this process's environment, and fails the test if it
// takes more than 30 seconds. A null searchPath, the default, keeps the inherited PATH; a string
// that is empty but not null would replace it.
Prepared prepare(const QString& xdgDataHome, const QStringList& args, const QString& searchPath = {}) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Puts the data folder under the test's temporary folder, so that a run leaves the user's own
    // one alone.
    env.insert("XDG_DATA_HOME", xdgDataHome);
    if (!searchPath.isNull()) env.insert("PATH", searchPath);
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(VASTO_BUILD_DIR "/tools/vasto-prepare"), args);
    EXPECT_TRUE(process.waitForFinished(30000));
    return {process.exitCode(), QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed()};
}

TEST(VastoPrepare, MakesTheDataFolderAndTheInstallFolder) {
    QTemporaryDir xdg;
    ASSERT_TRUE(xdg.isValid());
    const QString drive = QFileInfo(xdg.path() + "/vasto-tile/drive_c").absoluteFilePath();

    const Prepared first = prepare(xdg.path(), {"C:\\VASTO"});
    EXPECT_EQ(first.exitCode, 0);
    EXPECT_EQ(first.out, QFileInfo(drive + "/VASTO").canonicalFilePath());
    EXPECT_TRUE(QFileInfo(drive + "/WINDOWS/Start Menu/Programs/StartUp").isDir());

    // Again, in another case and one level deeper: the existing folder is found, the new one made.
    const Prepared again = prepare(xdg.path(), {"c:\\vasto\\Extra"});
    EXPECT_EQ(again.exitCode, 0);
    // The lower-case "c:\\vasto" must lead to the VASTO of the first run, not to a second folder
    // beside it.
    EXPECT_EQ(again.out, QFileInfo(drive + "/VASTO/Extra").canonicalFilePath());
}

TEST(VastoPrepare, ReportsBadUseAndUnreadyDrives) {
    QTemporaryDir xdg;
    ASSERT_TRUE(xdg.isValid());
    EXPECT_EQ(prepare(xdg.path(), {}).exitCode, 2);
    // The exit code tells the two failures apart: 2 for a call without arguments, 1 for a drive
    // that is not ready.
    const Prepared unready = prepare(xdg.path(), {"Q:\\VASTO"});
    EXPECT_EQ(unready.exitCode, 1);
    EXPECT_TRUE(unready.out.isEmpty());
}

// A program that stands in for a paint program on the search path.
void makeProgram(const QString& path) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\nexit 0\n");
    f.close();
    ASSERT_TRUE(f.setPermissions(f.permissions() | QFile::ExeOwner));
}

TEST(VastoPrepare, LinksThePaintProgramToAPaintProgramOnTheSearchPath) {
    QTemporaryDir xdg, bin;
    ASSERT_TRUE(xdg.isValid() && bin.isValid());
    const QString paint = xdg.path() + "/vasto-tile/drive_c/WINDOWS/PBRUSH.EXE";

    // PATH is only the empty bin folder here, so paint programs installed on the machine cannot
    // change the result.
    EXPECT_EQ(prepare(xdg.path(), {"C:\\VASTO"}, bin.path()).exitCode, 0);
    EXPECT_FALSE(QFileInfo::exists(paint)) << "no paint program, no Paint";

    makeProgram(bin.path() + "/pinta");
    makeProgram(bin.path() + "/gimp");
    EXPECT_EQ(prepare(xdg.path(), {"C:\\VASTO"}, bin.path()).exitCode, 0);
    EXPECT_EQ(QFileInfo(paint).symLinkTarget(), bin.path() + "/pinta") << "the first one found";
    EXPECT_TRUE(QFileInfo(paint).isExecutable());

    // A link to a program that has gone is made again.
    QFile::remove(bin.path() + "/pinta");
    // The link now points at nothing, so the run must replace it and not take it as already made.
    EXPECT_EQ(prepare(xdg.path(), {"C:\\VASTO"}, bin.path()).exitCode, 0);
    EXPECT_EQ(QFileInfo(paint).symLinkTarget(), bin.path() + "/gimp");
}

} // namespace
