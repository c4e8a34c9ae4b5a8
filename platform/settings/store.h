#pragma once
// The per-user settings store: text values addressed by application, section and key.
//
// Names are compared without regard to case and keep the case of their first write. Every write is
// one transaction, so several programs can share one database file and a crash mid-write leaves
// the last committed state. Writers of several programs take turns: one that waits gets the file
// before the writer ahead of it writes again, and gives up only when the writers ahead of it have
// kept the file for 10 seconds in all.

#include <QDeadlineTimer>
#include <QString>
#include <QStringList>
#include <chrono>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace platform::settings {

// Changes to be made together: Store::apply makes all of them or, when one fails, none.
class Batch {
public:
    void write(const QString& app, const QString& section, const QString& key, const QString& value);
    void deleteSection(const QString& app, const QString& section);
    void deleteApplication(const QString& app);

private:
    friend class Store;
    enum class Kind { Write, DeleteSection, DeleteApplication };
    struct Change {
        Kind kind;
        QString app, section, key, value;
    };
    std::vector<Change> changes_;
};

class Store {
public:
    // Opens (or creates) the database file. Every failure is a PlatformError 75 that names the file
    // and the reason, and leaves the folder as it was: a file that is damaged or not a database (an
    // empty one too), and a store that this user cannot write (a read-only file or folder) are
    // refused here, before anything is read or written. A new store appears whole or not at all (a
    // full disk leaves nothing); of programs that create it at the same moment, all open the one made
    // first.
    // Several programs share the file; a writer waits `busyWait` in all for the transactions ahead of it.
    explicit Store(const QString& databaseFile,
                   std::chrono::milliseconds busyWait = std::chrono::seconds(10));
    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    // A read or write that fails later (a full disk, say) is a PlatformError 75 naming the file and
    // the reason; a failed write changes nothing.
    QString read(const QString& app, const QString& section, const QString& key,
                 const QString& defaultValue) const;
    void write(const QString& app, const QString& section, const QString& key, const QString& value);
    void deleteKey(const QString& app, const QString& section, const QString& key);
    void deleteSection(const QString& app, const QString& section);
    void deleteApplication(const QString& app);
    // The batch's changes in their order, as one transaction: another program sees the store as it
    // was before or as it is after, and a failure leaves it as it was.
    void apply(const Batch& batch);

    QString databaseFile() const { return file_; }
    // What another program's write changes: the database file, its write-ahead log and their folder
    // (where the log comes and goes). Watching them (platform::files::FileWatch) hears of every write.
    QStringList changedByWrites() const;

private:
    class Statement;
    class Turn;
    struct Failure;
    void startWaiting() const;
    static int waitForLock(void* store, int attempt);
    [[noreturn]] void fail() const;
    [[noreturn]] void damaged() const;
    [[noreturn]] void cannotOpen(const QString& reason) const;
    [[noreturn]] void cannotWrite(const QString& reason) const;
    void refuseUnwritable() const;
    void create();
    void useWriteAheadLog();
    void exec(const char* sql);
    template <typename Fn> void inTransaction(Fn&& body);
    template <typename Fn> auto reporting(const QString& failure, Fn&& body) const;
    template <typename Fn> void save(Fn&& body);
    void writeEntry(const QString& app, const QString& section, const QString& key, const QString& value);
    void removeSection(const QString& app, const QString& section);
    void removeApplication(const QString& app);

    QString file_;
    sqlite3* db_ = nullptr;
    // The one query a program makes many of (a tile reads its keys one by one), compiled once.
    mutable sqlite3_stmt* readQuery_ = nullptr;
    int turnFd_ = -1; // the folder, locked while this store waits for the write lock
    std::chrono::milliseconds busyWait_;
    mutable QDeadlineTimer waitLimit_; // the current operation gives up waiting then
};

} // namespace platform::settings
