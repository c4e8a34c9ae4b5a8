#include "platform/settings/store.h"

#include "platform/core/error.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <initializer_list>
#include <thread>

using namespace Qt::StringLiterals;

namespace platform::settings {

namespace {

// One row per value. The folded columns carry the identity; the plain ones keep the case of the
// first write.
constexpr const char* schema = "CREATE TABLE IF NOT EXISTS entry ("
                               " app TEXT NOT NULL, app_fold TEXT NOT NULL,"
                               " section TEXT NOT NULL, section_fold TEXT NOT NULL,"
                               " key TEXT NOT NULL, key_fold TEXT NOT NULL,"
                               " value TEXT NOT NULL,"
                               " PRIMARY KEY (app_fold, section_fold, key_fold)) WITHOUT ROWID";

// The files SQLite keeps beside a database in WAL mode.
constexpr const char* companions[] = {"-wal", "-shm"};

QString fold(const QString& name) {
    return name.toCaseFolded();
}

QString nativeName(const QString& file) {
    return QDir::toNativeSeparators(file);
}

QString systemText(int errnoValue) {
    return QString::fromLocal8Bit(std::strerror(errnoValue));
}

QString busyReason(std::chrono::milliseconds wait) {
    return u"another program kept it locked for %1 seconds"_s.arg(double(wait.count()) / 1000.0);
}

// Between two looks at a lock held by another program: short, because while a writer waits with its
// turn taken, the lock stays free from its release until that writer looks again.
void lookAgainLater(int attempt) {
    std::this_thread::sleep_for(std::chrono::microseconds(std::min(1000, 100 << std::min(attempt, 4))));
}

// A store holds a few pages: each connection takes them from the heap as it reads them, not from a
// block that SQLite would otherwise set aside for each connection (and its temporary database) at its
// first read. Before SQLite's first use; later it changes nothing.
void allocatePagesAsRead() {
    static const bool configured = (sqlite3_config(SQLITE_CONFIG_PAGECACHE, nullptr, 0, 0), true);
    Q_UNUSED(configured);
}

// 0 when this user may write to path, else why not.
int writeRefusal(const QString& path) {
    return ::faccessat(AT_FDCWD, QFile::encodeName(path).constData(), W_OK, AT_EACCESS) == 0 ? 0 : errno;
}

} // namespace

// What SQLite refused, with the reason in words.
struct Store::Failure {
    int code;
    QString reason;
};

// A writer's place in line for the write lock. SQLite only polls for that lock, with no order, so a
// program that begins its next write microseconds after its last commit would keep a waiting one
// out for as long as it goes on writing. A writer therefore locks the store's folder (flock, which
// SQLite never uses) while it waits for the write lock and lets go once it has it: the writer that
// just committed cannot begin again before the one already waiting has had its write. Where the
// file system has no flock, SQLite alone keeps the writes apart, only not in turn.
class Store::Turn {
public:
    explicit Turn(const Store& store) : store_(store) {
        if (store.turnFd_ < 0) return;
        for (int attempt = 0; ::flock(store.turnFd_, LOCK_EX | LOCK_NB) != 0; ++attempt) {
            if (errno == EINTR) continue;
            if (errno != EWOULDBLOCK) return;
            if (store.waitLimit_.hasExpired()) throw Failure{SQLITE_BUSY, busyReason(store.busyWait_)};
            lookAgainLater(attempt);
        }
        held_ = true;
    }
    ~Turn() {
        if (held_) ::flock(store_.turnFd_, LOCK_UN);
    }
    Turn(const Turn&) = delete;
    Turn& operator=(const Turn&) = delete;

private:
    const Store& store_;
    bool held_ = false;
};

class Store::Statement {
public:
    Statement(const Store& store, const char* sql) : store_(store) {
        if (sqlite3_prepare_v2(store.db_, sql, -1, &stmt_, nullptr) != SQLITE_OK) store.fail();
    }
    // A statement the store keeps compiled: reset however its use ends, since one left on its row would
    // hold its read transaction open, and later reads would see the store as it was then.
    Statement(const Store& store, sqlite3_stmt* kept) : store_(store), stmt_(kept), kept_(true) {}
    ~Statement() {
        if (!kept_) {
            sqlite3_finalize(stmt_);
            return;
        }
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& bind(std::initializer_list<QString> values) {
        int index = 1;
        for (const QString& value : values) {
            const QByteArray utf8 = value.toUtf8();
            if (sqlite3_bind_text(stmt_, index++, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT) !=
                SQLITE_OK)
                store_.fail();
        }
        return *this;
    }

    // True while a row is there; false when done.
    bool step() {
        const int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        store_.fail();
    }

    QString text(int column) const {
        const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
        return QString::fromUtf8(data, sqlite3_column_bytes(stmt_, column));
    }

private:
    const Store& store_;
    sqlite3_stmt* stmt_ = nullptr;
    const bool kept_ = false;
};

Store::Store(const QString& databaseFile, std::chrono::milliseconds busyWait)
    : file_(databaseFile), busyWait_(busyWait) {
    allocatePagesAsRead();
    // Nothing is made in a folder that this user may not write to: SQLite would need its journal
    // files there for every write.
    const QString folder = QFileInfo(file_).absolutePath();
    if (QFileInfo(folder).isDir())
        if (const int refusal = writeRefusal(folder))
            cannotWrite(u"its folder %1 is read-only (%2)"_s.arg(nativeName(folder), systemText(refusal)));

    const QByteArray path = QFile::encodeName(databaseFile);
    struct stat info {};
    if (::stat(path.constData(), &info) == 0) {
        // A store is made whole, so it is never empty: an empty file is one that was cut short.
        if (S_ISREG(info.st_mode) && info.st_size == 0) damaged();
    } else if (errno == ENOENT) {
        create();
    }
    if (sqlite3_open_v2(path.constData(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        const int refusal = db_ ? sqlite3_system_errno(db_) : 0;
        const QString reason = refusal ? systemText(refusal)
                               : db_   ? QString::fromUtf8(sqlite3_errmsg(db_))
                                       : u"out of memory"_s;
        sqlite3_close(db_);
        db_ = nullptr;
        cannotOpen(reason);
    }
    sqlite3_busy_handler(db_, &Store::waitForLock, this);
    sqlite3_extended_result_codes(db_, 1);
    turnFd_ = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);

    try {
        startWaiting(); // the whole opening shares one wait
        // Before the first read: reading a store in WAL mode makes its -wal and -shm files, which a
        // store that cannot be written would keep, read-only, beside it.
        refuseUnwritable();
        try {
            // Look before changing anything: a damaged file must stay exactly as it is.
            Statement check(*this, "PRAGMA quick_check");
            while (check.step())
                if (check.text(0) != QLatin1String("ok")) damaged();

            // A store made by an earlier version may still use a rollback journal.
            useWriteAheadLog();
            inTransaction([this] { exec(schema); });
        } catch (const Failure& failure) {
            if ((failure.code & 0xff) == SQLITE_READONLY) cannotWrite(failure.reason);
            cannotOpen(failure.reason);
        }
    } catch (...) {
        sqlite3_close(db_);
        db_ = nullptr;
        if (turnFd_ >= 0) ::close(turnFd_);
        throw;
    }
}

// A new store is made whole under a name of its own and only then given its name, so no program
// ever opens a store half made, and a failure (a full disk) leaves nothing behind. Of programs that
// create the store at the same moment, the first to give it its name wins; the others open that one.
void Store::create() {
    const QByteArray path = QFile::encodeName(file_);
    QByteArray temporary;
    for (int attempt = 0;; ++attempt) {
        temporary = path + ".new-" + QByteArray::number(QRandomGenerator::global()->generate64(), 36);
        const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0) {
            ::close(fd);
            break;
        }
        if (errno != EEXIST || attempt == 8) cannotOpen(systemText(errno));
    }
    auto removeTemporary = [&] {
        for (const char* suffix : {"", "-journal", "-wal", "-shm"})
            ::unlink((temporary + suffix).constData());
    };

    try {
        if (sqlite3_open_v2(temporary.constData(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) fail();
        sqlite3_extended_result_codes(db_, 1);
        inTransaction([this] { exec(schema); });
        // Last, so the new file holds everything itself and its -wal is empty when it closes.
        exec("PRAGMA journal_mode=WAL");
    } catch (const Failure& failure) {
        sqlite3_close(db_);
        db_ = nullptr;
        removeTemporary();
        cannotOpen(failure.reason);
    }
    const bool closed = sqlite3_close(db_) == SQLITE_OK;
    db_ = nullptr;
    const int linked = closed ? ::link(temporary.constData(), path.constData()) : -1;
    const int linkError = errno;
    removeTemporary();
    if (!closed) cannotOpen(u"the new file could not be closed"_s);
    if (linked != 0 && linkError != EEXIST) cannotOpen(systemText(linkError));
    // Its name is kept across a crash once the folder is on disk too.
    const QByteArray folder = QFile::encodeName(QFileInfo(file_).absolutePath());
    if (const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

Store::~Store() {
    sqlite3_finalize(readQuery_);
    sqlite3_close(db_);
    if (turnFd_ >= 0) ::close(turnFd_);
}

void Store::startWaiting() const {
    waitLimit_.setRemainingTime(busyWait_);
}

// SQLite's busy handler: look again soon, until the operation's wait is used up.
int Store::waitForLock(void* store, int attempt) {
    if (static_cast<const Store*>(store)->waitLimit_.hasExpired()) return 0;
    lookAgainLater(attempt);
    return 1;
}

// SQLite opens a file it may not write read-only without a word, and writes to a read-only -wal or
// -shm fail one by one; either is refused at once.
void Store::refuseUnwritable() const {
    if (sqlite3_db_readonly(db_, "main") == 1) {
        const int refusal = writeRefusal(file_);
        cannotWrite(refusal ? u"the file is read-only (%1)"_s.arg(systemText(refusal))
                            : u"the file is read-only"_s);
    }
    for (const char* suffix : companions) {
        const QString companion = file_ + QLatin1String(suffix);
        const int refusal = writeRefusal(companion);
        if (refusal && refusal != ENOENT) // one that is not there is made when needed
            cannotWrite(
                u"the file %1 beside it is read-only (%2)"_s.arg(nativeName(companion), systemText(refusal)));
    }
}

// Turning a new file to WAL is one statement that reads the header and then takes the write lock.
// SQLite never waits for such an upgrade (two readers upgrading at once would deadlock each other),
// so the second of two programs that create the store together gets SQLITE_BUSY at once, busy
// timeout or not. It gives up its read lock, waits for the first one's write through the busy
// handler, and tries again: by then the file is in WAL mode and the switch has nothing to do.
void Store::useWriteAheadLog() {
    for (;;) {
        try {
            exec("PRAGMA journal_mode=WAL");
            return;
        } catch (const Failure& failure) {
            if ((failure.code & 0xff) != SQLITE_BUSY || waitLimit_.hasExpired()) throw;
        }
        inTransaction([] {}); // BEGIN IMMEDIATE waits for the other writer
    }
}

void Store::damaged() const {
    throw PlatformError(err::PathFileAccess,
                        u"The settings file %1 is damaged or is not a database"_s.arg(nativeName(file_)));
}

void Store::cannotOpen(const QString& reason) const {
    throw PlatformError(err::PathFileAccess,
                        u"Cannot open the settings file %1: %2"_s.arg(nativeName(file_), reason));
}

void Store::cannotWrite(const QString& reason) const {
    throw PlatformError(err::PathFileAccess,
                        u"The settings file %1 cannot be written: %2"_s.arg(nativeName(file_), reason));
}

void Store::fail() const {
    const int code = sqlite3_extended_errcode(db_);
    QString reason;
    switch (code & 0xff) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
        damaged();
    case SQLITE_FULL:
        reason = u"the disk is full"_s;
        break;
    case SQLITE_READONLY:
        reason = code == SQLITE_READONLY             ? u"the file is read-only"_s
                 : code == SQLITE_READONLY_DIRECTORY ? u"its folder is read-only"_s
                                                     : u"a file beside it is read-only"_s;
        break;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        reason = busyReason(busyWait_);
        break;
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
        if (const int system = sqlite3_system_errno(db_)) reason = systemText(system);
        break;
    }
    if (reason.isEmpty()) reason = QString::fromUtf8(sqlite3_errmsg(db_));
    throw Failure{code, reason};
}

void Store::exec(const char* sql) {
    Statement statement(*this, sql);
    while (statement.step()) {
    }
}

template <typename Fn> void Store::inTransaction(Fn&& body) {
    // IMMEDIATE takes the write lock at once, so a waiting writer never deadlocks on an upgrade.
    {
        const Turn turn(*this);
        exec("BEGIN IMMEDIATE");
    }
    try {
        body();
        exec("COMMIT");
    } catch (...) {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

// Runs body; a failure in it becomes the PlatformError "failure" (%1 the file, %2 the reason).
template <typename Fn> auto Store::reporting(const QString& failure, Fn&& body) const {
    startWaiting();
    try {
        return body();
    } catch (const Failure& f) {
        throw PlatformError(err::PathFileAccess, failure.arg(nativeName(file_), f.reason));
    }
}

// One write transaction; when it fails, the store keeps what it had.
template <typename Fn> void Store::save(Fn&& body) {
    reporting(u"Cannot save to the settings file %1: %2"_s, [&] { inTransaction(body); });
}

QStringList Store::changedByWrites() const {
    const QFileInfo file(file_);
    return {file.absoluteFilePath(), file.absoluteFilePath() + u"-wal"_s, file.absolutePath()};
}

QString Store::read(const QString& app, const QString& section, const QString& key,
                    const QString& defaultValue) const {
    return reporting(u"Cannot read the settings file %1: %2"_s, [&] {
        if (!readQuery_ &&
            sqlite3_prepare_v3(db_,
                               "SELECT value FROM entry WHERE app_fold = ?1 AND section_fold = ?2 AND"
                               " key_fold = ?3",
                               -1, SQLITE_PREPARE_PERSISTENT, &readQuery_, nullptr) != SQLITE_OK)
            fail();
        Statement query(*this, readQuery_);
        query.bind({fold(app), fold(section), fold(key)});
        return query.step() ? query.text(0) : defaultValue;
    });
}

void Store::write(const QString& app, const QString& section, const QString& key, const QString& value) {
    save([&] { writeEntry(app, section, key, value); });
}

void Store::deleteKey(const QString& app, const QString& section, const QString& key) {
    save([&] {
        Statement remove(*this,
                         "DELETE FROM entry WHERE app_fold = ?1 AND section_fold = ?2 AND key_fold = ?3");
        remove.bind({fold(app), fold(section), fold(key)}).step();
    });
}

void Store::deleteSection(const QString& app, const QString& section) {
    save([&] { removeSection(app, section); });
}

void Store::deleteApplication(const QString& app) {
    save([&] { removeApplication(app); });
}

void Store::apply(const Batch& batch) {
    save([&] {
        for (const Batch::Change& c : batch.changes_) {
            switch (c.kind) {
            case Batch::Kind::Write:
                writeEntry(c.app, c.section, c.key, c.value);
                break;
            case Batch::Kind::DeleteSection:
                removeSection(c.app, c.section);
                break;
            case Batch::Kind::DeleteApplication:
                removeApplication(c.app);
                break;
            }
        }
    });
}

void Store::writeEntry(const QString& app, const QString& section, const QString& key, const QString& value) {
    // An application or section that already exists keeps the case it was first written with.
    QString appName = app;
    Statement findApp(*this, "SELECT app FROM entry WHERE app_fold = ?1 LIMIT 1");
    if (findApp.bind({fold(app)}).step()) appName = findApp.text(0);

    QString sectionName = section;
    Statement findSection(*this,
                          "SELECT section FROM entry WHERE app_fold = ?1 AND section_fold = ?2 LIMIT 1");
    if (findSection.bind({fold(app), fold(section)}).step()) sectionName = findSection.text(0);

    Statement upsert(*this,
                     "INSERT INTO entry VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)"
                     " ON CONFLICT (app_fold, section_fold, key_fold) DO UPDATE SET value = excluded.value");
    upsert.bind({appName, fold(app), sectionName, fold(section), key, fold(key), value}).step();
}

void Store::removeSection(const QString& app, const QString& section) {
    Statement remove(*this, "DELETE FROM entry WHERE app_fold = ?1 AND section_fold = ?2");
    remove.bind({fold(app), fold(section)}).step();
}

void Store::removeApplication(const QString& app) {
    Statement remove(*this, "DELETE FROM entry WHERE app_fold = ?1");
    remove.bind({fold(app)}).step();
}

void Batch::write(const QString& app, const QString& section, const QString& key, const QString& value) {
    changes_.push_back({Kind::Write, app, section, key, value});
}

void Batch::deleteSection(const QString& app, const QString& section) {
    changes_.push_back({Kind::DeleteSection, app, section, {}, {}});
}

void Batch::deleteApplication(const QString& app) {
    changes_.push_back({Kind::DeleteApplication, app, {}, {}, {}});
}

} // namespace platform::settings
