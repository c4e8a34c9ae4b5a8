// --help and --version of every program, and an unknown option: answered before any window, store or
// file, with no display at all.

#include "vasto_version.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <ostream>

namespace {

struct Program {
    const char* file;    // below the build folder
    const char* name;    // as it calls itself
    QStringList unknown; // a command line with an option it does not take
};

const Program programs[] = {
    {"installer/VastoInstall", "vasto-install", {"--frobnicate"}},
    {"converter/Picsmith", "picsmith", {"--frobnicate"}},
    {"support/Support", "vasto-support", {"--frobnicate"}},
    {"tile/vasto-tile", "vasto-tile", {"--frobnicate"}},
    {"tile/vasto-startup", "vasto-startup", {"--frobnicate"}},
    {"tools/picsmith-batch", "picsmith-batch", {"info", "--frobnicate"}},
    {"tools/vasto-gallery", "vasto-gallery", {"--frobnicate"}},
    {"tools/vasto-samples", "vasto-samples", {"--frobnicate"}},
    {"tools/vasto-prepare", "vasto-prepare", {"--frobnicate"}},
    {"tools/vasto-icons", "vasto-icons", {"--frobnicate"}},
};

void PrintTo(const Program& p, std::ostream* os) {
    *os << p.name;
}

struct Outcome {
    int status = -1;
    QString out, err;
};

class CommandLineTest : public ::testing::TestWithParam<Program> {
protected:
    // The program in a folder of its own, with a data and a config folder of its own and no display:
    // a program that opened a window here would abort.
    Outcome run(const QStringList& args) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("DISPLAY");
        env.remove("WAYLAND_DISPLAY");
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.insert("XDG_DATA_HOME", dir.filePath("data"));
        env.insert("XDG_CONFIG_HOME", dir.filePath("config"));
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(dir.path());
        p.start(QStringLiteral(VASTO_BUILD_DIR "/") + GetParam().file, args);
        EXPECT_TRUE(p.waitForFinished(30000));
        Outcome o;
        o.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        o.out = QString::fromLocal8Bit(p.readAllStandardOutput());
        o.err = QString::fromLocal8Bit(p.readAllStandardError());
        return o;
    }

    // Nothing was made: no data folder, no config folder, no file in the folder it ran in.
    void expectNothingMade() {
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                  QStringList());
    }

    QTemporaryDir dir;
};

TEST_P(CommandLineTest, HelpIsUsageOnStandardOutput) {
    for (const char* option : {"--help", "-h"}) {
        SCOPED_TRACE(option);
        const Outcome o = run({option});
        EXPECT_EQ(o.status, 0) << o.err.toStdString();
        EXPECT_TRUE(o.out.startsWith(QString::fromLatin1(GetParam().name) + " - ")) << o.out.toStdString();
        EXPECT_TRUE(o.out.contains("\nUsage: ")) << o.out.toStdString();
        EXPECT_TRUE(o.out.contains("--version")) << o.out.toStdString();
        EXPECT_EQ(o.err, "");
    }
    expectNothingMade();
}

TEST_P(CommandLineTest, VersionIsTheSuitesVersion) {
    const Outcome o = run({"--version"});
    EXPECT_EQ(o.status, 0) << o.err.toStdString();
    EXPECT_EQ(o.out, QString::fromLatin1(GetParam().name) + " (VASTO-TILE) " VASTO_VERSION "\n");
    EXPECT_EQ(o.err, "");
    expectNothingMade();
}

TEST_P(CommandLineTest, AnUnknownOptionIsToldOnStandardErrorAndNothingIsMade) {
    const Outcome o = run(GetParam().unknown);
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(o.out, "");
    EXPECT_TRUE(o.err.startsWith(QString::fromLatin1(GetParam().name) + ": unknown option --frobnicate"))
        << o.err.toStdString();
    expectNothingMade();
}

INSTANTIATE_TEST_SUITE_P(EveryProgram, CommandLineTest, ::testing::ValuesIn(programs),
                         [](const ::testing::TestParamInfo<Program>& info) {
                             QString name = QString::fromLatin1(info.param.name);
                             return name.remove('-').toStdString();
                         });

} // namespace
