// picsmith-batch, run as a user runs it, and its icons read back by independent readers.

#include "platform/pictures/loader.h"
#include "platform/pictures/writers.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace platform::pictures;

namespace {

struct Outcome {
    int status = -1;
    QString out, err;
};

Outcome run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    Outcome r;
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit) return r;
    r.status = p.exitCode();
    r.out = QString::fromLocal8Bit(p.readAllStandardOutput());
    r.err = QString::fromLocal8Bit(p.readAllStandardError());
    return r;
}

Outcome batch(const QStringList& args) {
    return run(QStringLiteral(VASTO_BUILD_DIR "/tools/picsmith-batch"), args);
}

QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// 64 x 64 in 8-pixel columns: the mask colour, one step off it, then red; black in the top-left corner of the
// red. Each icon pixel (x, y) comes from column x / 4.
QImage maskFixture() {
    QImage image(64, 64, QImage::Format_RGB32);
    image.fill(qRgb(255, 0, 0));
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 16; ++x)
            image.setPixel(x, y, x < 8 ? qRgb(0, 255, 0) : qRgb(1, 255, 0));
    for (int y = 0; y < 8; ++y)
        for (int x = 16; x < 24; ++x)
            image.setPixel(x, y, qRgb(0, 0, 0));
    return image;
}

bool maskedAt(int x, int y, QRgb mask) {
    return maskFixture().pixel(2 * x, 2 * y) == mask;
}

class Batch : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        input = dir.filePath("picture.bmp");
        saveBmp(maskFixture(), input);
    }
    QString path(const char* name) const { return dir.filePath(name); }

    QTemporaryDir dir;
    QString input;
};

} // namespace

TEST_F(Batch, InfoNamesFormatAndSizeAndFailsForNonPictures) {
    const QString text = path("notes.txt");
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("hello");
    f.close();
    const Outcome r = batch({"info", input, QStringLiteral(VASTO_TEST_DATA "/pic_progressive.jpg"),
                             QStringLiteral(VASTO_TEST_DATA "/pic_rle8.bmp"),
                             QStringLiteral(VASTO_TEST_DATA "/pic_arrow.cur"), text, path("missing.gif")});
    EXPECT_NE(r.status, 0);
    const QStringList lines = r.out.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 6) << r.out.toStdString();
    EXPECT_EQ(lines[0], input + ": BMP 64 x 64");
    EXPECT_TRUE(lines[1].endsWith(": JPEG 40 x 30"));
    EXPECT_TRUE(lines[2].endsWith(": RLE 40 x 30"));
    EXPECT_TRUE(lines[3].endsWith(": CUR 32 x 32"));
    EXPECT_TRUE(lines[4].startsWith(text + ": not a picture"));
    EXPECT_TRUE(lines[5].startsWith(path("missing.gif") + ": File not found"));

    EXPECT_EQ(batch({"info", input}).status, 0);
}

TEST_F(Batch, IconIsReadByIcotoolAndImageMagickWithExactlyTheMaskColourTransparent) {
    const QString icon = path("out.ico");
    const Outcome made = batch({"icon", input, icon, "--mask", "00FF00"});
    ASSERT_EQ(made.status, 0) << made.err.toStdString();

    // icoutils: one 32 x 32 image.
    const Outcome listed = run("icotool", {"-l", icon});
    ASSERT_EQ(listed.status, 0) << listed.err.toStdString();
    const QStringList entries = listed.out.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(entries.size(), 1);
    EXPECT_TRUE(entries[0].contains("--icon") && entries[0].contains("--width=32") &&
                entries[0].contains("--height=32"));
    EXPECT_TRUE(listed.err.isEmpty()) << listed.err.toStdString();

    // icotool's extraction, read as PNG: transparent exactly where the picture had the mask colour.
    ASSERT_EQ(run("icotool", {"-x", "-o", dir.path(), icon}).status, 0);
    const QStringList pngs = QDir(dir.path()).entryList({"out_*.png"});
    ASSERT_EQ(pngs.size(), 1);
    const QImage extracted(dir.filePath(pngs[0]));
    ASSERT_EQ(extracted.size(), QSize(32, 32));
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const bool masked = maskedAt(x, y, qRgb(0, 255, 0));
            ASSERT_EQ(qAlpha(extracted.pixel(x, y)), masked ? 0 : 255) << x << "," << y;
            if (!masked) {
                ASSERT_EQ(extracted.pixel(x, y) | 0xFF000000u, maskFixture().pixel(2 * x, 2 * y));
            }
        }

    // ImageMagick: one 32 x 32 icon; its pixel listing agrees pixel by pixel.
    const Outcome identified = run("identify", {"-format", "%m %w %h\n", icon});
    EXPECT_EQ(identified.out.trimmed(), "ICO 32 32");
    const Outcome listing = run("convert", {icon, "txt:-"});
    ASSERT_EQ(listing.status, 0);
    static const QRegularExpression row(u"^(\\d+),(\\d+): \\((\\d+),(\\d+),(\\d+),(\\d+)\\)"_s,
                                        QRegularExpression::MultilineOption);
    int seen = 0;
    for (auto it = row.globalMatch(listing.out); it.hasNext(); ++seen) {
        const auto m = it.next();
        const int x = m.captured(1).toInt(), y = m.captured(2).toInt();
        ASSERT_EQ(m.captured(6).toInt() == 0, maskedAt(x, y, qRgb(0, 255, 0))) << x << "," << y;
    }
    EXPECT_EQ(seen, 32 * 32);
}

TEST_F(Batch, IconWithoutMaskMakesBlackTransparent) {
    const QString icon = path("black.ico");
    ASSERT_EQ(batch({"icon", input, icon}).status, 0);
    const QImage back = loadPicture(icon).image;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            ASSERT_EQ(qAlpha(back.pixel(x, y)) == 0, maskedAt(x, y, qRgb(0, 0, 0))) << x << "," << y;
}

TEST_F(Batch, DisplayIconIsABitmapWithTheBackgroundWhereTransparent) {
    struct Case {
        QStringList extra;
        QRgb background;
    };
    const Case cases[] = {{{}, qRgb(255, 255, 255)}, {{"--background", "0000ff"}, qRgb(0, 0, 255)}};
    for (const Case& c : cases) {
        const QString out = path("display.ico");
        const Outcome r =
            batch(QStringList{"icon", input, out, "--mask", "00FF00", "--display", "--force"} + c.extra);
        ASSERT_EQ(r.status, 0) << r.err.toStdString();
        EXPECT_TRUE(fileBytes(out).startsWith("BM"));
        EXPECT_EQ(run("identify", {"-format", "%m %w %h\n", out}).out.trimmed(), "BMP3 32 32");
        const QImage shown = loadPicture(out).image;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                const QRgb expected =
                    maskedAt(x, y, qRgb(0, 255, 0)) ? c.background : maskFixture().pixel(2 * x, 2 * y);
                ASSERT_EQ(shown.pixel(x, y), expected) << x << "," << y;
            }
    }
}

TEST_F(Batch, VtiIsTheHalftoneStretchAtTheGivenSize) {
    const QString out = path("MYPIC.VTI");
    ASSERT_EQ(
        batch({"vti", QStringLiteral(VASTO_TEST_DATA "/pic_baseline.jpg"), out, "--size", "320x200"}).status,
        0);
    EXPECT_EQ(run("identify", {"-format", "%m %w %h\n", out}).out.trimmed(), "BMP3 320 200");
    const Picture p = loadPicture(out);
    EXPECT_EQ(p.image.size(), QSize(320, 200));
    // Halftone: the edge between red and black is blended, not a hard step.
    const QRgb edge = p.image.pixel(160, 20);
    EXPECT_GT(qRed(edge), 20);
    EXPECT_LT(qRed(edge), 235);
}

TEST_F(Batch, NeverOverwritesWithoutForce) {
    const QString out = path("keep.ico");
    QFile f(out);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("precious");
    f.close();
    for (const QStringList& args :
         {QStringList{"icon", input, out}, QStringList{"vti", input, out, "--size", "8x8"}}) {
        const Outcome r = batch(args);
        EXPECT_NE(r.status, 0);
        EXPECT_EQ(r.err.trimmed().count('\n'), 0) << "one line: " << r.err.toStdString();
        EXPECT_TRUE(r.err.contains("--force"));
        EXPECT_EQ(fileBytes(out), "precious");
    }
    ASSERT_EQ(batch({"vti", input, out, "--size", "8x8", "--force"}).status, 0);
    EXPECT_EQ(loadPicture(out).image.size(), QSize(8, 8));
}

TEST_F(Batch, BadInputFailsWithOneLineAndWritesNothing) {
    const QString out = path("new.ico");
    struct Case {
        QStringList args;
        bool usage;
    };
    const Case cases[] = {
        {{"icon", path("missing.bmp"), out}, false},
        {{"icon", QStringLiteral(VASTO_TEST_DATA "/pic_source.png"), out}, false}, // not one of our formats
        {{"icon", input, out, "--mask", "12345"}, true},
        {{"icon", input, out, "--mask", "GG0000"}, true},
        {{"icon", input, out, "--background", "FFFFFF"}, true}, // only with --display
        {{"vti", input, out}, true},
        {{"vti", input, out, "--size", "0x10"}, true},
        {{"vti", input, out, "--size", "20000x10"}, true},
        {{"vti", input, out, "--size", "axb"}, true},
        {{"icon", input}, true},
        {{"resize", input, out}, true},
        {{}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const Outcome r = batch(c.args);
        EXPECT_EQ(r.status, c.usage ? 2 : 1);
        EXPECT_TRUE(r.err.startsWith("picsmith-batch: ")) << r.err.toStdString();
        EXPECT_FALSE(QFile::exists(out));
    }
}
