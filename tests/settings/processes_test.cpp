// Several programs on one settings file at once, and a writer killed in the middle of its work.

#include "platform/settings/store.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

using platform::settings::Store;

void startWriter(QProcess& process, const QString& file, const QString& prefix, int count) {
    process.start(SETTINGS_WRITER, {file, prefix, QString::number(count)});
    ASSERT_TRUE(process.waitForStarted(10000)) << process.errorString().toStdString();
}

QStringList reportedKeys(QProcess& process) {
    QStringList keys;
    for (const QByteArray& line : process.readAllStandardOutput().split('\n'))
        if (!line.isEmpty()) keys << QString::fromUtf8(line);
    return keys;
}

TEST(StoreProcesses, TwoWritersAtOnceLoseNothing) {
    QTemporaryDir dir;
    const QString file = dir.filePath("settings.db"); // new: both writers also race to create it
    constexpr int count = 1000;

    QProcess first, second;
    startWriter(first, file, "First", count);
    startWriter(second, file, "Second", count);
    for (QProcess* process : {&first, &second}) {
        ASSERT_TRUE(process->waitForFinished(180000));
        EXPECT_EQ(process->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process->exitCode(), 0) << process->readAllStandardError().toStdString();
    }

    Store store(file);
    int missing = 0;
    for (const QString prefix : {"First", "Second"})
        for (int i = 0; i < count; ++i) {
            const QString key = prefix + QString::number(i);
            if (store.read("vasto", "vasto.ini", key, "Z") != "value of " + key) ++missing;
        }
    EXPECT_EQ(missing, 0);
}

// Programs that start at the same moment while the store does not exist yet all race to create it
// and to switch it to WAL: every one of them opens it, however often that happens.
TEST(StoreProcesses, ProgramsCreatingTheStoreTogetherAllOpenIt) {
    struct Race {
        int programs;
        int rounds;
    };
    for (const Race race : {Race{2, 40}, Race{8, 15}}) {
        for (int round = 0; round < race.rounds; ++round) {
            SCOPED_TRACE(u"%1 programs, round %2"_s.arg(race.programs).arg(round).toStdString());
            QTemporaryDir dir;
            const QString file = dir.filePath("settings.db");
            std::vector<std::unique_ptr<QProcess>> programs;
            for (int i = 0; i < race.programs; ++i) {
                auto& process = *programs.emplace_back(std::make_unique<QProcess>());
                process.start(SETTINGS_WRITER, {"--wait", file, u"Program%1."_s.arg(i), "1"});
                ASSERT_TRUE(process.waitForStarted(10000)) << process.errorString().toStdString();
            }
            // Every one is waiting with its store unopened; let them all go at once.
            for (auto& process : programs)
                process->write("go\n");
            for (auto& process : programs)
                ASSERT_TRUE(process->waitForBytesWritten(10000));
            for (auto& process : programs) {
                ASSERT_TRUE(process->waitForFinished(60000));
                EXPECT_EQ(process->exitStatus(), QProcess::NormalExit);
                EXPECT_EQ(process->exitCode(), 0) << process->readAllStandardError().toStdString();
            }

            Store store(file);
            for (int i = 0; i < race.programs; ++i) {
                const QString key = u"Program%1.0"_s.arg(i);
                EXPECT_EQ(store.read("Vasto", "Vasto.ini", key, "Z"), "value of " + key);
            }
        }
    }
}

TEST(StoreProcesses, AKilledWriterLeavesEveryReportedWrite) {
    QTemporaryDir dir;
    const QString file = dir.filePath("settings.db");
    {
        Store before(file);
        before.write("Vasto", "Vasto.ini", "Address", "C:\\VASTO");
    }

    QProcess writer;
    startWriter(writer, file, "Key", 1000000);
    // Let it commit a good number of writes, then kill it wherever it is.
    QByteArray seen;
    while (seen.count('\n') < 300) {
        ASSERT_TRUE(writer.waitForReadyRead(30000)) << "the writer stopped reporting";
        seen += writer.readAllStandardOutput();
    }
    writer.kill();
    ASSERT_TRUE(writer.waitForFinished(10000));
    EXPECT_EQ(writer.exitStatus(), QProcess::CrashExit);

    QStringList reported;
    for (const QByteArray& line : seen.split('\n'))
        if (!line.isEmpty()) reported << QString::fromUtf8(line);
    reported << reportedKeys(writer);
    ASSERT_GE(reported.size(), 300);

    Store after(file);
    for (const QString& key : reported)
        ASSERT_EQ(after.read("Vasto", "Vasto.ini", key, "Z"), "value of " + key) << key.toStdString();
    EXPECT_EQ(after.read("Vasto", "Vasto.ini", "Address", "Z"), "C:\\VASTO");
    // Still a working store after the crash.
    after.write("Vasto", "Vasto.ini", "Key0", "rewritten");
    EXPECT_EQ(after.read("Vasto", "Vasto.ini", "Key0", "Z"), "rewritten");
}

} // namespace
