#include "platform/files/host_paths.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using platform::files::LockFile;

TEST(LockFileTest, OneHolderAtATimeAndTheLockPassesOnWhenItsHolderGoes) {
    QTemporaryDir dir;
    const QString path = dir.filePath(u"tile2.lock"_s);
    {
        LockFile first(path);
        ASSERT_TRUE(first.tryLock());
        LockFile second(path);
        EXPECT_FALSE(second.tryLock());
        LockFile otherSlot(dir.filePath(u"tile3.lock"_s));
        EXPECT_TRUE(otherSlot.tryLock());
    }
    LockFile afterwards(path);
    EXPECT_TRUE(afterwards.tryLock());
}

TEST(FileStampTest, ChangesWithTheFilesContentAndIsKeptOtherwise) {
    QTemporaryDir dir;
    const QString path = dir.filePath(u"picture.bmp"_s);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("abc");
    f.close();
    const QString stamp = platform::files::fileStamp(path);
    EXPECT_EQ(platform::files::fileStamp(path), stamp);
    ASSERT_TRUE(f.open(QIODevice::Append));
    f.write("d");
    f.close();
    EXPECT_NE(platform::files::fileStamp(path), stamp);
}

TEST(HostPathsTest, NameAndFolderOfAProgramsPath) {
    EXPECT_EQ(platform::files::hostFileName(u"/opt/vasto/Vasto2.exe"_s), u"Vasto2.exe"_s);
    EXPECT_EQ(platform::files::hostFolderOf(u"/opt/vasto/Vasto2.exe"_s), u"/opt/vasto"_s);
}

} // namespace
