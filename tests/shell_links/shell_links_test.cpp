#include "link_reader.h"
#include "platform/files/files.h"
#include "platform/shell_links/link_file.h"
#include "platform/shell_links/shell_links.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using platform::files::Files;
using platform::shell_links::ShellLinks;

class ShellLinksTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    Files files{dir.path()};
    ShellLinks links{files};

    // The host folder of "C:\WINDOWS\Start Menu\Programs", with its names as they are on disk.
    QString programs() const { return dir.filePath("drive_c/WINDOWS/Start Menu/Programs"); }

    link_reader::Link readLink(const QString& hostPath) {
        QFile file(hostPath);
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error("no link file " + hostPath.toStdString());
        return link_reader::parse(file.readAll());
    }
};

TEST_F(ShellLinksTest, ALinkStartsItsTargetWithItsArguments) {
    struct Case {
        QString target;
        QString arguments;
    };
    const Case cases[] = {
        {"C:\\windows\\VRemoval.exe", ""},
        {"C:\\VASTO\\Vasto1.exe", ""},
        {"D:\\Program Files\\Caf\xC3\xA9\\Paint.exe", "/s \"C:\\My Pictures\\a b.bmp\""},
        {"C:\\VASTO\\Vasto2.exe", "\xD0\xB6 \xE2\x82\xAC"}, // arguments outside the ANSI code page
    };
    ASSERT_NE(links.fCreateShellFolder("Test2"), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target.toStdString());
        ASSERT_NE(links.fCreateShellLink("Test2", "Link", c.target, c.arguments), 0);
        const link_reader::Link link = readLink(programs() + "/Test2/Link.lnk");
        EXPECT_EQ(link.target(), c.target);
        EXPECT_EQ(link.arguments.has_value(), !c.arguments.isEmpty());
        EXPECT_EQ(link.arguments.value_or(""), c.arguments);
        EXPECT_EQ(link.driveType, 3u); // a fixed disk
        EXPECT_EQ(link.showCommand, 1u);
    }
}

TEST_F(ShellLinksTest, TargetsThatCannotBeWrittenFailWithoutALeftover) {
    ASSERT_NE(links.fCreateShellFolder("Test2"), 0);
    const QString badTargets[] = {"", "Vasto1.exe", "\\VASTO\\Vasto1.exe", "\\\\server\\share\\a.exe",
                                  "C:\\\xD0\xB6\xD0\xB6.exe"}; // the last is outside the ANSI code page
    for (const QString& target : badTargets) {
        SCOPED_TRACE(target.toStdString());
        EXPECT_EQ(links.fCreateShellLink("Test2", "Bad", target, ""), 0);
    }
    EXPECT_EQ(QDir(programs() + "/Test2").entryList(QDir::Files | QDir::Hidden), QStringList());
}

TEST_F(ShellLinksTest, GroupNamesReachTheirFolderInAnyCase) {
    ASSERT_NE(links.fCreateShellFolder("Test2"), 0);
    EXPECT_TRUE(QFileInfo(programs() + "/Test2").isDir());
    EXPECT_NE(links.fCreateShellFolder("TEST2"), 0); // already there is success, not a second folder

    ASSERT_NE(links.fCreateShellLink("test2", "VRemoval.exe", "C:\\windows\\VRemoval.exe", ""), 0);
    EXPECT_EQ(QDir(programs()).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
              (QStringList{"StartUp", "Test2"}));
    EXPECT_EQ(readLink(programs() + "/Test2/VRemoval.exe.lnk").target(), "C:\\windows\\VRemoval.exe");

    // "startup" in any case is the Startup folder, which is there from the start.
    for (const QString group : {"startup", "StartUp", "STARTUP"}) {
        SCOPED_TRACE(group.toStdString());
        ASSERT_NE(links.fCreateShellLink(group, "Vasto1.exe", "C:\\VASTO\\Vasto1.exe", ""), 0);
        EXPECT_TRUE(QFileInfo::exists(programs() + "/StartUp/Vasto1.exe.lnk"));
        EXPECT_NE(links.fRemoveShellLink(group.toLower(), "Vasto1.exe"), 0);
        EXPECT_FALSE(QFileInfo::exists(programs() + "/StartUp/Vasto1.exe.lnk"));
    }
    EXPECT_EQ(ShellLinks::groupFolder("sTaRtUp"), "C:\\WINDOWS\\Start Menu\\Programs\\StartUp");
    EXPECT_EQ(ShellLinks::groupFolder("Test2"), "C:\\WINDOWS\\Start Menu\\Programs\\Test2");
}

TEST_F(ShellLinksTest, RemovingWhatIsNotThereAnswersZero) {
    EXPECT_EQ(links.fRemoveShellLink("startup", "Vasto3.exe"), 0);
    EXPECT_EQ(links.fRemoveShellLink("NoSuchGroup", "Vasto3.exe"), 0);

    ASSERT_NE(links.fCreateShellLink("startup", "Vasto3.exe", "C:\\VASTO\\Vasto3.exe", ""), 0);
    ASSERT_NE(links.fCreateShellLink("startup", "Other.exe", "C:\\VASTO\\Other.exe", ""), 0);
    EXPECT_NE(links.fRemoveShellLink("startup", "Vasto3.exe"), 0);
    EXPECT_EQ(links.fRemoveShellLink("startup", "Vasto3.exe"), 0);
    EXPECT_TRUE(QFileInfo::exists(programs() + "/StartUp/Other.exe.lnk"));
}

TEST_F(ShellLinksTest, NamesThatLeaveTheGroupFolderAreRefused) {
    const QString badNames[] = {"", ".", "..", "..\\..\\x", "a/b", "a:b", "a*b"};
    for (const QString& name : badNames) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(links.fCreateShellFolder(name), 0);
        EXPECT_EQ(links.fCreateShellLink("startup", name, "C:\\VASTO\\Vasto1.exe", ""), 0);
        EXPECT_EQ(links.fCreateShellLink(name, "Vasto1.exe", "C:\\VASTO\\Vasto1.exe", ""), 0);
        EXPECT_EQ(links.fRemoveShellLink(name, "Vasto1.exe"), 0);
    }
    EXPECT_EQ(QDir(programs()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{"StartUp"});
    EXPECT_EQ(QDir(programs() + "/StartUp").entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList());
    // A group that was never made holds no links.
    EXPECT_EQ(links.fCreateShellLink("Never made", "Vasto1.exe", "C:\\VASTO\\Vasto1.exe", ""), 0);
}

TEST_F(ShellLinksTest, ALinkIsReplacedWhole) {
    ASSERT_NE(links.fCreateShellLink("startup", "Vasto1.exe", "C:\\A Much Longer Folder Name\\Vasto1.exe",
                                     "--with some arguments"),
              0);
    ASSERT_NE(links.fCreateShellLink("startup", "Vasto1.exe", "C:\\V\\Vasto1.exe", ""), 0);
    const link_reader::Link link = readLink(programs() + "/StartUp/Vasto1.exe.lnk");
    EXPECT_EQ(link.target(), "C:\\V\\Vasto1.exe");
    EXPECT_FALSE(link.arguments.has_value());
}

// The installer's first start: links made in a group, copied out, removed, and the group removed.
TEST_F(ShellLinksTest, AGroupEmptiedOfItsLinksCanBeRemoved) {
    files.makeFolder("C:\\VASTO");
    ASSERT_NE(links.fCreateShellFolder("Test2"), 0);
    const QStringList names{"VRemoval.exe", "Vasto1.exe", "Vasto2.exe"};
    for (const QString& name : names)
        ASSERT_NE(links.fCreateShellLink("test2", name, "C:\\VASTO\\" + name, ""), 0);
    for (const QString& name : names)
        files.copyFile("C:\\WINDOWS\\Start Menu\\Programs\\Test2\\" + name + ".lnk",
                       "C:\\VASTO\\" + name + ".lnk");
    for (const QString& name : names)
        EXPECT_NE(links.fRemoveShellLink("test2", name), 0);
    EXPECT_NO_THROW(files.removeFolder("C:\\WINDOWS\\Start Menu\\Programs\\test2"));
    EXPECT_EQ(readLink(dir.filePath("drive_c/VASTO/Vasto2.exe.lnk")).target(), "C:\\VASTO\\Vasto2.exe");
}

// A reader that is not ours understands the files too.
TEST(ShellLinkFile, AnIndependentReaderFindsTargetAndArguments) {
    const QString lnkinfo = QStandardPaths::findExecutable("lnkinfo");
    if (lnkinfo.isEmpty()) GTEST_SKIP() << "lnkinfo (liblnk-utils) is not installed";
    QTemporaryDir dir;
    const auto bytes = platform::shell_links::encodeShellLink("C:\\VASTO\\Vasto4.exe", "/quiet now");
    ASSERT_TRUE(bytes.has_value());
    QFile file(dir.filePath("Vasto4.exe.lnk"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(*bytes);
    file.close();

    QProcess reader;
    reader.start(lnkinfo, {file.fileName()});
    ASSERT_TRUE(reader.waitForFinished(30000));
    const QString out = QString::fromUtf8(reader.readAllStandardOutput());
    EXPECT_EQ(reader.exitCode(), 0) << out.toStdString() << reader.readAllStandardError().toStdString();
    EXPECT_TRUE(out.contains(QRegularExpression("Local path\\s*:\\s*C:\\\\VASTO\\\\Vasto4\\.exe\n")))
        << out.toStdString();
    EXPECT_TRUE(out.contains(QRegularExpression("Command line arguments\\s*:\\s*/quiet now\n")))
        << out.toStdString();
}

} // namespace
