// picsmith-batch's outputs: what is there and not ours is never replaced, by either of the tool's paths (its
// own for a JPEG or a bitmap, its Qt part for the rest), and what it writes gets its name whole or not at
// all.

#include "platform/core/error.h"
#include "platform/pictures/writers.h"
#include "tests/harness/another_user.h"
#include "tests/pictures/batch_runner.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <map>
#include <optional>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/time.h>
#include <unistd.h>

#include <string>

using namespace platform::pictures;
using namespace Qt::StringLiterals;

namespace {

QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray local(const QString& path) {
    return QFile::encodeName(path);
}

struct stat statOf(const QString& path) {
    struct stat st {};
    EXPECT_EQ(::lstat(local(path).constData(), &st), 0) << path.toStdString();
    return st;
}

// The words of the same icon command for each of the tool's paths: a colour given by its name is the Qt
// part's to read.
struct Path {
    const char* name;
    QStringList extra;
};
const Path bothPaths[] = {{"its own path", {}}, {"its Qt part", {"--mask", "red"}}};

class BatchTargets : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        QImage picture(40, 30, QImage::Format_RGB32);
        picture.fill(qRgb(10, 120, 200));
        input = path("picture.bmp");
        saveBmp(picture, input);
    }

    QString path(const QString& name) const { return dir.filePath(name); }

    // Hidden names in a folder: the temporaries a write could leave.
    static QStringList hidden(const QString& folder) {
        QStringList names = QDir(folder).entryList(QDir::Hidden | QDir::System | QDir::Files);
        names.removeIf([](const QString& n) { return !n.startsWith('.'); });
        return names;
    }

    QTemporaryDir dir;
    QString input;
};

TEST_F(BatchTargets, WhatIsNoRegularFileIsNeverReplacedWithOrWithoutForce) {
    ASSERT_EQ(::mkfifo(local(path("pipe.ico")).constData(), 0600), 0);
    // A device through a link: root's own null device here, as a fault would replace whatever the link
    // leads to, and the system's, which another user may not replace anyway.
    const QString device = ::geteuid() == 0 ? path("null") : QStringLiteral("/dev/null");
    if (::geteuid() == 0) {
        ASSERT_EQ(::mknod(local(device).constData(), S_IFCHR | 0666, makedev(1, 3)), 0);
    }
    ASSERT_TRUE(QFile::link(device, path("null.ico")));
    ASSERT_TRUE(QFile::link(path("pipe.ico"), path("to-pipe.ico")));
    struct Case {
        QString out, kind;
    };
    const Case cases[] = {
        {path("pipe.ico"), "a named pipe"},
        {path("null.ico"), "a device"},
        {path("to-pipe.ico"), "a named pipe"},
    };
    for (const Case& c : cases) {
        for (const Path& way : bothPaths) {
            for (const bool force : {true, false}) {
                SCOPED_TRACE(c.out.toStdString() + ", " + way.name + (force ? ", --force" : ""));
                QStringList args = QStringList{"icon", input, c.out} + way.extra;
                if (force) args << "--force";
                const Outcome r = batch(args);
                EXPECT_EQ(r.status, 1);
                EXPECT_EQ(r.err.trimmed(),
                          "picsmith-batch: " + c.out + " is " + c.kind + "; it is not replaced");
            }
        }
        // Folder mode, into a folder where the icon's name is the node.
        SCOPED_TRACE(c.out.toStdString() + ", folder mode");
        const QString folder = path("in-" + QFileInfo(c.out).completeBaseName());
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_TRUE(QFile::copy(input, folder + "/" + QFileInfo(c.out).completeBaseName() + ".bmp"));
        const Outcome r = batch({"icon", "--force", "--out", dir.path(), folder});
        EXPECT_EQ(r.status, 1);
        EXPECT_TRUE(r.err.contains(c.out + " is " + c.kind + "; it is not replaced")) << r.err.toStdString();
    }
    EXPECT_TRUE(S_ISFIFO(statOf(path("pipe.ico")).st_mode));
    EXPECT_TRUE(QFileInfo(path("null.ico")).isSymLink());
    EXPECT_EQ(QFileInfo(path("null.ico")).symLinkTarget(), device);
    EXPECT_TRUE(S_ISCHR(statOf(device).st_mode));
    EXPECT_TRUE(QFileInfo(path("to-pipe.ico")).isSymLink());
    EXPECT_EQ(hidden(dir.path()), QStringList());
}

TEST_F(BatchTargets, ForceReplacesTheRegularFileALinkLeadsToAndKeepsTheLink) {
    for (const Path& way : bothPaths) {
        SCOPED_TRACE(way.name);
        const QString real = path("real.ico"), link = path("link.ico");
        QFile::remove(real);
        QFile::remove(link);
        QFile f(real);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old");
        f.close();
        ASSERT_TRUE(QFile::link(real, link));
        const Outcome refused = batch(QStringList{"icon", input, link} + way.extra);
        EXPECT_EQ(refused.status, 1);
        EXPECT_EQ(refused.err.trimmed(), "picsmith-batch: " + link + " exists; give --force to overwrite it");
        const Outcome r = batch(QStringList{"icon", input, link, "--force"} + way.extra);
        EXPECT_EQ(r.status, 0) << r.err.toStdString();
        EXPECT_TRUE(QFileInfo(link).isSymLink());
        EXPECT_TRUE(fileBytes(real).startsWith(QByteArray("\0\0\1\0", 4)));
    }
}

// Two runs into one folder at once, neither told to replace: each name is made once, by one of them, and the
// other says the name exists.
TEST_F(BatchTargets, TwoRunsAtOnceWithoutForceTogetherMakeEachIconOnce) {
    constexpr int pictures = 300;
    const QString in = path("in"), out = path("out");
    ASSERT_TRUE(QDir().mkpath(in));
    ASSERT_TRUE(QDir().mkpath(out));
    for (int i = 0; i < pictures; ++i)
        ASSERT_TRUE(QFile::copy(input, in + QString("/p%1.bmp").arg(i)));
    QProcess runs[2];
    for (QProcess& p : runs)
        p.start(batchTool, {"icon", "--out", out, in});
    int made = 0;
    for (QProcess& p : runs) {
        ASSERT_TRUE(p.waitForFinished(120000));
        const QStringList lines =
            QString::fromLocal8Bit(p.readAllStandardError()).split('\n', Qt::SkipEmptyParts);
        int refused = 0;
        for (const QString& line : lines) {
            if (line.endsWith(" pictures failed")) continue;
            EXPECT_TRUE(line.endsWith(".ico exists; give --force to overwrite it")) << line.toStdString();
            ++refused;
        }
        EXPECT_EQ(p.exitCode(), refused ? 1 : 0);
        made += pictures - refused;
    }
    EXPECT_EQ(made, pictures);
    EXPECT_EQ(QDir(out).entryList(QDir::Files).size(), pictures);
    EXPECT_EQ(hidden(out), QStringList());
}

TEST_F(BatchTargets, AReplacedFileKeepsItsOwnerGroupAndSetUserIdBit) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root may give a file to another user";
    for (const Path& way : bothPaths) {
        SCOPED_TRACE(way.name);
        const QString out = path("theirs.ico");
        QFile::remove(out);
        QFile f(out);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.close();
        ASSERT_EQ(::chown(local(out).constData(), 65534, 65534), 0);
        ASSERT_EQ(::chmod(local(out).constData(), 04754), 0);
        const Outcome r = batch(QStringList{"icon", input, out, "--force"} + way.extra);
        EXPECT_EQ(r.status, 0) << r.err.toStdString();
        const struct stat st = statOf(out);
        EXPECT_EQ(st.st_uid, 65534u);
        EXPECT_EQ(st.st_gid, 65534u);
        EXPECT_EQ(st.st_mode & 07777, 04754u);
        EXPECT_GT(st.st_size, 0);
    }
}

TEST_F(BatchTargets, NamesUpToTheLongestAFolderHoldsAreWritten) {
    const QString base(251, 'n'); // with ".ico", 255 bytes
    for (const Path& way : bothPaths) {
        SCOPED_TRACE(way.name);
        const QString out = path(base + ".ico");
        QFile::remove(out);
        const Outcome r = batch(QStringList{"icon", input, out} + way.extra);
        EXPECT_EQ(r.status, 0) << r.err.toStdString();
        EXPECT_TRUE(fileBytes(out).startsWith(QByteArray("\0\0\1\0", 4)));
    }
    // One longer: the system's reason, after the classic text.
    const QString tooLong = path(base + "n.ico");
    const Outcome r = batch({"icon", input, tooLong});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.trimmed(), "picsmith-batch: " + tooLong +
                                   ": cannot be written (Path/File access error: the name is too long)");
    // In folder mode, from a picture of such a name.
    const QString in = path("in"), out = path("out");
    ASSERT_TRUE(QDir().mkpath(in));
    ASSERT_TRUE(QDir().mkpath(out));
    ASSERT_TRUE(QFile::copy(input, in + "/" + base + ".bmp"));
    const Outcome folder = batch({"icon", "--out", out, in});
    EXPECT_EQ(folder.status, 0) << folder.err.toStdString();
    EXPECT_EQ(QDir(out).entryList(QDir::Files), QStringList{base + ".ico"});
}

TEST_F(BatchTargets, AWriteRefusedByTheSystemSaysWhy) {
    // Run as a user who is not root, into a folder that user may not write; as root, the tool and its Qt
    // part are copied where nobody can run them, wherever the build lies.
    const bool root = ::geteuid() == 0;
    std::optional<another_user::Carried> carried;
    if (root) {
        carried.emplace(std::vector<std::pair<QString, QString>>{
            {batchTool, u"picsmith-batch"_s}, {batchModule, u"libpicsmith-batch-qt.so"_s}});
        if (!carried->why().isEmpty()) GTEST_SKIP() << carried->why().toStdString();
    }
    ASSERT_EQ(::chmod(local(dir.path()).constData(), 0755), 0);
    if (root)
        if (const QString why = another_user::nobodyCan(u"-r"_s, input); !why.isEmpty())
            GTEST_SKIP() << why.toStdString();
    const QString out = path("new.ico");
    const QStringList args{"icon", input, out};
    const Outcome r = root
                          ? run(another_user::asNobody()[0],
                                another_user::asNobody().mid(1) << carried->path(u"picsmith-batch"_s) << args,
                                {}, QProcessEnvironment::systemEnvironment(), carried->folder())
                          : batch(args);
    if (!root && ::access(local(dir.path()).constData(), W_OK) == 0)
        GTEST_SKIP() << "this user may write any folder";
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.trimmed(),
              "picsmith-batch: " + out + ": cannot be written (Path/File access error: permission denied)");
    EXPECT_FALSE(QFile::exists(out));
}

TEST_F(BatchTargets, TemporariesAKilledRunLeftAreRemovedAndAKilledRunLeavesNone) {
    const QString in = path("in"), out = path("out");
    ASSERT_TRUE(QDir().mkpath(in));
    ASSERT_TRUE(QDir().mkpath(out));
    // What a run killed before (on a file system with no unnamed files) left: ours, and one that is not.
    for (const char* name : {".~vtk2x9q0", ".notes"}) {
        QFile f(out + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.close();
        const struct timeval old[2] = {{1000000000, 0}, {1000000000, 0}};
        ASSERT_EQ(::utimes(local(out + "/" + name).constData(), old), 0);
    }
    ASSERT_TRUE(QFile::copy(input, in + "/one.bmp"));
    const Outcome r = batch({"icon", "--out", out, in});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(hidden(out), QStringList{".notes"});

    // Killed while it writes new icons: no temporary stays. Killed while it replaces icons, a name may
    // stay for an instant; the next run in the folder removes it.
    for (int i = 0; i < 400; ++i)
        ASSERT_TRUE(QFile::copy(input, in + QString("/p%1.bmp").arg(i)));
    for (const bool force : {false, true}) {
        SCOPED_TRACE(force ? "replacing" : "new icons");
        QProcess p;
        p.start(batchTool,
                QStringList{"icon", "--out", out, in} + (force ? QStringList{"--force"} : QStringList()));
        ASSERT_TRUE(p.waitForStarted());
        // Once it has begun to write, as a user's kill would find it.
        while (QDir(out).entryList({"p*.ico"}, QDir::Files).isEmpty() && p.state() == QProcess::Running)
            p.waitForFinished(1);
        if (const qint64 pid = p.processId(); pid > 0 && p.state() == QProcess::Running)
            ::kill(pid_t(pid), SIGKILL);
        p.waitForFinished();
        if (force) batch({"icon", "--out", out, "--force", input});
        EXPECT_EQ(hidden(out), QStringList{".notes"});
    }
}

// A window's save goes through the same writer: the classic error, with the system's reason.
TEST_F(BatchTargets, AWindowsSaveThatFailsKeepsTheClassicErrorAndSaysWhy) {
    ASSERT_EQ(::mkfifo(local(path("pipe.bmp")).constData(), 0600), 0);
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::red);
    const struct {
        QString target, text;
    } cases[] = {
        {path(QString(256, 'n') + ".bmp"), "Path/File access error: the name is too long"},
        {path("pipe.bmp"), "Path/File access error: it is a named pipe, not a file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target.toStdString());
        try {
            saveBmp(picture, c.target);
            ADD_FAILURE() << "saved";
        } catch (const platform::PlatformError& e) {
            EXPECT_EQ(e.number(), 75);
            EXPECT_EQ(e.text(), c.text);
        }
    }
    EXPECT_TRUE(S_ISFIFO(statOf(path("pipe.bmp")).st_mode));
}

// The calls that put files and names on the disk, as strace saw them complete, in order: "sync" for a
// file's or the file system's data, "name" for a link or rename to a name that is not hidden, "folder" for a
// folder's sync (an fsync, as the tool syncs files with fdatasync).
QStringList durableSteps(const QString& log) {
    QFile f(log);
    if (!f.open(QIODevice::ReadOnly)) return {"no log"};
    static const QRegularExpression call(u"^\\d+\\s+(?:<\\.\\.\\. (\\w+) resumed>|(\\w+)\\()(.*)$"_s);
    QStringList steps;
    for (const QString& line : QString::fromUtf8(f.readAll()).split('\n')) {
        const auto m = call.match(line);
        if (!m.hasMatch() || line.contains("<unfinished") || !line.contains(QRegularExpression(u"= 0$"_s)))
            continue;
        const QString name = m.captured(1).isEmpty() ? m.captured(2) : m.captured(1);
        QString step;
        if (name == "fdatasync" || name == "syncfs")
            step = "sync";
        else if (name == "fsync")
            step = "folder";
        else if (name.startsWith("link") || name.startsWith("rename")) {
            // Where it links or renames to: the last name on the line.
            static const QRegularExpression to(u"\"([^\"]*)\"[^\"]*$"_s);
            if (!to.match(line).captured(1).startsWith(".~vt")) step = "name";
        }
        // Steps of one kind in a row are one step here.
        if (!step.isEmpty() && (steps.isEmpty() || steps.back() != step)) steps << step;
    }
    return steps;
}

// Where an icon got its name before its own file was synced, by the thread that named it, as strace -f saw
// the calls complete: each name (a link from the file's descriptor, or from its temporary) must follow a sync
// of that very descriptor on the same thread, and the folder's sync must follow every name. The lines that
// say what is wrong; the count of names in `named`.
QStringList namesBeforeTheirSyncs(const QString& log, int& named) {
    QFile f(log);
    if (!f.open(QIODevice::ReadOnly)) return {"no log"};
    static const QRegularExpression call(u"^(\\d+)\\s+(?:<\\.\\.\\. (\\w+) resumed>|(\\w+)\\()(.*)$"_s);
    static const QRegularExpression fromDescriptor(u"^(?:AT_FDCWD, \"/proc/self/fd/(\\d+)\"|(\\d+), \"\")"_s);
    static const QRegularExpression to(u"\"([^\"]*)\"[^\"]*$"_s);
    std::map<QString, QString> pending, syncedBy; // each thread's call under way, and the last fd it synced
    std::map<QString, QString> temporaryOf;       // a temporary's name and the fd it was linked from
    QStringList wrong;
    bool folderSynced = false;
    named = 0;
    for (const QString& line : QString::fromUtf8(f.readAll()).split('\n')) {
        const auto m = call.match(line);
        if (!m.hasMatch()) continue;
        const QString thread = m.captured(1);
        const bool resumed = !m.captured(2).isEmpty();
        const QString name = resumed ? m.captured(2) : m.captured(3);
        if (line.contains("<unfinished")) {
            pending[thread] = m.captured(4);
            continue;
        }
        const QString args = resumed ? pending[thread] : m.captured(4);
        if (!line.contains(QRegularExpression(u"= 0$"_s))) continue;
        if (name == "fdatasync") {
            static const QRegularExpression descriptor(u"^(\\d+)"_s);
            syncedBy[thread] = descriptor.match(args).captured(1);
        } else if (name == "fsync") {
            folderSynced = true;
        } else if (name.startsWith("link") || name.startsWith("rename")) {
            const QString target = to.match(line.contains("resumed") ? args : line).captured(1);
            const auto source = fromDescriptor.match(args);
            QString fd = source.hasMatch() ? source.captured(1) + source.captured(2) : QString();
            if (fd.isEmpty()) // renamed from its temporary
                fd = temporaryOf[args.section(u'"', 1, 1)];
            if (target.startsWith(".~vt")) {
                temporaryOf[target] = fd;
                continue;
            }
            ++named;
            if (folderSynced) wrong << target + " named after the folder was synced";
            if (fd.isEmpty() || syncedBy[thread] != fd)
                wrong << target + " named by thread " + thread + " from descriptor " + fd +
                             " after a sync of " + syncedBy[thread];
        }
    }
    if (!folderSynced) wrong << "the folder was not synced";
    return wrong;
}

TEST_F(BatchTargets, EachIconIsOnTheDiskBeforeItsNameAndItsFolderAfter) {
    if (QStandardPaths::findExecutable("strace").isEmpty()) GTEST_SKIP() << "strace is not installed";
    const QString log = path("calls.txt");
    auto traced = [&](const QStringList& args) {
        return run("strace", QStringList{"-f", "-qq", "-o", log, "-e",
                                         "trace=fdatasync,fsync,syncfs,link,linkat,rename,renameat,renameat2",
                                         batchTool} +
                                 args);
    };
    for (const Path& way : bothPaths) {
        SCOPED_TRACE(way.name);
        const Outcome r = traced(QStringList{"icon", "--force", input, path("one.ico")} + way.extra);
        if (r.status != 0 && !QFile::exists(log)) GTEST_SKIP() << "strace cannot trace here";
        ASSERT_EQ(r.status, 0) << r.err.toStdString();
        EXPECT_EQ(durableSteps(log), (QStringList{"sync", "name", "folder"}));
    }
    // Folder mode, with icons enough to be named in groups: every name after a sync, the folder last.
    const QString in = path("in"), out = path("out");
    ASSERT_TRUE(QDir().mkpath(in));
    ASSERT_TRUE(QDir().mkpath(out));
    for (int i = 0; i < 150; ++i)
        ASSERT_TRUE(QFile::copy(input, in + QString("/p%1.bmp").arg(i)));
    for (const Path& way : bothPaths) {
        SCOPED_TRACE(way.name);
        ASSERT_EQ(traced(QStringList{"icon", "--out", out, "--force", in} + way.extra).status, 0);
        const QString steps = durableSteps(log).join(' ');
        EXPECT_TRUE(QRegularExpression(u"^(sync name )+folder$"_s).match(steps).hasMatch())
            << steps.toStdString();
        int named = 0;
        EXPECT_EQ(namesBeforeTheirSyncs(log, named), QStringList());
        EXPECT_EQ(named, 150);
        EXPECT_EQ(QDir(out).entryList(QDir::Files).size(), 150);
    }
}

} // namespace
