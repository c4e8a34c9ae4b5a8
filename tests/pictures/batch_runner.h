#pragma once
// picsmith-batch, run as a user runs it: its exit status and what it printed.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/resource.h>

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

// Whether this test program, and so the tool beside it, is built with AddressSanitizer.
#if defined(__SANITIZE_ADDRESS__)
#define VASTO_TESTS_WITH_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VASTO_TESTS_WITH_ASAN 1
#endif
#endif

// The most resident memory any program this test started has held, in megabytes (of those that ended).
inline qint64 childrenPeakMegabytes() {
    rusage usage{};
    ::getrusage(RUSAGE_CHILDREN, &usage);
    return qint64(usage.ru_maxrss) >> 10;
}

// picsmith-batch with at most `megabytes` of memory, so that a read or a decode that grows with a file's
// size, not with what its format needs, fails at once instead of taking the machine's memory. The tool is
// bounded in its address space (prlimit). With AddressSanitizer, which reserves terabytes of address space
// at its start, the sanitizer bounds it instead: no allocation above the bound is made (it fails, as in
// the small address space), the tool is ended once its resident memory passes the bound by what the
// sanitizer itself holds, and that peak is checked again once it ended. The sanitizer's own notes go to a
// log; what it says besides the allocations it refused is added to the standard error.
inline Outcome batchWithin(int megabytes, const QStringList& args) {
    // Few malloc arenas: each thread's own would take 64 MB of the address space for nothing.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("MALLOC_ARENA_MAX"), QStringLiteral("2"));
#ifdef VASTO_TESTS_WITH_ASAN
    // What the sanitizer holds beyond what the tool asked for: the shadow of it (an eighth), the freed
    // memory it keeps back (its quarantine, set here) and its own runtime.
    constexpr int quarantine = 64, runtime = 64;
    const qint64 resident = megabytes + megabytes / 8 + quarantine + runtime;
    QTemporaryDir logs;
    const QString options = QStringLiteral("allocator_may_return_null=1:max_allocation_size_mb=%1:"
                                           "quarantine_size_mb=%2:hard_rss_limit_mb=%3:log_path=%4/asan")
                                .arg(megabytes)
                                .arg(quarantine)
                                .arg(resident)
                                .arg(logs.path());
    const QString before = environment.value(QStringLiteral("ASAN_OPTIONS"));
    environment.insert(QStringLiteral("ASAN_OPTIONS"), before.isEmpty() ? options : before + u':' + options);
    Outcome r = run(batchTool, args, {}, environment);
    const qint64 peak = childrenPeakMegabytes();
    EXPECT_LE(peak, resident) << "picsmith-batch held " << peak << " MB";
    for (const QFileInfo& log : QDir(logs.path()).entryInfoList(QDir::Files)) {
        QFile f(log.filePath());
        if (!f.open(QIODevice::ReadOnly)) continue;
        for (const QByteArray& line : f.readAll().split('\n'))
            if (!line.isEmpty() && !line.contains("WARNING: AddressSanitizer failed to allocate"))
                r.err += QString::fromLocal8Bit(line) + u'\n';
    }
    return r;
#else
    return run(
        QStringLiteral("prlimit"),
        QStringList{QStringLiteral("--as=%1").arg(qint64(megabytes) << 20), QStringLiteral("--"), batchTool} +
            args,
        {}, environment);
#endif
}
