#pragma once
// A program run as another user, nobody, where the test runs as root. The caller's folders may be
// closed to that user (a clone in root's own home, mode 0700), and are never opened up: what the user
// must read or run is copied into a folder of its own that the user can reach, and run from there.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

#include <utility>
#include <vector>

namespace another_user {

// The command that runs the rest of its arguments as nobody (uid and gid 65534, no other groups).
inline QStringList asNobody() {
    return {QStringLiteral("setpriv"), QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
            QStringLiteral("--clear-groups"), QStringLiteral("--")};
}

// Whether nobody passes `test OPTION PATH` (-r, -w, -x), asked of the system as that user; an empty text,
// or why not.
inline QString nobodyCan(const QString& option, const QString& path) {
    QProcess p;
    QStringList command = asNobody() << QStringLiteral("test") << option << path;
    p.start(command.takeFirst(), command);
    if (!p.waitForStarted(20000)) return QStringLiteral("setpriv cannot be started: ") + p.errorString();
    p.waitForFinished(60000);
    if (p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0) return {};
    const QString said = QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
    return QStringLiteral("nobody fails test %1 %2%3")
        .arg(option, path, said.isEmpty() ? QString() : ": " + said);
}

// Copies of files in a temporary folder of their own that nobody can read and run; the folder goes with
// the object. Each copy keeps its file's mode.
class Carried {
public:
    // Each pair is a file and its name in the folder (a relative path, whose folders are made).
    explicit Carried(const std::vector<std::pair<QString, QString>>& files) {
        if (!dir_.isValid()) {
            why_ = QStringLiteral("no temporary folder: ") + dir_.errorString();
            return;
        }
        for (const auto& [from, name] : files) {
            const QString to = path(name);
            const QString folder = QFileInfo(to).absolutePath();
            if (!QDir().mkpath(folder) || !QFile::copy(from, to)) {
                why_ = QStringLiteral("%1 cannot be copied to %2").arg(from, to);
                return;
            }
        }
        // The folder and those below it are ours alone to open up.
        ::chmod(QFile::encodeName(dir_.path()).constData(), 0755);
        for (const auto& [from, name] : files) {
            for (QString folder = QFileInfo(path(name)).absolutePath(); folder.startsWith(dir_.path() + u'/');
                 folder = QFileInfo(folder).absolutePath())
                ::chmod(QFile::encodeName(folder).constData(), 0755);
        }
        for (const auto& [from, name] : files) {
            why_ = nobodyCan(QStringLiteral("-r"), path(name));
            if (!why_.isEmpty()) {
                why_ +=
                    QStringLiteral(" (the temporary folder %1 is closed to that user)").arg(QDir::tempPath());
                return;
            }
        }
    }

    // Empty when every copy is there for nobody to read; else why not.
    const QString& why() const { return why_; }
    QString folder() const { return dir_.path(); }
    QString path(const QString& name) const { return dir_.filePath(name); }

private:
    QTemporaryDir dir_;
    QString why_;
};

} // namespace another_user
