#pragma once
// Records every write to a settings file in the order the store made them, through triggers of the
// database itself.

#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace programs_test {

class WriteLog {
public:
    explicit WriteLog(const QString& file) {
        EXPECT_EQ(sqlite3_open(file.toUtf8().constData(), &db_), SQLITE_OK);
        exec("CREATE TABLE write_log (id INTEGER PRIMARY KEY AUTOINCREMENT, section TEXT, key TEXT,"
             " value TEXT);"
             "CREATE TRIGGER log_insert AFTER INSERT ON entry BEGIN"
             " INSERT INTO write_log (section, key, value) VALUES (NEW.section, NEW.key, NEW.value); END;"
             "CREATE TRIGGER log_update AFTER UPDATE ON entry BEGIN"
             " INSERT INTO write_log (section, key, value) VALUES (NEW.section, NEW.key, NEW.value); END;");
    }
    ~WriteLog() { sqlite3_close(db_); }
    WriteLog(const WriteLog&) = delete;
    WriteLog& operator=(const WriteLog&) = delete;

    // "Key=value" for each write, oldest first; only those in the section when one is named.
    QStringList writes(const QString& section = {}) const {
        QStringList out;
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db_, "SELECT section, key, value FROM write_log ORDER BY id", -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW) {
            if (!section.isEmpty() && section.compare(text(st, 0), Qt::CaseInsensitive) != 0) continue;
            out << text(st, 1) + "=" + text(st, 2);
        }
        sqlite3_finalize(st);
        return out;
    }
    void clear() { exec("DELETE FROM write_log"); }

private:
    static QString text(sqlite3_stmt* st, int column) {
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, column)));
    }
    void exec(const char* sql) {
        char* error = nullptr;
        EXPECT_EQ(sqlite3_exec(db_, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
        sqlite3_free(error);
    }
    sqlite3* db_ = nullptr;
};

} // namespace programs_test
