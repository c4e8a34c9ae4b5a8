/*
 * Tests lock files, file stamps and the splitting of host paths. The lock tests put several
 * LockFile objects on one path and check that tryLock succeeds for one at a time, until the holder
 * is destroyed or its process is killed. For the second case a forked child takes the lock and
 * reports through a pipe.
 */
#include "platform/files/host_paths.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

using platform::files::LockFile;

TEST(LockFileTest, OneHolderAtATimeAndTheLockPassesOnWhenItsHolderGoes) {
    QTemporaryDir dir;
    const QString path = dir.filePath(u"tile2.lock"_s);
    {
        LockFile first(path);
        ASSERT_TRUE(first.tryLock());
        // Two objects in one process must shut each other out, just as two processes do.
        LockFile second(path);
        EXPECT_FALSE(second.tryLock());
        LockFile otherSlot(dir.filePath(u"tile3.lock"_s));
        EXPECT_TRUE(otherSlot.tryLock());
    }
    // The block has ended, so first is destroyed and its lock is free.
    LockFile afterwards(path);
    EXPECT_TRUE(afterwards.tryLock());
}

// A tile killed while it shows leaves its lock file behind: the next start takes the lock over, and the
// lock holds against others again.
TEST(LockFileTest, TheLockOfAProcessThatWasKilledIsTakenOver) {
    QTemporaryDir dir;
    const QString path = dir.filePath(u"tile1.lock"_s);
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t holder = ::fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        LockFile held(path);
        const char answer = held.tryLock() ? 'y' : 'n';
        if (::write(ready[1], &answer, 1) != 1) ::_exit(1);
        // The child never returns into the test runner. It waits here until SIGKILL, which runs no
        // destructor, so the lock file stays.
        for (;;)
            ::pause();
    }
    ::close(ready[1]);
    char answer = 0;
    // Blocks until the child has tried the lock, so the checks below cannot run too early.
    ASSERT_EQ(::read(ready[0], &answer, 1), 1);
    ::close(ready[0]);
    EXPECT_EQ(answer, 'y');
    {
        LockFile meanwhile(path);
        EXPECT_FALSE(meanwhile.tryLock()) << "held by the other process";
    }
    ::kill(holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);
    EXPECT_TRUE(QFile::exists(path)) << "a killed holder leaves its file";
    // waitpid has returned, so the holder is surely gone.
    LockFile next(path);
    EXPECT_TRUE(next.tryLock());
    LockFile another(path);
    EXPECT_FALSE(another.tryLock());
}

TEST(FileStampTest, ChangesWithTheFilesContentAndIsKeptOtherwise) {
    QTemporaryDir dir;
    const QString path = dir.filePath(u"picture.bmp"_s);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("abc");
    f.close();
    // Taken after close, which writes out what QFile had buffered.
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
