/*
 * Runs HostLauncher against real processes, the real `gio open` and a private D-Bus daemon, so
 * that nothing reaches the desktop or login manager of the machine. Started programs are shell
 * scripts written into a temporary folder; they report by writing files, which the tests poll for
 * with waitFor(), because the launcher does not wait for them. Failures are expected as
 * PlatformError with a number and a text that names the cause. For restarts, the PrivateBus
 * fixture starts the daemon and, when a test asks for it, puts a FakeLoginManager on the bus from
 * a second thread.
 */
#include "platform/core/error.h"
#include "platform/system/host_launcher.h"
#include "tests/system/desktop_opener.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <atomic>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

using platform::PlatformError;
using platform::system::HostLauncher;

// Qt's D-Bus classes need an application object, and a process may have only one, so it is made on
// first use and kept. QCoreApplication holds on to argc and argv by reference, which is why they
// are static too.
QCoreApplication& application() {
    static int argc = 1;
    static char name[] = "system_tests";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

// Returns the path so that a file can be made in the middle of a table of cases. The file is
// closed before it gets its permissions, as the system refuses to run a program that is still open
// for writing.
QString writeFile(const QString& path, const QByteArray& content, QFile::Permissions permissions) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();
    EXPECT_TRUE(file.setPermissions(permissions));
    return path;
}

// Polls for about 30 s (600 times 50 ms) and tests once more after the last pause, so a condition
// that comes true during it still counts.
bool waitFor(const std::function<bool()>& condition) {
    for (int i = 0; i < 600; ++i) {
        if (condition()) return true;
        QThread::msleep(50);
    }
    return condition();
}

// A file that is missing reads as empty, so this can be polled before the program has created it.
QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

constexpr QFile::Permissions executable = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
constexpr QFile::Permissions plain = QFile::ReadOwner | QFile::WriteOwner;

// The program cannot finish before the file `release` exists, short of its own time limit, so
// finding no `done` right after the start shows that the launcher did not wait.
TEST(HostLauncher, StartsTheFileWithoutArgumentsAndDoesNotWait) {
    QTemporaryDir dir;
    const QString begun = dir.filePath("begun"), release = dir.filePath("release"),
                  done = dir.filePath("done");
    // The program notes its arguments and folder, then waits (at most 30 s) until it is released.
    const QString program =
        writeFile(dir.filePath("Vasto1.exe"),
                  u"#!/bin/sh\n"
                  "echo \"$# $PWD\" > '%1'\n"
                  "i=0; while [ ! -e '%2' ] && [ $i -lt 300 ]; do sleep 0.1; i=$((i+1)); done\n"
                  "touch '%3'\n"_s.arg(begun, release, done)
                      .toUtf8(),
                  executable);
    HostLauncher launcher;
    launcher.startProgram(program);
    EXPECT_FALSE(QFile::exists(done)) << "startProgram waited for the program to end";
    // The shell creates the file before echo fills it, so its existence is not enough; the line
    // end shows that the whole line is there.
    ASSERT_TRUE(waitFor([&] { return contents(begun).endsWith('\n'); }));
    // "0" is the count of arguments, and the folder must be the one this process runs in.
    EXPECT_EQ(contents(begun), "0 " + QDir::currentPath().toUtf8() + "\n");
    writeFile(release, "", plain);
    EXPECT_TRUE(waitFor([&] { return QFile::exists(done); }));
}

// A file that is missing gives 53; one that exists but cannot be run gives 75, whether it lacks
// the execute bit, is a folder or has content the system cannot execute. The text has to name the
// path in each case.
TEST(HostLauncher, FilesThatCannotBeStartedAreErrors) {
    QTemporaryDir dir;
    struct Case {
        const char* what;
        QString path;
        int number;
    };
    // Junk.exe has the execute bit, so only its content can make the start fail. Its length is
    // given because a zero byte stands in the middle.
    const Case cases[] = {
        {"missing", dir.filePath("Vasto9.exe"), 53},
        {"not executable", writeFile(dir.filePath("Plain.exe"), "#!/bin/sh\ntouch x\n", plain), 75},
        {"a folder", dir.path(), 75},
        {"not a program", writeFile(dir.filePath("Junk.exe"), QByteArray("MZ\x90\0junk", 8), executable), 75},
    };
    HostLauncher launcher;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            launcher.startProgram(c.path);
            ADD_FAILURE() << "started";
        } catch (const PlatformError& error) {
            EXPECT_EQ(error.number(), c.number);
            EXPECT_TRUE(error.text().contains(c.path)) << error.text().toStdString();
        }
    }
}

// A program that writes each of its arguments on a line of its own into the file `out`.
QString argumentWriter(const QString& path, const QString& out) {
    // Writes to a .part file and renames it at the end, so once `out` exists it is complete and
    // waiting for its existence is enough.
    return writeFile(
        path,
        u"#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '%1.part'\nmv '%1.part' '%1'\n"_s
            .arg(out)
            .toUtf8(),
        executable);
}

TEST(HostLauncher, ArgumentsReachTheProgramAsTheyAreWithNoShellBetween) {
    QTemporaryDir dir;
    const QString out = dir.filePath("args");
    const QString program = argumentWriter(dir.filePath("Support"), out);
    // A shell would split, expand or reject most of these. The empty one at the end must arrive as
    // an argument too, which shows as a blank last line in the output.
    const QStringList arguments = {"2", "two words", "$(touch hacked)", "a;b|c", "'quoted\"", ""};
    HostLauncher launcher;
    launcher.startProgram(program, arguments);
    ASSERT_TRUE(waitFor([&] { return QFile::exists(out); }));
    EXPECT_EQ(contents(out).toStdString(), (arguments.join('\n') + '\n').toStdString());
    // Had a shell expanded $(touch hacked), the file would be in the current folder, which started
    // programs inherit.
    EXPECT_FALSE(QFile::exists(QDir::current().filePath("hacked")));
}

// Folders and documents go to the desktop's program for them through the real opener, which says
// when the desktop has none: that is an error the user is told, not a silent nothing.
TEST(HostLauncher, DocumentsAreOpenedByTheDesktopsProgramForThem) {
    if (QStandardPaths::findExecutable("gio").isEmpty())
        GTEST_SKIP() << "gio (libglib2.0-bin) is not installed";
    QTemporaryDir dir;
    desktop_opener::Desktop desktop(dir.filePath("desktop"));
    // Changes the environment of this process, which `gio` inherits; the destructor of `desktop`
    // puts it back.
    desktop.useInThisProcess();
    const QString folder = dir.filePath("My Letters");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString notes = writeFile(dir.filePath("My Letters/notes.txt"), "some text\n", plain);
    HostLauncher launcher;
    for (const QString& path : {folder, notes}) {
        SCOPED_TRACE(path.toStdString());
        // The file left from the previous round would satisfy the wait below at once.
        QFile::remove(desktop.opened());
        launcher.openDocument(path);
        ASSERT_TRUE(waitFor([&] { return QFile::exists(desktop.opened()); }));
        EXPECT_EQ(contents(desktop.opened()).toStdString(), (path + '\n').toStdString());
    }
}

TEST(HostLauncher, DocumentsThatCannotBeOpenedAreErrors) {
    QTemporaryDir dir;
    desktop_opener::Desktop desktop(dir.filePath("desktop"));
    desktop.useInThisProcess();
    // Starts with control bytes, a zero among them, so it does not pass for the plain text the
    // test desktop has a program for. The length is given because of that zero.
    const QString sheet = writeFile(dir.filePath("sheet.xyz"), QByteArray("\0\1\2\3binary", 10), plain);
    struct Case {
        const char* what;
        QString path;
        QString opener; // empty: gio from the search path
        int number;
        QString reason;
    };
    // `reason` is only how the text must begin, which leaves room for further details after it.
    const Case cases[] = {
        {"missing", dir.filePath("gone.txt"), "", 53, "File not found: " + dir.filePath("gone.txt")},
        {"no program for its kind", sheet, "", 68,
         sheet + " cannot be opened: Failed to find default application"},
        {"no opener", sheet, dir.filePath("no-such-opener"), 68,
         sheet + " cannot be opened: " + dir.filePath("no-such-opener") + " could not be started"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.opener.isEmpty() && QStandardPaths::findExecutable("gio").isEmpty())
            GTEST_SKIP() << "gio (libglib2.0-bin) is not installed";
        HostLauncher launcher;
        if (!c.opener.isEmpty()) launcher.setOpener(c.opener);
        try {
            launcher.openDocument(c.path);
            ADD_FAILURE() << "opened";
        } catch (const PlatformError& error) {
            EXPECT_EQ(error.number(), c.number);
            EXPECT_TRUE(error.text().startsWith(c.reason)) << error.text().toStdString();
        }
    }
    // The errors must not come with the registered program being run after all.
    EXPECT_FALSE(QFile::exists(desktop.opened()));
}

// A stand-in for the login manager on a private bus.
class FakeLoginManager : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")
public:
    // Atomic because the slot runs in the service thread while the test thread sets and reads
    // these.
    std::atomic<int> reboots{0};
    std::atomic<bool> interactive{false};
    std::atomic<bool> interactiveAuthorization{false};
    std::atomic<bool> refuse{false};

public slots:
    // Exported as the D-Bus method of the same name, so the name and the single bool are part of
    // the interface the launcher calls.
    void Reboot(bool interactiveArgument) {
        // The error takes the place of the normal reply, and the request is not counted.
        if (refuse) {
            sendErrorReply(u"org.freedesktop.DBus.Error.AccessDenied"_s, u"Not allowed"_s);
            return;
        }
        interactive = interactiveArgument;
        // message() is valid only while a D-Bus call is being handled. This flag belongs to the
        // message itself and is separate from the method's argument.
        interactiveAuthorization = message().isInteractiveAuthorizationAllowed();
        // Counted last, so whoever sees the new count also sees the two flags of that call.
        ++reboots;
    }
};

// Each test has its own bus daemon. It begins without a login manager, so a test can try the empty
// bus before calling serveLoginManager().
class PrivateBus : public ::testing::Test {
protected:
    void SetUp() override {
        application();
        // With --nofork the daemon stays a child that TearDown() can end, and the address it
        // prints is also the sign that it is ready.
        daemon.start("dbus-daemon", {"--session", "--nofork", "--print-address"});
        if (!daemon.waitForStarted(10000)) GTEST_SKIP() << "dbus-daemon is not installed";
        ASSERT_TRUE(daemon.waitForReadyRead(10000));
        address = QString::fromUtf8(daemon.readLine()).trimmed();
        ASSERT_FALSE(address.isEmpty());
    }
    // Also runs after a skipped or failed SetUp(), when the thread was never started. The
    // connection goes first, so no more calls arrive for `fake` when its thread stops.
    void TearDown() override {
        if (serviceThread.isRunning()) {
            QDBusConnection::disconnectFromBus("fake-login1");
            serviceThread.quit();
            serviceThread.wait();
        }
        daemon.kill();
        daemon.waitForFinished();
    }

    void serveLoginManager() {
        fake.moveToThread(&serviceThread);
        serviceThread.start();
        QDBusConnection bus = QDBusConnection::connectToBus(address, "fake-login1");
        ASSERT_TRUE(bus.isConnected());
        ASSERT_TRUE(bus.registerObject("/org/freedesktop/login1", &fake, QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(bus.registerService("org.freedesktop.login1"));
    }

    QProcess daemon;
    QString address;
    QThread serviceThread;
    FakeLoginManager fake;
};

TEST_F(PrivateBus, RestartAsksTheLoginManagerToRebootInteractively) {
    serveLoginManager();
    HostLauncher launcher(address);
    launcher.restartComputer();
    EXPECT_EQ(fake.reboots, 1);
    EXPECT_TRUE(fake.interactive);
    EXPECT_TRUE(fake.interactiveAuthorization);
}

// One launcher is used throughout: a failed attempt on the empty bus must not keep it from
// reaching the login manager that appears later.
TEST_F(PrivateBus, ARefusedOrUnansweredRestartIsAnError) {
    HostLauncher launcher(address);
    // No login manager on the bus.
    EXPECT_THROW(launcher.restartComputer(), PlatformError);

    serveLoginManager();
    fake.refuse = true;
    try {
        launcher.restartComputer();
        ADD_FAILURE() << "a refused restart was taken as done";
    } catch (const PlatformError& error) {
        EXPECT_EQ(error.number(), 68);
        EXPECT_TRUE(error.text().contains("Not allowed")) << error.text().toStdString();
    }
    EXPECT_EQ(fake.reboots, 0);
}

TEST(HostLauncherBus, ABusThatCannotBeReachedIsAnError) {
    application();
    QTemporaryDir dir;
    // The temporary folder exists but holds no such socket, so connecting to the bus itself fails.
    HostLauncher launcher("unix:path=" + dir.filePath("no-bus-here"));
    EXPECT_THROW(launcher.restartComputer(), PlatformError);
}

} // namespace

#include "host_launcher_test.moc"
