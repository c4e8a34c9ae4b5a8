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
    // Opens (or creates) the database file. A file that is damaged or not a database is a
    // PlatformError 75 naming the file, and the file is left untouched.
    explicit Store(const QString& databaseFile);
    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    QString read(const QString& app, const QString& section, const QString& key,
                 const QString& defaultValue) const;
    void write(const QString& app, const QString& section, const QString& key, const QString& value);
    void deleteKey(const QString& app, const QString& section, const QString& key);
    void deleteSection(const QString& app, const QString& section);
    void deleteApplication(const QString& app);

    QString databaseFile() const { return file_; }

private:
    class Statement;
    [[noreturn]] void fail(const QString& what) const;
    [[noreturn]] void damaged() const;
    void exec(const char* sql);
    template <typename Fn> void inTransaction(Fn&& body);

    QString file_;
    sqlite3* db_ = nullptr;
};

} // namespace platform::settings
