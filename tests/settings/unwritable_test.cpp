// A store that cannot be written: refused at opening with the reason, leaving the folder as it
// was; and writes that fail later (a full disk), which name the file and change nothing.

#include "platform/core/error.h"
#include "platform/settings/store.h"
#include "tests/harness/full_disk.h"
#include "tests/harness/unprivileged_user.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <ostream>

using namespace Qt::StringLiterals;

// Test messages show texts as text.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

using platform::PlatformError;
using platform::settings::Store;

namespace {

void setMode(const QString& path, mode_t mode) {
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0) << path.toStdString();
}

// Each entry of the folder (and the folder itself, as ".") with its mode and bytes.
std::map<QString, std::pair<mode_t, QByteArray>> contents(const QString& folder) {
    std::map<QString, std::pair<mode_t, QByteArray>> out;
    auto add = [&](const QString& name, const QString& path) {
        struct stat info {};
        EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &info), 0) << path.toStdString();
        QByteArray bytes;
        if (S_ISREG(info.st_mode)) {
            QFile file(path);
            EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
            bytes = file.readAll();
        }
        out[name] = {info.st_mode, bytes};
    };
    add(u"."_s, folder);
    for (const QString& name :
         QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        add(name, folder + u"/"_s + name);
    return out;
}

QString permissionDenied() {
    return QString::fromLocal8Bit(std::strerror(EACCES));
}

struct UnwritableCase {
    const char* what;
    bool withStore; // settings.db is there, holding a value
    // Makes the store unwritable and returns the reason the refusal must give.
    std::function<QString(const QString& folder, const QString& file)> makeUnwritable;
    std::function<void(const QString& folder, const QString& file)> undo;
};

TEST(StoreUnwritable, IsRefusedAtOpeningAndTheFolderStaysAsItWas) {
    const UnwritableCase cases[] = {
        {"a read-only settings.db", true,
         [](const QString&, const QString& file) {
             setMode(file, 0444);
             return u"the file is read-only (%1)"_s.arg(permissionDenied());
         },
         [](const QString&, const QString& file) { setMode(file, 0644); }},
        {"a folder that may not be written, holding settings.db", true,
         [](const QString& folder, const QString&) {
             setMode(folder, 0555);
             return u"its folder %1 is read-only (%2)"_s.arg(folder, permissionDenied());
         },
         [](const QString& folder, const QString&) { setMode(folder, 0755); }},
        {"a folder that may not be written, without settings.db", false,
         [](const QString& folder, const QString&) {
             setMode(folder, 0555);
             return u"its folder %1 is read-only (%2)"_s.arg(folder, permissionDenied());
         },
         [](const QString& folder, const QString&) { setMode(folder, 0755); }},
        // As an earlier reader of a read-only store left them.
        {"read-only -wal and -shm files beside settings.db", true,
         [](const QString&, const QString& file) {
             for (const QString& companion : {file + u"-wal"_s, file + u"-shm"_s}) {
                 QFile(companion).open(QIODevice::WriteOnly);
                 setMode(companion, 0444);
             }
             return u"the file %1-wal beside it is read-only (%2)"_s.arg(file, permissionDenied());
         },
         [](const QString&, const QString& file) {
             setMode(file + u"-wal"_s, 0644);
             setMode(file + u"-shm"_s, 0644);
         }},
    };
    for (const UnwritableCase& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        harness::UnprivilegedUser user(dir.path());
        if (!user.active())
            GTEST_SKIP() << "no user without root rights who can work in " << dir.path().toStdString();
        const QString folder = dir.filePath(u"data"_s);
        const QString file = folder + u"/settings.db"_s;
        ASSERT_TRUE(QDir().mkdir(folder));
        if (c.withStore) Store(file).write("Vasto", "Vasto.ini", "Address", "C:\\VASTO");

        const QString reason = c.makeUnwritable(folder, file);
        const auto before = contents(folder);
        try {
            Store store(file);
            ADD_FAILURE() << "opened a store that " << user.name().toStdString() << " cannot write";
        } catch (const PlatformError& error) {
            EXPECT_EQ(error.number(), 75);
            EXPECT_EQ(error.text(), u"The settings file %1 cannot be written: %2"_s.arg(file, reason));
        }
        EXPECT_EQ(contents(folder), before) << "the folder changed";

        // Once the user may write again, the store works and has kept what it held.
        c.undo(folder, file);
        Store store(file);
        EXPECT_EQ(store.read("Vasto", "Vasto.ini", "Address", "Z"), c.withStore ? "C:\\VASTO" : "Z");
        store.write("Vasto", "Vasto.ini", "Address", "D:\\VASTO");
        EXPECT_EQ(store.read("Vasto", "Vasto.ini", "Address", "Z"), "D:\\VASTO");
    }
}

TEST(StoreWrites, AFullDiskIsAClearErrorAndChangesNothing) {
    harness::FullDisk::install();
    QTemporaryDir dir;
    const QString file = dir.filePath("settings.db");
    Store store(file);
    store.write("Vasto", "Vasto.ini", "Address", "C:\\VASTO");
    store.write("Vasto", "Vasto.ini", "X1", "1500");
    auto values = [&](const Store& s) {
        return QStringList{s.read("Vasto", "Vasto.ini", "Address", "Z"),
                           s.read("Vasto", "Vasto.ini", "X1", "Z"), s.read("Vasto", "Vasto.ini", "New", "Z")};
    };
    const QStringList kept{"C:\\VASTO", "1500", "Z"};

    {
        harness::FullDisk full;
        const std::pair<const char*, std::function<void()>> writes[] = {
            {"write over a value", [&] { store.write("Vasto", "Vasto.ini", "Address", "D:\\VASTO"); }},
            {"write a new key", [&] { store.write("Vasto", "Vasto.ini", "New", "x"); }},
            {"delete a key", [&] { store.deleteKey("Vasto", "Vasto.ini", "X1"); }},
            {"delete a section", [&] { store.deleteSection("Vasto", "Vasto.ini"); }},
            {"delete an application", [&] { store.deleteApplication("Vasto"); }},
        };
        for (const auto& [what, write] : writes) {
            SCOPED_TRACE(what);
            try {
                write();
                ADD_FAILURE() << "a write to a full disk succeeded";
            } catch (const PlatformError& error) {
                EXPECT_EQ(error.number(), 75);
                EXPECT_EQ(error.text(), u"Cannot save to the settings file %1: the disk is full"_s.arg(file));
            }
            EXPECT_EQ(values(store), kept); // reads go on
        }
    }

    // Another program sees the same, and once there is room again the store works as before.
    EXPECT_EQ(values(Store(file)), kept);
    store.write("Vasto", "Vasto.ini", "Address", "D:\\VASTO");
    EXPECT_EQ(values(Store(file)), (QStringList{"D:\\VASTO", "1500", "Z"}));
}

// Creating the store where there is no room: the message says so, and the folder keeps exactly what
// it held (no empty settings.db, no -shm), so the next start on a disk with room begins afresh.
TEST(StoreCreation, OnAFullDiskLeavesTheFolderAsItWas) {
    harness::FullDisk::install();
    QTemporaryDir dir;
    const QString file = dir.filePath("settings.db");
    QFile(dir.filePath("kept.txt")).open(QIODevice::WriteOnly);
    const auto before = contents(dir.path());
    {
        harness::FullDisk full;
        try {
            Store store(file);
            ADD_FAILURE() << "a store was made on a full disk";
        } catch (const PlatformError& error) {
            EXPECT_EQ(error.number(), 75);
            EXPECT_EQ(error.text(), u"Cannot open the settings file %1: the disk is full"_s.arg(file));
        }
        EXPECT_EQ(contents(dir.path()), before);
    }
    Store store(file);
    store.write("Vasto", "Vasto.ini", "Address", "C:\\VASTO");
    EXPECT_EQ(Store(file).read("Vasto", "Vasto.ini", "Address", "Z"), "C:\\VASTO");
}

// The same on a real file system that has run out of room: a small tmpfs, filled up, in a mount
// namespace of a child of its own, so nothing outside the test ever sees it.
TEST(StoreCreation, OnARealFullFileSystemLeavesTheFolderAsItWas) {
    QTemporaryDir dir;
    const QString folder = dir.filePath("small");
    ASSERT_TRUE(QDir().mkdir(folder));
    constexpr int cannotMount = 77;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        auto fail = [](const std::string& what) {
            std::fprintf(stderr, "%s\n", what.c_str());
            std::_Exit(1);
        };
        const QByteArray mountPoint = QFile::encodeName(folder);
        if (::unshare(CLONE_NEWNS) != 0 ||
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("vasto-full", mountPoint.constData(), "tmpfs", 0, "size=64k") != 0)
            std::_Exit(cannotMount);
        // Fill it to the last block.
        QFile filler(folder + u"/filler"_s);
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) fail("no filler");
        const QByteArray block(4096, 'x');
        while (filler.write(block) == block.size()) {
        }
        filler.close();
        const auto before = contents(folder);
        const QString file = folder + u"/settings.db"_s;
        try {
            Store store(file);
            fail("a store was made on a full file system");
        } catch (const PlatformError& error) {
            if (error.text() != u"Cannot open the settings file %1: the disk is full"_s.arg(file))
                fail("the message was: " + error.text().toStdString());
        }
        if (contents(folder) != before) {
            std::string names;
            for (const auto& [name, entry] : contents(folder))
                names += " " + name.toStdString() + " (" + std::to_string(entry.second.size()) + " bytes)";
            fail("the folder now holds" + names);
        }
        // With room again, the store is made.
        QFile::remove(folder + u"/filler"_s);
        Store(file).write("Vasto", "Vasto.ini", "Address", "C:\\VASTO");
        if (Store(file).read("Vasto", "Vasto.ini", "Address", "Z") != u"C:\\VASTO"_s)
            fail("nothing was kept");
        std::_Exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the child ended by signal " << WTERMSIG(status);
    if (WEXITSTATUS(status) == cannotMount) GTEST_SKIP() << "this user may not mount a tmpfs of its own";
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

} // namespace
