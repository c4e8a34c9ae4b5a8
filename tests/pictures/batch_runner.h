#pragma once
// picsmith-batch, run as a user runs it: its exit status and what it printed.

#include <QProcess>
#include <QString>
#include <QStringList>

#include <ostream>

// Texts in a failing check shown as text.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

struct Outcome {
    int status = -1; // -1: it did not end by itself, or was killed
    QString out, err;
    QByteArray bytes; // standard output as it came
};

inline Outcome run(const QString& program, const QStringList& args, const QByteArray& input = {},
                   const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment(),
                   const QString& workingDirectory = {}) {
    QProcess p;
    p.setProcessEnvironment(environment);
    if (!workingDirectory.isEmpty()) p.setWorkingDirectory(workingDirectory);
    p.start(program, args);
    if (!input.isNull()) {
        p.write(input);
        p.closeWriteChannel();
    }
    Outcome r;
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit) return r;
    r.status = p.exitCode();
    r.bytes = p.readAllStandardOutput();
    r.out = QString::fromLocal8Bit(r.bytes);
    r.err = QString::fromLocal8Bit(p.readAllStandardError());
    return r;
}

inline const QString batchTool = QStringLiteral(VASTO_BUILD_DIR "/tools/picsmith-batch");
// Its Qt part, which it loads from beside it.
inline const QString batchModule = QStringLiteral(VASTO_BUILD_DIR "/tools/libpicsmith-batch-qt.so");

inline Outcome batch(const QStringList& args, const QByteArray& input = {}) {
    return run(batchTool, args, input);
}

// picsmith-batch with at most `megabytes` of address space, so that a read or a decode that grows with a
// file's size, not with what its format needs, fails at once instead of taking the machine's memory.
inline Outcome batchWithin(int megabytes, const QStringList& args) {
    // Few malloc arenas: each thread's own would take 64 MB of the address space for nothing.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("MALLOC_ARENA_MAX"), QStringLiteral("2"));
    return run(
        QStringLiteral("prlimit"),
        QStringList{QStringLiteral("--as=%1").arg(qint64(megabytes) << 20), QStringLiteral("--"), batchTool} +
            args,
        {}, environment);
}
