#pragma once
// A reader of desktop entry files of the tests' own, written from the public rules: the keys of the
// [Desktop Entry] group with their escapes undone, and an Exec value split into its arguments.

#include <QFile>
#include <QMap>
#include <QString>
#include <QStringList>

namespace desktop_entry {

// The keys and values; empty when the file cannot be read or is not a desktop entry.
inline QMap<QString, QString> read(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QStringList lines = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    if (lines.value(0) != "[Desktop Entry]") return {};
    QMap<QString, QString> keys;
    for (const QString& line : lines.mid(1)) {
        const qsizetype eq = line.indexOf('=');
        if (eq <= 0) return {};
        QString value;
        for (qsizetype i = eq + 1; i < line.size(); ++i) {
            if (line[i] == '\\' && i + 1 < line.size()) {
                const QChar e = line[++i];
                value += e == 's'   ? QString(" ")
                         : e == 'n' ? QString("\n")
                         : e == 't' ? QString("\t")
                                    : QString(e);
            } else {
                value += line[i];
            }
        }
        keys[line.left(eq)] = value;
    }
    return keys;
}

// The program and arguments of an Exec value, split by the quoting rules of desktop entries.
inline QStringList execArguments(const QString& exec) {
    QStringList out;
    qsizetype i = 0;
    while (i < exec.size()) {
        if (exec[i] == ' ') {
            ++i;
            continue;
        }
        QString arg;
        if (exec[i] == '"') {
            for (++i; i < exec.size() && exec[i] != '"'; ++i) {
                if (exec[i] == '\\' && i + 1 < exec.size()) ++i;
                arg += exec[i];
            }
            ++i;
        } else {
            while (i < exec.size() && exec[i] != ' ')
                arg += exec[i++];
        }
        out << arg.replace("%%", "%");
    }
    return out;
}

} // namespace desktop_entry
