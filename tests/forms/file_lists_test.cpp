// Drive, folder and file lists over a temporary data folder.

#include "tests/forms/fixture.h"

#include "platform/core/error.h"
#include "platform/files/files.h"
#include "platform/forms/file_lists.h"
#include "tests/harness/data_folder.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Checks the drive, folder and file lists against a small folder tree made on disk for the test.
// The constructor builds C:\VASTO with nested folders, files of mixed case, a dot file and a drive
// q: that cannot be read, and then shows the form. The tests put the lists on that form, hand them
// data.files() to read through, and act as program or user. data is declared before p, so the
// folder is there before the program starts and is removed after it has ended.
class FileLists : public ::testing::Test {
protected:
    FileLists() {
        const QString vasto = data.hostPath(u"C:\\VASTO"_s);
        QDir(vasto).mkpath(u"Pics/Old"_s);
        QDir(vasto).mkpath(u"Docs"_s);
        for (const char* name : {"a.bmp", "B.BMP", "c.txt", ".hidden.bmp"}) {
            QFile file(vasto + QLatin1Char('/') + QLatin1String(name));
            file.open(QIODevice::WriteOnly);
        }
        // A drive whose link points nowhere is not ready.
        QFile::link(u"/nonexistent-vasto-drive"_s, data.path() + u"/dosdevices/q:"_s);
        f.show();
    }
    harness::TempDataFolder data;
    Program p;
    TestForm& f = p.testForm.get();
};

// Negative indexes climb from the current folder: -1 is the folder itself and -2 its parent. Those
// from 0 are its direct subfolders by name, so Docs comes before Pics although it was made later,
// and Old, one level down, is left out.
TEST_F(FileLists, FolderListShowsAncestorsAndSubfolders) {
    forms::FolderList dir(&f, "Dir1", data.files());
    EXPECT_EQ(dir.path(), u"C:\\VASTO"_s);
    EXPECT_EQ(dir.list(-1), u"C:\\VASTO"_s);
    EXPECT_EQ(dir.list(-2), u"C:\\"_s);
    EXPECT_EQ(dir.listCount(), 2);
    EXPECT_EQ(dir.list(0), u"C:\\VASTO\\Docs"_s);
    EXPECT_EQ(dir.list(1), u"C:\\VASTO\\Pics"_s);
    EXPECT_EQ(dir.listIndex(), -1);
}

TEST_F(FileLists, AClickHighlightsAndADoubleClickOpens) {
    forms::FolderList dir(&f, "Dir1", data.files());
    QStringList seen;
    dir.onClick = [&] { seen << u"click %1"_s.arg(dir.listIndex()); };
    dir.onChange = [&] { seen << u"change "_s + dir.path(); };
    p.user.choose(dir, 1);
    EXPECT_EQ(dir.path(), u"C:\\VASTO"_s) << "a click only highlights";
    dir.setListIndex(1);
    p.user.choose(dir, 1);
    p.user.dblClick(dir);
    EXPECT_EQ(dir.path(), u"C:\\VASTO\\Pics"_s);
    EXPECT_EQ(dir.list(0), u"C:\\VASTO\\Pics\\Old"_s);
    EXPECT_EQ(dir.list(-3), u"C:\\"_s);
    EXPECT_EQ(seen, (QStringList{"click 1", "click 1", "change C:\\VASTO\\Pics", "click -1"}))
        << "a user's click on the highlighted folder clicks again; the program's does not; the folder "
           "opened becomes the current entry";
}

TEST_F(FileLists, PathsTakeTheCaseOnDiskAndBadOnesChangeNothing) {
    forms::FolderList dir(&f, "Dir1", data.files());
    int changes = 0;
    dir.onChange = [&] { ++changes; };
    dir.setPath(u"c:\\vasto\\pics\\old"_s);
    EXPECT_EQ(dir.path(), u"C:\\VASTO\\Pics\\Old"_s);
    // A relative path starts from the list's current folder: ".." leads from Pics\Old to Pics.
    // This is the second change, and the same folder written in capitals adds none.
    dir.setPath(u".."_s);
    EXPECT_EQ(dir.path(), u"C:\\VASTO\\Pics"_s);
    dir.setPath(u"C:\\VASTO\\PICS"_s);
    EXPECT_EQ(changes, 2) << "the same folder again is no change";
    struct Case {
        const char* path;
        int error;
    };
    // A missing folder and a path that names a file both give 76, while a drive that is not ready
    // gives 68.
    for (const Case c : {Case{"C:\\VASTO\\missing", 76}, Case{"C:\\VASTO\\a.bmp", 76}, Case{"q:\\", 68}}) {
        try {
            dir.setPath(QString::fromLatin1(c.path));
            ADD_FAILURE() << "no error for " << c.path;
        } catch (const platform::PlatformError& e) {
            EXPECT_EQ(e.number(), c.error) << c.path;
        }
    }
    EXPECT_EQ(dir.path(), u"C:\\VASTO\\Pics"_s);
    EXPECT_EQ(changes, 2);
}

TEST_F(FileLists, FileListMatchesThePatternAndHidesDotFiles) {
    forms::FileList file(&f, "File1", data.files());
    // Four files were made, and the dot file is not counted. With "*.bmp" two remain, because the
    // pattern ignores case and so takes B.BMP as well.
    EXPECT_EQ(file.listCount(), 3);
    file.setPattern(u"*.bmp"_s);
    EXPECT_EQ(file.listCount(), 2);
    EXPECT_EQ(file.list(0).toLower(), u"a.bmp"_s);
    QStringList clicks;
    file.onClick = [&] { clicks << file.fileName(); };
    p.user.choose(file, u"B.BMP"_s);
    // The name differs from the chosen one only in case, so it is the same choice and raises no
    // Click.
    file.setFileName(u"b.bmp"_s);
    EXPECT_EQ(clicks, QStringList{"B.BMP"});
    p.user.choose(file, u"B.BMP"_s);
    EXPECT_EQ(clicks, (QStringList{"B.BMP", "B.BMP"})) << "a user's click on the chosen file clicks again";
    file.refresh();
    EXPECT_EQ(file.fileName(), u"B.BMP"_s) << "a refresh keeps the choice";
    file.setPath(u"Docs"_s);
    EXPECT_EQ(file.listCount(), 0);
    EXPECT_EQ(file.fileName(), QString());
    EXPECT_THROW(file.setPath(u"nowhere"_s), platform::PlatformError);
    EXPECT_EQ(file.path(), u"C:\\VASTO\\Docs"_s);
}

TEST_F(FileLists, DriveListNamesDrivesAndANotReadyOneFailsInTheHandler) {
    forms::DriveList drive(&f, "Drive1", data.files());
    forms::FolderList dir(&f, "Dir1", data.files());
    ASSERT_GE(drive.listCount(), 3);
    EXPECT_EQ(drive.drive(), u"c:"_s);
    EXPECT_EQ(drive.list(drive.listCount() - 1), u"z: [root]"_s);
    int q = -1;
    // The drive is looked up by its letter, since its position depends on which other drives are
    // listed.
    for (int i = 0; i < drive.listCount(); ++i)
        if (drive.list(i).startsWith(QLatin1Char('q'))) q = i;
    ASSERT_GE(q, 0);
    // The window's handler meets the error and goes back to the drive of the folder list.
    drive.onChange = [&] {
        try {
            dir.setPath(drive.drive());
        } catch (const platform::PlatformError& e) {
            p.desktop.msgBox(e.text(), 48);
            // setDrive takes a full path and uses its drive, so C:\VASTO brings the list back to
            // c:. Only one message box is counted below, so going back must not fail in turn.
            drive.setDrive(dir.path());
        }
    };
    // The answer has to be lined up before the choice, because the handler opens its message box
    // while choose is still running.
    p.desktop.answer(forms::mb::Ok, u"Device unavailable"_s);
    p.user.choose(drive, q);
    EXPECT_EQ(drive.drive(), u"c:"_s);
    EXPECT_EQ(dir.path(), u"C:\\VASTO"_s);
    EXPECT_EQ(p.desktop.boxes().size(), 1u);
    try {
        // Set by the program, a drive that is not ready fails in setDrive itself. Chosen by the
        // user, it is selected first and fails only when the handler passes it to the folder list.
        drive.setDrive(u"q:"_s);
        ADD_FAILURE() << "no error";
    } catch (const platform::PlatformError& e) {
        EXPECT_EQ(e.number(), 68);
    }
}

} // namespace
