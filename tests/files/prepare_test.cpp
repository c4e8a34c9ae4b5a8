// The data-folder preparer that scripts/run calls, run as a program.

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct Prepared {
    int exitCode;
    QString out;
};

Prepared prepare(const QString& xdgDataHome, const QStringList& args) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_DATA_HOME", xdgDataHome);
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
    EXPECT_EQ(again.out, QFileInfo(drive + "/VASTO/Extra").canonicalFilePath());
}

TEST(VastoPrepare, ReportsBadUseAndUnreadyDrives) {
    QTemporaryDir xdg;
    ASSERT_TRUE(xdg.isValid());
    EXPECT_EQ(prepare(xdg.path(), {}).exitCode, 2);
    const Prepared unready = prepare(xdg.path(), {"Q:\\VASTO"});
    EXPECT_EQ(unready.exitCode, 1);
    EXPECT_TRUE(unready.out.isEmpty());
}

} // namespace
