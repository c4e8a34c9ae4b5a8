#include "platform/settings/store.h"

#include "platform/core/error.h"

#include <QDir>
#include <sqlite3.h>

#include <initializer_list>

using namespace Qt::StringLiterals;

namespace platform::settings {

namespace {

// Several programs share the file; a writer waits this long for another one's transaction.
constexpr int busyTimeoutMs = 10000;

// One row per value. The folded columns carry the identity; the plain ones keep the case of the
// first write.
constexpr const char* schema = "CREATE TABLE IF NOT EXISTS entry ("
                               " app TEXT NOT NULL, app_fold TEXT NOT NULL,"
                               " section TEXT NOT NULL, section_fold TEXT NOT NULL,"
                               " key TEXT NOT NULL, key_fold TEXT NOT NULL,"
                               " value TEXT NOT NULL,"
                               " PRIMARY KEY (app_fold, section_fold, key_fold)) WITHOUT ROWID";

QString fold(const QString& name) {
    return name.toCaseFolded();
}

QString nativeName(const QString& file) {
    return QDir::toNativeSeparators(file);
}

} // namespace

class Store::Statement {
public:
    Statement(const Store& store, const char* sql) : store_(store) {
        if (sqlite3_prepare_v2(store.db_, sql, -1, &stmt_, nullptr) != SQLITE_OK) store.fail("prepare");
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& bind(std::initializer_list<QString> values) {
        int index = 1;
        for (const QString& value : values) {
            const QByteArray utf8 = value.toUtf8();
            if (sqlite3_bind_text(stmt_, index++, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT) !=
                SQLITE_OK)
                store_.fail("bind");
        }
        return *this;
    }

    // True while a row is there; false when done.
    bool step() {
        const int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        store_.fail("step");
    }

    QString text(int column) const {
        const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
        return QString::fromUtf8(data, sqlite3_column_bytes(stmt_, column));
    }

private:
    const Store& store_;
    sqlite3_stmt* stmt_ = nullptr;
};

Store::Store(const QString& databaseFile) : file_(databaseFile) {
    const QByteArray path = QFile::encodeName(databaseFile);
    if (sqlite3_open_v2(path.constData(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        const QString reason = db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : u"out of memory"_s;
        sqlite3_close(db_);
        db_ = nullptr;
        throw PlatformError(err::PathFileAccess,
                            u"Cannot open the settings file %1: %2"_s.arg(nativeName(file_), reason));
    }
    sqlite3_busy_timeout(db_, busyTimeoutMs);
    sqlite3_extended_result_codes(db_, 1);

    try {
        // Look before changing anything: a damaged file must stay exactly as it is.
        Statement check(*this, "PRAGMA quick_check");
        while (check.step())
            if (check.text(0) != QLatin1String("ok")) damaged();

        exec("PRAGMA journal_mode=WAL");
        inTransaction([this] { exec(schema); });
    } catch (...) {
        sqlite3_close(db_);
        db_ = nullptr;
        throw;
    }
}

Store::~Store() {
    sqlite3_close(db_);
}

void Store::damaged() const {
    throw PlatformError(err::PathFileAccess,
                        u"The settings file %1 is damaged or is not a database"_s.arg(nativeName(file_)));
}

void Store::fail(const QString& what) const {
    const int code = sqlite3_errcode(db_) & 0xff;
    if (code == SQLITE_NOTADB || code == SQLITE_CORRUPT) damaged();
    throw PlatformError(err::PathFileAccess,
                        u"Settings file %1: %2 failed: %3"_s.arg(nativeName(file_), what,
                                                                 QString::fromUtf8(sqlite3_errmsg(db_))));
}

void Store::exec(const char* sql) {
    Statement statement(*this, sql);
    while (statement.step()) {
    }
}

template <typename Fn> void Store::inTransaction(Fn&& body) {
    // IMMEDIATE takes the write lock at once, so a waiting writer never deadlocks on an upgrade.
    exec("BEGIN IMMEDIATE");
    try {
        body();
        exec("COMMIT");
    } catch (...) {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

QString Store::read(const QString& app, const QString& section, const QString& key,
                    const QString& defaultValue) const {
    Statement query(*this,
                    "SELECT value FROM entry WHERE app_fold = ?1 AND section_fold = ?2 AND key_fold = ?3");
    query.bind({fold(app), fold(section), fold(key)});
    return query.step() ? query.text(0) : defaultValue;
}

void Store::write(const QString& app, const QString& section, const QString& key, const QString& value) {
    inTransaction([&] {
        // An application or section that already exists keeps the case it was first written with.
        QString appName = app;
        Statement findApp(*this, "SELECT app FROM entry WHERE app_fold = ?1 LIMIT 1");
        if (findApp.bind({fold(app)}).step()) appName = findApp.text(0);

        QString sectionName = section;
        Statement findSection(*this,
                              "SELECT section FROM entry WHERE app_fold = ?1 AND section_fold = ?2 LIMIT 1");
        if (findSection.bind({fold(app), fold(section)}).step()) sectionName = findSection.text(0);

        Statement upsert(
            *this, "INSERT INTO entry VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)"
                   " ON CONFLICT (app_fold, section_fold, key_fold) DO UPDATE SET value = excluded.value");
        upsert.bind({appName, fold(app), sectionName, fold(section), key, fold(key), value}).step();
    });
}

void Store::deleteKey(const QString& app, const QString& section, const QString& key) {
    inTransaction([&] {
        Statement remove(*this,
                         "DELETE FROM entry WHERE app_fold = ?1 AND section_fold = ?2 AND key_fold = ?3");
        remove.bind({fold(app), fold(section), fold(key)}).step();
    });
}

void Store::deleteSection(const QString& app, const QString& section) {
    inTransaction([&] {
        Statement remove(*this, "DELETE FROM entry WHERE app_fold = ?1 AND section_fold = ?2");
        remove.bind({fold(app), fold(section)}).step();
    });
}

void Store::deleteApplication(const QString& app) {
    inTransaction([&] {
        Statement remove(*this, "DELETE FROM entry WHERE app_fold = ?1");
        remove.bind({fold(app)}).step();
    });
}

} // namespace platform::settings
