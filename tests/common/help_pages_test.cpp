// One help file, two pages: the --help text (a header the program includes) and the manual page.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// What one run of the program leaves behind. header and page stay empty when that output file
// cannot be opened, so a refused run is told apart by status and err.
struct Made {
    int status = -1;
    QString header, page, err;
};

// Writes the help text into a temporary folder, runs the built program on it with a version and
// two output paths, and reads both outputs back before the folder is deleted on return.
Made make(const QByteArray& help) {
    QTemporaryDir dir;
    QFile in(dir.filePath("tool.help"));
    EXPECT_TRUE(in.open(QIODevice::WriteOnly));
    in.write(help);
    // Closing flushes the buffered bytes; without it the program could read a short or empty file.
    in.close();
    QProcess p;
    p.start(QStringLiteral(VASTO_BUILD_DIR "/vasto-help-pages"),
            {in.fileName(), "9.8.7", dir.filePath("tool_help.h"), dir.filePath("tool.1")});
    EXPECT_TRUE(p.waitForFinished(30000));
    Made m;
    m.status = p.exitCode();
    m.err = QString::fromLocal8Bit(p.readAllStandardError());
    for (auto [file, text] : {std::pair{"tool_help.h", &m.header}, std::pair{"tool.1", &m.page}}) {
        QFile f(dir.filePath(file));
        if (f.open(QIODevice::ReadOnly)) *text = QString::fromUtf8(f.readAll());
    }
    return m;
}

// The sample carries what a manual page must escape: a backslash, double hyphens and a line that
// starts with a dot. It has two usage lines, so the prefix and the indent both have to go.
const QByteArray sample = "tool - make things from C:\\VASTO\n"
                          "\n"
                          "Usage: tool IN OUT [--mask RRGGBB]\n"
                          "       tool --help\n"
                          "\n"
                          "The tool makes things.\n"
                          ".dot at the margin is text.\n"
                          "\n"
                          "Options:\n"
                          "  --mask RRGGBB\n"
                          "      Leaves out this colour.\n"
                          "\n"
                          "See also:\n"
                          "picsmith(1)\n";

TEST(HelpPages, TheManualPageSaysWhatTheHelpSays) {
    const Made m = make(sample);
    ASSERT_EQ(m.status, 0) << m.err.toStdString();
    // The page ends in a newline, so split gives an empty last item, which the expected list
    // carries too.
    const QStringList lines = m.page.split('\n');
    const QStringList expected = {
        ".TH TOOL 1 \"\" \"VASTO-TILE 9.8.7\" \"VASTO-TILE\"",
        ".SH NAME",
        "tool \\- make things from C:\\eVASTO",
        ".SH SYNOPSIS",
        ".nf",
        "tool IN OUT [\\-\\-mask RRGGBB]",
        "tool \\-\\-help",
        ".fi",
        ".SH DESCRIPTION",
        ".PP",
        "The tool makes things.",
        "\\&.dot at the margin is text.",
        ".SH OPTIONS",
        ".TP",
        "\\fB\\-\\-mask\\fR RRGGBB",
        "Leaves out this colour.",
        ".SH SEE ALSO",
        ".PP",
        "picsmith(1)",
        "",
    };
    EXPECT_EQ(lines, expected) << m.page.toStdString();
}

// The text goes into a raw string, so the backslash in C:\VASTO needs no escape and the bytes can
// be compared unchanged.
TEST(HelpPages, TheHelpTextIsTheFileAsItStands) {
    const Made m = make(sample);
    ASSERT_EQ(m.status, 0) << m.err.toStdString();
    EXPECT_TRUE(m.header.contains("inline constexpr char helpText[] = R\"vastohelp(" +
                                  QString::fromUtf8(sample) + ")vastohelp\";"))
        << m.header.toStdString();
}

TEST(HelpPages, AFileWithoutItsNameLineIsRefused) {
    // Refused are an empty file, a first line without " - ", and a name of two words before the
    // dash.
    for (const QByteArray& bad :
         {QByteArray(""), QByteArray("Usage: tool\n"), QByteArray("a tool - two words\n")}) {
        SCOPED_TRACE(bad.toStdString());
        const Made m = make(bad);
        EXPECT_EQ(m.status, 1);
        EXPECT_TRUE(m.err.startsWith("vasto-help-pages: ")) << m.err.toStdString();
    }
}

} // namespace
