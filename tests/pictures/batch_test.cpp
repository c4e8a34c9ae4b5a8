// picsmith-batch, run as a user runs it, and its icons read back by independent readers.

#include "platform/pictures/area_average.h"
#include "platform/pictures/image_list.h"
#include "platform/pictures/loader.h"
#include "platform/pictures/picture_rows.h"
#include "platform/pictures/writers.h"
#include "tests/harness/another_user.h"
#include "tests/pictures/batch_runner.h"
#include "tests/pictures/gui_application.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <pty.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

using namespace Qt::StringLiterals;

using namespace platform::pictures;

namespace {

// Why no pseudo-terminal can be opened here (a container without /dev/pts, say), or nothing.
std::optional<std::string> noPseudoTerminal() {
    // Opens a terminal pair and closes it again, so a test learns before it forks whether
    // onTerminal can work. The strerror text is copied into the string at once, before a later
    // call can change it, and the caller prints it as the reason for its skip.
    int master = -1, slave = -1;
    if (::openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) return std::strerror(errno);
    ::close(master);
    ::close(slave);
    return std::nullopt;
}

// picsmith-batch with a terminal of its own: what the terminal showed, and the exit status.
Outcome onTerminal(const QStringList& args) {
    // The byte arrays own the encoded words and argv only points into them, so words is filled
    // completely before the first pointer is taken and must live until execv.
    std::vector<QByteArray> words{QFile::encodeName(batchTool)};
    for (const QString& a : args)
        words.push_back(QFile::encodeName(a));
    std::vector<char*> argv;
    for (QByteArray& w : words)
        argv.push_back(w.data());
    // execv finds the end of the arguments by this null pointer.
    argv.push_back(nullptr);
    Outcome r;
    int terminal = -1;
    // forkpty gives the child the new terminal as its standard input, output and error, which is
    // how the tool comes to see a terminal. If execv fails, the child must leave by _exit, as a
    // plain return would run the rest of the tests a second time in the child.
    const pid_t child = ::forkpty(&terminal, nullptr, nullptr, nullptr);
    if (child < 0) return r;
    if (child == 0) {
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    QByteArray shown;
    char buffer[4096];
    // The terminal is read to its end before waitpid. In the other order a child with more output
    // than the terminal buffers would block in its write, and both processes would wait for each
    // other.
    for (ssize_t got; (got = ::read(terminal, buffer, sizeof buffer)) > 0;) // EIO once the child has gone
        shown.append(buffer, got);
    ::close(terminal);
    int status = 0;
    // A child killed by a signal has no exit status, so r.status then keeps the value Outcome
    // gives it.
    if (::waitpid(child, &status, 0) == child && WIFEXITED(status)) r.status = WEXITSTATUS(status);
    // Output and error share the one terminal, so both arrive here mixed in the order written, and
    // r.out is not set.
    r.err = QString::fromLocal8Bit(shown);
    return r;
}

// The icon file picsmith-batch makes of a picture, made here.
QByteArray iconBytesOf(const QString& picture, std::optional<quint32> mask = std::nullopt) {
    // Goes through the library calls in this process: open the picture's rows, average them down
    // to 32 x 32 with the optional mask, encode the icon. Tests compare the result byte for byte
    // with the tool's file, so a change to the tool's steps or to the 256 must be made here too.
    ensureGuiApplication();
    const auto rows = openPictureRows(picture, 256);
    return encodeIco(areaAverage(*rows, QSize(32, 32), mask));
}

// Replaces what the file held; the data is flushed when f is destroyed on return. A failed ASSERT
// leaves only this helper, so the calling test is marked as failed but goes on.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Follows links, and keeps the set-user-ID, set-group-ID and sticky bits beside the permissions.
// The -1 for a file that cannot be examined equals no real mode, so a comparison with an expected
// mode fails.
int modeOf(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

// A file that cannot be opened gives the same empty array as an empty file, so callers compare
// with content that is not empty.
QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// 64 x 64 in 8-pixel columns: the mask colour, one step off it, then red; black in the top-left corner of the
// red. Each icon pixel (x, y) comes from column x / 4.
QImage maskFixture() {
    // The colour edges lie on multiples of 8, so the 2 x 2 block behind an icon pixel has a single
    // colour and averaging leaves it exact. In the icon, x 0 to 3 is the mask colour, 4 to 7 is
    // one step off, and black fills x 8 to 11, y 0 to 3. Moving an edge to an odd column would
    // blend colours and break the exact comparisons.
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

// Takes the top-left pixel of the 2 x 2 block behind an icon pixel: icon pixel (9, 1) looks at
// picture pixel (18, 2), which is black. The mask must be opaque, as qRgb makes it, because the
// whole QRgb is compared, alpha included.
bool maskedAt(int x, int y, QRgb mask) {
    return maskFixture().pixel(2 * x, 2 * y) == mask;
}

// Gives each test a temporary folder of its own, removed with its contents afterwards, holding the
// mask picture as picture.bmp. That name matters: folder mode derives picture.ico from it, and
// several tests expect that name.
class Batch : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so no test works in a folder
        // that was not made.
        ASSERT_TRUE(dir.isValid());
        input = dir.filePath("picture.bmp");
        saveBmp(maskFixture(), input);
    }
    QString path(const char* name) const { return dir.filePath(name); }

    QTemporaryDir dir;
    QString input;
};

} // namespace

// One bad argument must not stop the others: six files give six lines in the order of the
// arguments, while the exit status still tells of the failure.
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

    // The same good picture alone exits with 0, so the failure above comes from the other
    // arguments.
    EXPECT_EQ(batch({"info", input}).status, 0);
}

// Two unrelated readers must agree with the tool about which pixels are transparent, so a mistake
// shared by the tool's writer and its own loader cannot hide.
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
    // icotool may list an icon and still complain about it on standard error, so silence is
    // required as well.
    EXPECT_TRUE(listed.err.isEmpty()) << listed.err.toStdString();

    // icotool's extraction, read as PNG: transparent exactly where the picture had the mask colour.
    ASSERT_EQ(run("icotool", {"-x", "-o", dir.path(), icon}).status, 0);
    // icotool adds its own details to the extracted file's name, so the file is found by pattern;
    // exactly one match also shows that the icon holds one image.
    const QStringList pngs = QDir(dir.path()).entryList({"out_*.png"});
    ASSERT_EQ(pngs.size(), 1);
    const QImage extracted(dir.filePath(pngs[0]));
    ASSERT_EQ(extracted.size(), QSize(32, 32));
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const bool masked = maskedAt(x, y, qRgb(0, 255, 0));
            // The edge between the first two columns is the strict case: x = 3 comes from the mask
            // colour and must have alpha 0, while x = 4 comes from (1, 255, 0), one step away, and
            // must stay at 255.
            ASSERT_EQ(qAlpha(extracted.pixel(x, y)), masked ? 0 : 255) << x << "," << y;
            if (!masked) {
                // Colour is compared only where the pixel is opaque; what colour lies under a
                // transparent pixel is left open.
                ASSERT_EQ(extracted.pixel(x, y) | 0xFF000000u, maskFixture().pixel(2 * x, 2 * y));
            }
        }

    // ImageMagick: one 32 x 32 icon; its pixel listing agrees pixel by pixel.
    const Outcome identified = run("identify", {"-format", "%m %w %h\n", icon});
    EXPECT_EQ(identified.out.trimmed(), "ICO 32 32");
    const Outcome listing = run("convert", {icon, "txt:-"});
    ASSERT_EQ(listing.status, 0);
    // The multiline option lets ^ match at each line of the listing. Lines that do not begin with
    // coordinates, such as the heading, are passed over; the sixth group is the alpha.
    static const QRegularExpression row(u"^(\\d+),(\\d+): \\((\\d+),(\\d+),(\\d+),(\\d+)\\)"_s,
                                        QRegularExpression::MultilineOption);
    int seen = 0;
    for (auto it = row.globalMatch(listing.out); it.hasNext(); ++seen) {
        const auto m = it.next();
        const int x = m.captured(1).toInt(), y = m.captured(2).toInt();
        ASSERT_EQ(m.captured(6).toInt() == 0, maskedAt(x, y, qRgb(0, 255, 0))) << x << "," << y;
    }
    // Without this count, a listing in a form the pattern does not match would give no rounds of
    // the loop and pass unchecked.
    EXPECT_EQ(seen, 32 * 32);
}

// The same picture is made into an icon without a mask and with black as the mask. Black at icon x
// 8 to 11, y 0 to 3 must be opaque in the first and transparent in the second, so transparency has
// to follow the option and not the colour itself.
TEST_F(Batch, BlackStaysOpaqueUnlessItIsTheMask) {
    const QString plain = path("plain.ico"), masked = path("masked.ico");
    ASSERT_EQ(batch({"icon", input, plain}).status, 0);
    ASSERT_EQ(batch({"icon", input, masked, "--mask", "000000"}).status, 0);
    const QImage opaque = loadPicture(plain).image, transparent = loadPicture(masked).image;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const bool black = maskedAt(x, y, qRgb(0, 0, 0));
            // Compares alpha along with colour, since the fixture's pixels are all opaque.
            ASSERT_EQ(opaque.pixel(x, y), maskFixture().pixel(2 * x, 2 * y)) << x << "," << y;
            ASSERT_EQ(qAlpha(transparent.pixel(x, y)) == 0, black) << x << "," << y;
        }
}

TEST_F(Batch, DisplayIconIsABitmapWithTheBackgroundWhereTransparent) {
    struct Case {
        QStringList extra;
        QRgb background;
    };
    // Without --background the masked pixels are expected to be white; the second case shows that
    // a given colour takes its place.
    const Case cases[] = {{{}, qRgb(255, 255, 255)}, {{"--background", "0000ff"}, qRgb(0, 0, 255)}};
    for (const Case& c : cases) {
        const QString out = path("display.ico");
        // Both cases write the same name, so the second would be refused without --force.
        const Outcome r =
            batch(QStringList{"icon", input, out, "--mask", "00FF00", "--display", "--force"} + c.extra);
        ASSERT_EQ(r.status, 0) << r.err.toStdString();
        // The content is a bitmap although the name ends in .ico; BM is the signature a bitmap
        // file starts with.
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
    // Both commands aim at the same existing file, and its content is checked after each, so a
    // refusal that had already emptied the file would be noticed.
    for (const QStringList& args :
         {QStringList{"icon", input, out}, QStringList{"vti", input, out, "--size", "8x8"}}) {
        const Outcome r = batch(args);
        EXPECT_NE(r.status, 0);
        EXPECT_EQ(r.err.trimmed().count('\n'), 0) << "one line: " << r.err.toStdString();
        EXPECT_TRUE(r.err.contains("--force"));
        EXPECT_EQ(fileBytes(out), "precious");
    }
    // The new size proves that the file was really replaced, as the old content was no picture at
    // all.
    ASSERT_EQ(batch({"vti", input, out, "--size", "8x8", "--force"}).status, 0);
    EXPECT_EQ(loadPicture(out).image.size(), QSize(8, 8));
}

TEST_F(Batch, BadInputFailsWithOneLineAndWritesNothing) {
    const QString out = path("new.ico");
    // usage separates the two exit statuses: 2 for a command line that is wrong in itself, 1 for a
    // well-formed command whose work fails.
    struct Case {
        QStringList args;
        bool usage;
    };
    const Case cases[] = {
        {{"icon", path("missing.bmp"), out}, false},
        {{"icon", "/dev/null", out}, false}, // a device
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
        // No case may create the output. As they share one name, a file left by one case would
        // also fail those after it.
        EXPECT_FALSE(QFile::exists(out));
    }
}

TEST_F(Batch, FolderModeMakesEveryIconAndReportsEachBadPictureOnALineOfItsOwn) {
    const QString out = path("icons");
    ASSERT_TRUE(QDir().mkpath(out));
    ASSERT_TRUE(QDir().mkpath(path("other")));
    const QString data = QStringLiteral(VASTO_TEST_DATA "/");
    // Good pictures of several formats; a metafile's text needs the fonts.
    const QStringList good{input,
                           data + "pic_progressive.jpg",
                           data + "pic_transparent.gif",
                           data + "wmf_text.wmf",
                           data + "pic_cmyk.jpg",
                           data + "pic_rle8.bmp"};
    writeFile(path("notes.jpg"), "no picture");
    // The first 300 bytes still begin like a JPEG, so this picture fails in the reading and not
    // for its first bytes, unlike notes.jpg.
    writeFile(path("cut.jpg"), fileBytes(data + "pic_baseline.jpg").left(300));
    ASSERT_TRUE(QFile::copy(data + "pic_baseline.jpg", path("other/picture.jpg"))); // picture.ico again
    saveBmp(maskFixture(), path("keep.bmp"));
    // keep.bmp is a good picture; it fails only because its icon's name is taken and --force is
    // not given.
    writeFile(out + "/keep.ico", "precious");
    const QString bad[] = {path("notes.jpg"), path("cut.jpg"), path("missing.gif"), path("other/picture.jpg"),
                           path("keep.bmp")};
    // The first four lines name the picture that failed, but the last names the output that stands
    // in the way, so bad[4] does not appear in it.
    QStringList said{
        "picsmith-batch: " + bad[0] + ": not a picture (Invalid picture)",
        "picsmith-batch: " + bad[1] + ": not a picture (Invalid picture)",
        "picsmith-batch: " + bad[2] + ": File not found",
        "picsmith-batch: " + bad[3] + ": " + out + "/picture.ico is the icon of " + input + " already",
        "picsmith-batch: " + out + "/keep.ico exists; give --force to overwrite it",
    };

    // The good pictures come first, so picture.bmp claims picture.ico and other/picture.jpg is the
    // one refused. Six good and five bad make the 11 of the final count.
    const Outcome r =
        batch(QStringList{"icon", "--out", out} + good + QStringList(std::begin(bad), std::end(bad)));
    EXPECT_EQ(r.status, 1);
    // One line for each, in the order they happened to finish, then the count.
    QStringList lines = r.err.split('\n', Qt::SkipEmptyParts);
    ASSERT_FALSE(lines.isEmpty());
    // The count must be the last line, so it is taken off before sorting; the order of the others
    // depends on which picture finished first.
    EXPECT_EQ(lines.takeLast(), "picsmith-batch: 5 of 11 pictures failed");
    lines.sort();
    said.sort();
    EXPECT_EQ(lines, said);

    // Each good picture's icon is the one made here; the refused ones left nothing, and nothing else is
    // there.
    for (const QString& picture : good) {
        SCOPED_TRACE(picture.toStdString());
        EXPECT_EQ(fileBytes(out + "/" + QFileInfo(picture).completeBaseName() + ".ico"),
                  iconBytesOf(picture));
    }
    QStringList expected{"keep.ico"};
    for (const QString& picture : good)
        expected << QFileInfo(picture).completeBaseName() + ".ico";
    expected.sort();
    // Hidden files are listed too, so a temporary left behind would show up as an extra name.
    EXPECT_EQ(QDir(out).entryList(QDir::Files | QDir::Hidden), expected);
    EXPECT_EQ(fileBytes(out + "/keep.ico"), "precious");

    // All good, with --force over the icons already there: no line at all, off a terminal.
    const Outcome again = batch(QStringList{"icon", "--out", out, "--force", "--mask", "00FF00"} + good);
    EXPECT_EQ(again.status, 0);
    EXPECT_EQ(again.err, "");
    // The mask changes the bytes, so this also shows that the icon of the first run was replaced.
    // iconBytesOf wants the mask in the form classicColor gives, not as a QRgb.
    EXPECT_EQ(fileBytes(out + "/picture.ico"), iconBytesOf(input, classicColor(qRgb(0, 255, 0))));
}

TEST_F(Batch, FolderModeShowsItsProgressOnATerminal) {
    if (const auto why = noPseudoTerminal())
        GTEST_SKIP() << "no pseudo-terminal can be opened here: " << *why;
    const QString out = path("icons");
    ASSERT_TRUE(QDir().mkpath(out));
    saveBmp(maskFixture(), path("second.bmp"));
    // Has a bitmap's first two bytes but no header behind them, and stands between two good
    // pictures so that a failure falls in the middle of the run.
    writeFile(path("bad.bmp"), "BM but no more");
    const Outcome r = onTerminal({"icon", "--out", out, input, path("bad.bmp"), path("second.bmp")});
    EXPECT_EQ(r.status, 1);
    // The failed picture counts towards the progress, which therefore reaches 3 / 3; the rate
    // varies from run to run and only its form is checked.
    static const QRegularExpression count(u"3 / 3  [0-9.]+ files/s"_s);
    EXPECT_TRUE(count.match(r.err).hasMatch()) << r.err.toStdString();
    // The failure is a line of its own, the progress line cleared in front of it.
    EXPECT_TRUE(r.err.contains("\r\033[Kpicsmith-batch: " + path("bad.bmp") + ": not a picture"))
        << r.err.toStdString();
    EXPECT_TRUE(QFile::exists(out + "/picture.ico") && QFile::exists(out + "/second.ico"));
}

TEST_F(Batch, AnOutputThatCannotBeMadeIsNamedAsTheOutput) {
    // A regular file where the path needs a folder: the tool must give the same message as for a
    // folder that is missing.
    writeFile(path("plain-file"), "not a folder");
    struct Case {
        QStringList args;
        QString names;
    };
    const Case cases[] = {
        {{"icon", input, path("nowhere/x.ico")},
         path("nowhere/x.ico") + ": the folder it goes in does not exist"},
        {{"vti", input, path("nowhere/X.VTI"), "--size", "8x8"},
         path("nowhere/X.VTI") + ": the folder it goes in does not exist"},
        {{"icon", input, path("plain-file/x.ico")},
         path("plain-file/x.ico") + ": the folder it goes in does not exist"},
        {{"icon", "--out", path("nowhere"), input}, path("nowhere") + " is not a folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const Outcome r = batch(c.args);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err.trimmed(), "picsmith-batch: " + c.names);
    }
    // The missing output folder is reported and not created on the way.
    EXPECT_FALSE(QFileInfo::exists(path("nowhere")));
}

TEST_F(Batch, VtiRefusesSizesThePictureLoaderCouldNotReadBack) {
    // The first two sizes break the limit on one side. The others keep both sides within 16384 but
    // have too many pixels: 16384 x 8193 is 134,234,112, one row more than 128 x 1024 x 1024, and
    // 12000 x 12000 is 144,000,000.
    for (const char* size : {"16385x10", "10x16385", "16384x8193", "12000x12000"}) {
        SCOPED_TRACE(size);
        const Outcome r = batch({"vti", input, path("BIG.VTI"), "--size", size});
        EXPECT_EQ(r.status, 2);
        EXPECT_TRUE(r.err.contains("each 1 to 16384") && r.err.contains("128 megapixels"))
            << r.err.toStdString();
        EXPECT_FALSE(QFile::exists(path("BIG.VTI")));
    }
}

TEST_F(Batch, ANewIconHasWhatTheUsersFileCreationMaskLeaves) {
    // The tool alone and with its Qt part (the folder form), each started under the mask.
    for (const mode_t mask : {mode_t(022), mode_t(077), mode_t(0)}) {
        // The trace prints the mask in decimal: 022 appears as 18 and 077 as 63.
        SCOPED_TRACE(std::to_string(mask));
        const QString out = path("new.ico"), folder = path("icons");
        // The last round's icons must go, since without --force the tool would refuse their names.
        QFile::remove(out);
        QDir(folder).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(folder));
        // The mask belongs to the whole process and is inherited by the tools started here. It is
        // put back right after the two runs, before any check, so that it does not affect later
        // files.
        const mode_t before = ::umask(mask);
        const Outcome alone = batch({"icon", input, out});
        const Outcome inFolder = batch({"icon", "--out", folder, input});
        ::umask(before);
        EXPECT_EQ(alone.status, 0) << alone.err.toStdString();
        EXPECT_EQ(inFolder.status, 0) << inFolder.err.toStdString();
        // A new file asks for 0666 and loses the mask's bits: 022 leaves 0644, 077 leaves 0600 and
        // 0 leaves 0666.
        EXPECT_EQ(modeOf(out), int(0666 & ~mask));
        EXPECT_EQ(modeOf(folder + "/picture.ico"), int(0666 & ~mask));
    }
}

TEST_F(Batch, ForceReplacesWhatTheUserMayWriteAndKeepsItsMode) {
    const bool root = ::geteuid() == 0;
    for (const int mode : {0600, 0640, 0755, 0444}) {
        SCOPED_TRACE(std::to_string(mode));
        const QString out = path("replaced.ico");
        // The file is removed and not just rewritten, because one left read-only could not be
        // opened for writing by an ordinary user.
        QFile::remove(out);
        writeFile(out, "old");
        // Set after the content is written, as 0444 would bar that write, and by chmod because the
        // file creation mask does not limit it.
        ASSERT_EQ(::chmod(QFile::encodeName(out).constData(), mode_t(mode)), 0);
        const Outcome r = batch({"icon", input, out, "--force"});
        // Root may write a file whatever its permission bits say, so only for other users does
        // 0444 lead to a refusal.
        if (mode == 0444 && !root) {
            EXPECT_EQ(r.status, 1);
            EXPECT_EQ(r.err.trimmed(), "picsmith-batch: " + out + " is read-only; it is not replaced");
            EXPECT_EQ(fileBytes(out), "old");
        } else {
            EXPECT_EQ(r.status, 0) << r.err.toStdString();
            EXPECT_EQ(fileBytes(out), iconBytesOf(input));
        }
        // Holds for both outcomes: a refused file is untouched, and a replaced one must not fall
        // back to the mode of a new file.
        EXPECT_EQ(modeOf(out), mode);
    }
}

TEST_F(Batch, ForceKeepsTheRefusalForAUserWhoMayNotWriteTheFile) {
    // Run as a user who is not root, in a folder that user may write; as root, the tool and its Qt part
    // are copied where nobody can run them, wherever the build lies.
    const bool root = ::geteuid() == 0;
    // Filled only for root, and declared out here so that the copied tool still exists when it is
    // run further down.
    std::optional<another_user::Carried> carried;
    if (root) {
        carried.emplace(std::vector<std::pair<QString, QString>>{
            {batchTool, u"picsmith-batch"_s}, {batchModule, u"libpicsmith-batch-qt.so"_s}});
        if (!carried->why().isEmpty()) GTEST_SKIP() << carried->why().toStdString();
    }
    // QTemporaryDir makes a folder only its owner may enter, so it is opened to the other user.
    // Being writable, it would also let that user rename a new file over the read-only one, so the
    // refusal has to come from the tool's own look at the file.
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0777), 0);
    // Opening this folder may not be enough, for instance if a folder above it is closed to the
    // other user; then the test is skipped, as a failure would say nothing about the tool.
    if (root)
        for (const auto& [option, what] : {std::pair{u"-w"_s, dir.path()}, {u"-r"_s, input}})
            if (const QString why = another_user::nobodyCan(option, what); !why.isEmpty())
                GTEST_SKIP() << why.toStdString();
    const QString out = path("theirs.ico");
    writeFile(out, "theirs");
    ASSERT_EQ(::chmod(QFile::encodeName(out).constData(), 0444), 0);
    const QStringList args{"icon", input, out, "--force"};
    // The first word of asNobody is the program to start and the rest are its arguments, followed
    // by the copied tool and the tool's own arguments.
    const Outcome r = root
                          ? run(another_user::asNobody()[0],
                                another_user::asNobody().mid(1) << carried->path(u"picsmith-batch"_s) << args,
                                {}, QProcessEnvironment::systemEnvironment(), carried->folder())
                          : batch(args);
    EXPECT_EQ(r.status, 1) << r.err.toStdString();
    EXPECT_EQ(r.err.trimmed(), "picsmith-batch: " + out + " is read-only; it is not replaced");
    EXPECT_EQ(fileBytes(out), "theirs");
    EXPECT_EQ(modeOf(out), 0444);
    // The whole folder is compared, hidden names included, so a temporary left by the refused
    // write would be seen.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList({"picture.bmp", "theirs.ico"}));
}
