// Drive, folder and file lists over a temporary data folder.

#include "tests/forms/fixture.h"

#include "platform/core/error.h"
#include "platform/files/files.h"
#include "platform/forms/file_lists.h"
#include "tests/harness/data_folder.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

class FileLists : public ::testing::Test {
protected:
    FileLists() {
        const QString vasto = data.hostPath(QStringLiteral("C:\\VASTO"));
        QDir(vasto).mkpath(QStringLiteral("Pics/Old"));
        QDir(vasto).mkpath(QStringLiteral("Docs"));
        for (const char* name : {"a.bmp", "B.BMP", "c.txt", ".hidden.bmp"}) {
            QFile file(vasto + QLatin1Char('/') + QLatin1String(name));
            file.open(QIODevice::WriteOnly);
        }
        // A drive whose link points nowhere is not ready.
        QFile::link(QStringLiteral("/nonexistent-vasto-drive"),
                    data.path() + QStringLiteral("/dosdevices/q:"));
        f.show();
    }
    harness::TempDataFolder data;
    Program p;
    TestForm& f = p.testForm.get();
};

TEST_F(FileLists, FolderListShowsAncestorsAndSubfolders) {
    forms::FolderList dir(&f, "Dir1", data.files());
    EXPECT_EQ(dir.path(), QStringLiteral("C:\\VASTO"));
    EXPECT_EQ(dir.list(-1), QStringLiteral("C:\\VASTO"));
    EXPECT_EQ(dir.list(-2), QStringLiteral("C:\\"));
    EXPECT_EQ(dir.listCount(), 2);
    EXPECT_EQ(dir.list(0), QStringLiteral("C:\\VASTO\\Docs"));
    EXPECT_EQ(dir.list(1), QStringLiteral("C:\\VASTO\\Pics"));
    EXPECT_EQ(dir.listIndex(), -1);
}

TEST_F(FileLists, AClickHighlightsAndADoubleClickOpens) {
    forms::FolderList dir(&f, "Dir1", data.files());
    QStringList seen;
    dir.onClick = [&] { seen << QStringLiteral("click %1").arg(dir.listIndex()); };
    dir.onChange = [&] { seen << QStringLiteral("change ") + dir.path(); };
    p.user.choose(dir, 1);
    EXPECT_EQ(dir.path(), QStringLiteral("C:\\VASTO")) << "a click only highlights";
    p.user.dblClick(dir);
    EXPECT_EQ(dir.path(), QStringLiteral("C:\\VASTO\\Pics"));
    EXPECT_EQ(dir.list(0), QStringLiteral("C:\\VASTO\\Pics\\Old"));
    EXPECT_EQ(dir.list(-3), QStringLiteral("C:\\"));
    EXPECT_EQ(seen, (QStringList{"click 1", "change C:\\VASTO\\Pics"}));
}

TEST_F(FileLists, PathsTakeTheCaseOnDiskAndBadOnesChangeNothing) {
    forms::FolderList dir(&f, "Dir1", data.files());
    int changes = 0;
    dir.onChange = [&] { ++changes; };
    dir.setPath(QStringLiteral("c:\\vasto\\pics\\old"));
    EXPECT_EQ(dir.path(), QStringLiteral("C:\\VASTO\\Pics\\Old"));
    dir.setPath(QStringLiteral(".."));
    EXPECT_EQ(dir.path(), QStringLiteral("C:\\VASTO\\Pics"));
    dir.setPath(QStringLiteral("C:\\VASTO\\PICS"));
    EXPECT_EQ(changes, 2) << "the same folder again is no change";
    struct Case {
        const char* path;
        int error;
    };
    for (const Case c : {Case{"C:\\VASTO\\missing", 76}, Case{"C:\\VASTO\\a.bmp", 76}, Case{"q:\\", 68}}) {
        try {
            dir.setPath(QString::fromLatin1(c.path));
            ADD_FAILURE() << "no error for " << c.path;
        } catch (const platform::PlatformError& e) {
            EXPECT_EQ(e.number(), c.error) << c.path;
        }
    }
    EXPECT_EQ(dir.path(), QStringLiteral("C:\\VASTO\\Pics"));
    EXPECT_EQ(changes, 2);
}

TEST_F(FileLists, FileListMatchesThePatternAndHidesDotFiles) {
    forms::FileList file(&f, "File1", data.files());
    EXPECT_EQ(file.listCount(), 3);
    file.setPattern(QStringLiteral("*.bmp"));
    EXPECT_EQ(file.listCount(), 2);
    EXPECT_EQ(file.list(0).toLower(), QStringLiteral("a.bmp"));
    QStringList clicks;
    file.onClick = [&] { clicks << file.fileName(); };
    p.user.choose(file, QStringLiteral("B.BMP"));
    file.setFileName(QStringLiteral("b.bmp"));
    EXPECT_EQ(clicks, QStringList{"B.BMP"});
    file.refresh();
    EXPECT_EQ(file.fileName(), QStringLiteral("B.BMP")) << "a refresh keeps the choice";
    file.setPath(QStringLiteral("Docs"));
    EXPECT_EQ(file.listCount(), 0);
    EXPECT_EQ(file.fileName(), QString());
    EXPECT_THROW(file.setPath(QStringLiteral("nowhere")), platform::PlatformError);
    EXPECT_EQ(file.path(), QStringLiteral("C:\\VASTO\\Docs"));
}

TEST_F(FileLists, DriveListNamesDrivesAndANotReadyOneFailsInTheHandler) {
    forms::DriveList drive(&f, "Drive1", data.files());
    forms::FolderList dir(&f, "Dir1", data.files());
    ASSERT_GE(drive.listCount(), 3);
    EXPECT_EQ(drive.drive(), QStringLiteral("c:"));
    EXPECT_EQ(drive.list(drive.listCount() - 1), QStringLiteral("z: [root]"));
    int q = -1;
    for (int i = 0; i < drive.listCount(); ++i)
        if (drive.list(i).startsWith(QLatin1Char('q'))) q = i;
    ASSERT_GE(q, 0);
    // The window's handler meets the error and goes back to the drive of the folder list.
    drive.onChange = [&] {
        try {
            dir.setPath(drive.drive());
        } catch (const platform::PlatformError& e) {
            p.desktop.msgBox(e.text(), 48);
            drive.setDrive(dir.path());
        }
    };
    p.desktop.answer(forms::mb::Ok, QStringLiteral("Device unavailable"));
    p.user.choose(drive, q);
    EXPECT_EQ(drive.drive(), QStringLiteral("c:"));
    EXPECT_EQ(dir.path(), QStringLiteral("C:\\VASTO"));
    EXPECT_EQ(p.desktop.boxes().size(), 1u);
    try {
        drive.setDrive(QStringLiteral("q:"));
        ADD_FAILURE() << "no error";
    } catch (const platform::PlatformError& e) {
        EXPECT_EQ(e.number(), 68);
    }
}

} // namespace
