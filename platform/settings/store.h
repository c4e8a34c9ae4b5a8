#pragma once
// The per-user settings store: text values addressed by application, section and key.
//
// Names are compared without regard to case and keep the case of their first write. Every write is
// one transaction, so several programs can share one database file and a crash mid-write leaves
// the last committed state.

#include <QString>

struct sqlite3;

namespace platform::settings {

class Store {
public:
    // Opens (or creates) the database file. Every failure is a PlatformError 75 that names the file
    // and the reason, and leaves the folder as it was: a file that is damaged or not a database, and
    // a store that this user cannot write (a read-only file or folder) are refused here, before
    // anything is read or written. Programs that create the store at the same moment wait for each
    // other.
    explicit Store(const QString& databaseFile);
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

    QString databaseFile() const { return file_; }

private:
    class Statement;
    struct Failure;
    [[noreturn]] void fail() const;
    [[noreturn]] void damaged() const;
    [[noreturn]] void cannotWrite(const QString& reason) const;
    void refuseUnwritable() const;
    void useWriteAheadLog();
    void exec(const char* sql);
    template <typename Fn> void inTransaction(Fn&& body);
    template <typename Fn> auto reporting(const QString& failure, Fn&& body) const;
    template <typename Fn> void save(Fn&& body);

    QString file_;
    sqlite3* db_ = nullptr;
};

} // namespace platform::settings
