// picsmith-batch's icons of today: every size in one file, soft alpha, the picture's shape, today's formats,
// folders and pipes; read back by icotool, ImageMagick and a struct read in Python, and held against an
// exact area average computed here, independently, in floating point from the full decode.

#include "platform/pictures/area_average.h"
#include "platform/pictures/image_list.h"
#include "platform/pictures/loader.h"
#include "platform/pictures/picture_rows.h"
#include "platform/pictures/writers.h"
#include "tests/pictures/batch_runner.h"
#include "tests/pictures/gui_application.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImageWriter>
#include <QPainter>
#include <QRadialGradient>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <map>

using namespace platform::pictures;

namespace {

// A file that cannot be opened gives an empty array, so a comparison with a real icon's bytes
// fails as an ordinary test failure.
QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeImage(const QImage& image, const QString& path, const char* format, int quality = -1) {
    ensureGuiApplication();
    // The format is given by the caller and not taken from the name, which lets a test store WebP
    // under a name ending in .png. A quality of -1 leaves the choice to the writer.
    QImageWriter writer(path, format);
    writer.setQuality(quality);
    // An assertion of this kind returns from this helper only, which is why it is void; the test
    // that called it is marked failed but goes on.
    ASSERT_TRUE(writer.write(image)) << writer.errorString().toStdString();
}

// A photo's smooth shading with fine detail: every weight of the average shows.
QImage photo(int width, int height) {
    // Nothing here is random, so a test can call this again with the same size to get the very
    // pixels it wrote earlier. Red runs from 0 to 254, green waves between 28 and 228, and blue
    // alternates in squares of 40 pixels.
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = qRgb(x * 255 / width, int(128 + 100 * std::sin(y / 23.0)),
                           ((x / 40 + y / 40) % 2) ? 210 : 30);
    }
    return image;
}

// A 1000 x 2000 picture: a blue circle on yellow, its edge soft.
QImage circle() {
    QImage image(1000, 2000, QImage::Format_ARGB32);
    image.fill(qRgb(255, 255, 0));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(0, 0, 255));
    painter.setPen(Qt::NoPen);
    // The circle spans rows 600 to 1400 and columns 100 to 900, so it lies wholly inside the
    // centred square, rows 500 to 1500, that a crop takes.
    painter.drawEllipse(QPointF(500, 1000), 400, 400);
    return image;
}

// Opaque in its middle, fading to transparent at its rim: a picture with soft alpha of its own.
QImage glow(int side) {
    QImage image(side, side, QImage::Format_ARGB32);
    // The painter blends over what is already there, and a new QImage holds undefined pixels, so
    // it must be cleared first.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    QRadialGradient gradient(side / 2.0, side / 2.0, side / 2.0);
    gradient.setColorAt(0, QColor(255, 0, 0, 255));
    // The repeated colour keeps the inner half of the radius fully opaque. Only the outer half
    // fades, and the corners, beyond the last stop, take that stop's zero alpha.
    gradient.setColorAt(0.5, QColor(255, 0, 0, 255));
    gradient.setColorAt(1, QColor(0, 0, 255, 0));
    painter.fillRect(image.rect(), gradient);
    return image;
}

// The exact area average of `from` (a part of the picture) over `size`, in floating point, weighted by alpha;
// with the mean alpha. Parts of the result the part does not reach stay empty.
struct Exact {
    std::vector<double> rgba; // red, green, blue, alpha a pixel
    // The struct does not hold its own width, so the caller must pass the width the average was
    // made for; another one would read the wrong pixels.
    double at(int x, int y, int channel, int width) const {
        return rgba[size_t((y * width + x) * 4 + channel)];
    }
};

Exact exactAverage(const QImage& picture, QRectF from, QSize size) {
    std::vector<double> sums(size_t(size.width() * size.height()) * 4, 0.0);
    // The scale comes from the part and not from the picture. The part may reach beyond the
    // picture: -500 to 1500 across a width of 1000 is how a fitted icon with empty sides is
    // described.
    const double sx = size.width() / from.width(), sy = size.height() / from.height();
    const QImage argb = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y) {
        const double top = (y - from.top()) * sy, bottom = (y + 1 - from.top()) * sy;
        const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        // Rows above the part have a negative bottom and never enter the loop; rows below it start
        // past the last result row. With a crop from row 500 and 1000 rows to 48, row 520 covers
        // 0.96 to 1.008 and gives 0.04 to result row 0 and 0.008 to row 1.
        for (int j = std::max(0, int(std::floor(top))); j < size.height() && j < bottom; ++j) {
            const double wy = std::min(bottom, j + 1.0) - std::max(top, double(j));
            if (wy <= 0) continue;
            for (int x = 0; x < argb.width(); ++x) {
                // For the fitted case the scale is 48 / 2000 = 0.024, so picture column 0 begins
                // at (0 + 500) * 0.024 = 12. Result columns 0 to 11 get nothing and keep an alpha
                // of 0.
                const double left = (x - from.left()) * sx, right = (x + 1 - from.left()) * sx;
                for (int i = std::max(0, int(std::floor(left))); i < size.width() && i < right; ++i) {
                    const double w = wy * (std::min(right, i + 1.0) - std::max(left, double(i)));
                    if (w <= 0) continue;
                    // Colour is weighted by alpha as well as by area, so a transparent pixel adds
                    // no colour, whatever its colour channels hold.
                    const double a = qAlpha(line[x]) * w;
                    double* s = &sums[size_t((j * size.width() + i) * 4)];
                    s[0] += a * qRed(line[x]);
                    s[1] += a * qGreen(line[x]);
                    s[2] += a * qBlue(line[x]);
                    s[3] += a;
                }
            }
        }
    }
    // Dividing by the summed alpha undoes that weighting. Half opaque red and half transparent
    // blue give an alpha of 127.5 and a red of 127.5 * 255 / 127.5 = 255, with no blue. Where
    // nothing was added the check avoids 0 / 0.
    for (size_t p = 0; p < sums.size(); p += 4) {
        const double a = sums[p + 3];
        for (int c = 0; c < 3; ++c)
            sums[p + size_t(c)] = a > 0 ? sums[p + size_t(c)] / a : 0;
        sums[p + 3] = a; // the weights of a result pixel add up to 1
    }
    return {sums};
}

// The mean difference per channel between an icon image and the exact average (colour where it shows).
double meanDifference(const QImage& icon, const Exact& exact) {
    double total = 0;
    int count = 0;
    for (int y = 0; y < icon.height(); ++y)
        for (int x = 0; x < icon.width(); ++x) {
            const QRgb px = icon.pixel(x, y);
            total += std::abs(qAlpha(px) - exact.at(x, y, 3, icon.width()));
            ++count;
            // A fully transparent pixel has no colour to compare, so it counts once, for its
            // alpha; any other pixel counts four times. Dividing by this count keeps large empty
            // areas from being credited with matching colours.
            if (qAlpha(px) == 0) continue;
            for (int c = 0; c < 3; ++c, ++count)
                total += std::abs((c == 0   ? qRed(px)
                                   : c == 1 ? qGreen(px)
                                            : qBlue(px)) -
                                  exact.at(x, y, c, icon.width()));
        }
    return total / count;
}

// The icon's images as icotool extracts them, by size.
std::map<int, QImage> extracted(const QString& icon, const QString& folder) {
    QDir().mkpath(folder);
    // The helper returns a value, so it can only use the non-fatal check. If extraction fails the
    // map stays empty or short, and the caller's lookup by size shows it.
    EXPECT_EQ(run("icotool", {"-x", "-o", folder, icon}).status, 0);
    std::map<int, QImage> images;
    for (const QString& name : QDir(folder).entryList({"*.png"})) {
        const QImage image(QDir(folder).filePath(name));
        // The width is the key, which suffices because the tool refuses a size given twice. Every
        // PNG in the folder is taken in, so a folder with images of an earlier icon would mix them
        // into the result.
        images[image.width()] = image.convertToFormat(QImage::Format_ARGB32);
    }
    return images;
}

// An independent read of the file's structure: for each entry its width and height bytes, its bit count,
// whether it is PNG, and for a bitmap entry whether its AND mask is set exactly where alpha is below half.
const char* const structRead = R"(
import struct, sys
data = open(sys.argv[1], 'rb').read()
reserved, kind, count = struct.unpack_from('<HHH', data, 0)
print(kind, count)
for i in range(count):
    w, h, colours, _, planes, bits, size, offset = struct.unpack_from('<BBBBHHII', data, 6 + 16 * i)
    entry = data[offset:offset + size]
    if entry[:8] == b'\x89PNG\r\n\x1a\n':
        print(w, h, bits, 'png', len(entry) == size)
        continue
    hsize, width, height, _, bpp = struct.unpack_from('<IiiHH', entry, 0)
    if bpp != 32:
        print(w, h, bits, 'dib', bpp)
        continue
    stride = (width + 31) // 32 * 4
    colour = entry[hsize:hsize + width * width * 4]
    mask = entry[hsize + width * width * 4:]
    good = True
    for y in range(width):
        for x in range(width):
            alpha = colour[(y * width + x) * 4 + 3]
            bit = (mask[y * stride + x // 8] >> (7 - x % 8)) & 1
            good = good and bit == (1 if alpha < 128 else 0)
    print(w, h, bits, 'dib', height == 2 * width, good)
)";

QStringList structOf(const QString& icon) {
    // The script prints the file's kind and entry count, then a line for each entry. In the AND
    // mask a row is padded to 32 bits: for 48 pixels it takes (48 + 31) // 32 * 4 = 8 bytes, with
    // the leftmost pixel in the highest bit.
    const Outcome r = run("/usr/bin/python3", {"-c", structRead, icon});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    // The output ends with a newline, which would otherwise add an empty last element and break
    // the comparisons with whole lists.
    return r.out.split('\n', Qt::SkipEmptyParts);
}

// This text and the array below must name the same sizes in the same order: one is passed to the
// tool, the other drives the checks of what it made.
const QString everySize = QStringLiteral("16,24,32,48,64,128,256");
const int everySide[] = {16, 24, 32, 48, 64, 128, 256};

class BatchIcons : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so no test writes to paths below a
    // folder that does not exist. Each test gets a folder of its own, removed with the fixture.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString path(const QString& name) const { return dir.filePath(name); }
    QTemporaryDir dir;
};

} // namespace

TEST_F(BatchIcons, EverySizeIsOneFileOfExactAveragesReadByEveryReader) {
    const QImage picture = photo(1600, 1200);
    writeImage(picture, path("photo.jpg"), "jpeg", 92);
    const Outcome made = batch({"icon", "--sizes", everySize, path("photo.jpg"), path("photo.ico")});
    ASSERT_EQ(made.status, 0) << made.err.toStdString();

    const Outcome listed = run("icotool", {"-l", path("photo.ico")});
    ASSERT_EQ(listed.status, 0) << listed.err.toStdString();
    QStringList expected, described;
    // The directory entry has one byte for each side, so 256 is written as 0. For bitmap entries
    // the two True values say that the stored height is twice the width, colour rows plus mask
    // rows, and that the mask agrees with alpha.
    for (const int side : everySide) {
        expected << QStringLiteral("--width=%1 --height=%1 --bit-depth=32").arg(side);
        described << (side == 256 ? QStringLiteral("0 0 32 png True")
                                  : QStringLiteral("%1 %1 32 dib True True").arg(side));
    }
    const QStringList entries = listed.out.split('\n', Qt::SkipEmptyParts);
    // The count is fatal because the loop below indexes seven entries.
    ASSERT_EQ(entries.size(), 7);
    for (int i = 0; i < 7; ++i)
        EXPECT_TRUE(entries[i].contains(expected[i])) << entries[i].toStdString();
    EXPECT_EQ(structOf(path("photo.ico")), QStringList{"1 7"} + described);
    EXPECT_EQ(run("identify", {"-format", "%m %w\n", path("photo.ico")}).out.split('\n', Qt::SkipEmptyParts),
              QStringList({"ICO 16", "ICO 24", "ICO 32", "ICO 48", "ICO 64", "ICO 128", "PNG 256"}));

    // Each image against the exact average of the full decode: one decode at an eighth served them all.
    ensureGuiApplication();
    const QImage decoded(path("photo.jpg"));
    const auto images = extracted(path("photo.ico"), path("x"));
    for (const int side : everySide) {
        SCOPED_TRACE(side);
        // The map's at throws for a missing key; asserting first reports the size that is absent
        // instead.
        ASSERT_TRUE(images.count(side));
        const double difference =
            meanDifference(images.at(side), exactAverage(decoded, decoded.rect(), QSize(side, side)));
        EXPECT_LE(difference, 1.0);
    }
}

TEST_F(BatchIcons, WithoutSizesTheIconIsTheSuitesOwn) {
    writeImage(glow(64), path("glow.png"), "png");
    ASSERT_EQ(batch({"icon", path("glow.png"), path("glow.ico")}).status, 0);
    // The script stops at the depth when a bitmap is not 32 bits, so the line ends in 24 and says
    // nothing of the mask. The loop below checks transparency through the loader.
    EXPECT_EQ(structOf(path("glow.ico")), QStringList({"1 1", "32 32 24 dib 24"}));
    const Outcome listed = run("icotool", {"-l", path("glow.ico")});
    EXPECT_TRUE(listed.out.contains("--width=32 --height=32 --bit-depth=24")) << listed.out.toStdString();
    // The expected bytes are built in this process from the same pixels, which works because PNG
    // keeps them exactly.
    EXPECT_EQ(fileBytes(path("glow.ico")),
              encodeIco(areaAverage(*imageRows(glow(64)), QSize(32, 32), std::nullopt)));
    const Picture read = loadPicture(path("glow.ico"));
    // The source fades smoothly, yet an icon without sizes has a mask of one bit a pixel, so each
    // pixel must come out as either fully transparent or fully opaque.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            ASSERT_TRUE(qAlpha(read.image.pixel(x, y)) == 0 || qAlpha(read.image.pixel(x, y)) == 255);
}

TEST_F(BatchIcons, SoftAlphaIsKeptAndTheMaskIsSetBelowHalf) {
    const QImage picture = glow(512);
    writeImage(picture, path("glow.png"), "png");
    ASSERT_EQ(batch({"icon", "--sizes", "32,256", path("glow.png"), path("glow.ico")}).status, 0);
    EXPECT_EQ(structOf(path("glow.ico")), QStringList({"1 2", "32 32 32 dib True True", "0 0 32 png True"}));
    const auto images = extracted(path("glow.ico"), path("x"));
    for (const int side : {32, 256}) {
        SCOPED_TRACE(side);
        const Exact exact = exactAverage(picture, picture.rect(), QSize(side, side));
        EXPECT_LE(meanDifference(images.at(side), exact), 1.0);
        // Counting the partly transparent pixels guards against an icon whose alpha was cut to on
        // and off.
        int soft = 0;
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) {
                const int alpha = qAlpha(images.at(side).pixel(x, y));
                // This limit holds for each pixel, unlike the mean above, which could hide a few
                // pixels that are far off.
                ASSERT_NEAR(alpha, exact.at(x, y, 3, side), 1.0) << x << "," << y;
                soft += alpha > 0 && alpha < 255;
            }
        EXPECT_GT(soft, side); // a whole ring of them
    }

    // The mask colour keeps today's rule in every size: a pixel is wholly transparent or wholly opaque.
    QImage opaque = photo(300, 300);
    // The painter is a temporary that ends with this statement, so the drawing is finished before
    // the image is written out.
    QPainter(&opaque).fillRect(0, 0, 150, 100, qRgb(255, 0, 255));
    writeImage(opaque, path("photo.bmp"), "bmp");
    const Outcome r =
        batch({"icon", "--sizes", "16,48", "--mask", "#FF00FF", path("photo.bmp"), path("masked.ico")});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    // At 16 pixels a result row covers 18.75 picture rows, so row 5 spans 93.75 to 112.5 and is
    // one third masked. Blended alpha would show there as a value between 0 and 255. At 48 the
    // patch ends exactly on pixel edges: 150 / 6.25 = 24 and 100 / 6.25 = 16.
    int transparent = 0;
    // A folder other than the one used above, because the helper takes in every PNG it finds and
    // sizes from the first icon would appear here.
    for (const auto& [side, image] : extracted(path("masked.ico"), path("y")))
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) {
                const int alpha = qAlpha(image.pixel(x, y));
                ASSERT_TRUE(alpha == 0 || alpha == 255) << side << ": " << x << "," << y;
                transparent += alpha == 0;
            }
    // Without this the test would also pass if the mask were ignored and every pixel stayed
    // opaque.
    EXPECT_GT(transparent, 0);
}

TEST_F(BatchIcons, FitKeepsTheShapeAndCropTakesTheCentredSquare) {
    const QImage picture = circle();
    writeImage(picture, path("circle.png"), "png");
    struct Case {
        QStringList options;
        QRectF from;                 // the part of the picture the icon shows, in picture pixels
        std::optional<QRgb> padding; // what shows where it does not reach
    };
    const Case cases[] = {
        {{}, QRectF(0, 0, 1000, 2000), std::nullopt},
        {{"--fit"}, QRectF(-500, 0, 2000, 2000), std::nullopt},
        {{"--fit", "--background", "red"}, QRectF(-500, 0, 2000, 2000), qRgb(255, 0, 0)},
        {{"--crop"}, QRectF(0, 500, 1000, 1000), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options.join(' ').toStdString());
        const QString icon = path("circle.ico");
        // Each case writes the same icon name, so from the second one on the tool has to be told
        // to overwrite.
        const Outcome r = batch(QStringList{"icon", "--force", "--sizes", "48"} + c.options +
                                QStringList{path("circle.png"), icon});
        ASSERT_EQ(r.status, 0) << r.err.toStdString();
        // Images left by the case before are cleared, so that a failed extraction cannot be judged
        // by an old file. The helper makes the folder again.
        QDir(path("x")).removeRecursively();
        const QImage image = extracted(icon, path("x")).at(48);
        QImage expected = picture;
        // The exact average leaves parts outside the picture empty, so it cannot show a
        // background. The picture is therefore painted onto a red 2000 x 2000 square at x = 500,
        // and that whole square becomes the part to average.
        if (c.padding) { // the picture laid on its padding
            expected = QImage(2000, 2000, QImage::Format_ARGB32);
            expected.fill(*c.padding);
            QPainter(&expected).drawImage(500, 0, picture);
        }
        const QRectF from = c.padding ? QRectF(0, 0, 2000, 2000) : c.from;
        EXPECT_LE(meanDifference(image, exactAverage(expected, from, QSize(48, 48))), 1.0);
        // Fitted without a background, the columns beside the picture are empty; with one, opaque red.
        const QRgb corner = image.pixel(0, 0);
        // The corner lies in result columns 0 to 11, which the fitted picture does not reach, so
        // it shows the padding alone.
        if (c.options == QStringList{"--fit"}) {
            EXPECT_EQ(qAlpha(corner), 0);
        }
        if (c.padding) {
            EXPECT_EQ(corner, *c.padding);
        }
    }
}

TEST_F(BatchIcons, PngTiffAndWebpAreReadByTheirContent) {
    const QImage picture = photo(120, 90);
    // The names mislead on purpose: a PNG called p.data and a WebP called w.png. The format told
    // below must come from the bytes, not from the ending.
    const struct {
        const char *format, *file, *name;
    } cases[] = {{"png", "p.data", "PNG"}, {"tiff", "t.tif", "TIFF"}, {"webp", "w.png", "WebP"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeImage(picture, path(c.file), c.format, 100); // WebP at 100 is lossless
        const Outcome told = batch({"info", path(c.file)});
        EXPECT_EQ(told.out.trimmed(), path(c.file) + ": " + c.name + " 120 x 90");
        const QString icon = path(QString(c.file) + ".ico");
        ASSERT_EQ(batch({"icon", path(c.file), icon}).status, 0);
        // Byte equality needs a lossless way through the file, hence the quality of 100 for WebP;
        // a lossy copy would shift some averages by a step.
        EXPECT_EQ(fileBytes(icon), encodeIco(areaAverage(*imageRows(picture), QSize(32, 32), std::nullopt)));
    }
}

TEST_F(BatchIcons, NamesColoursAndOptionsAreCheckedBeforeAnyWork) {
    // The input is a valid picture, so in the cases that name it the refusal can come only from
    // the arguments.
    saveBmp(photo(64, 64), path("in.bmp"));
    struct Case {
        QStringList args;
        QString told; // the first line on standard error
    };
    const Case cases[] = {
        {{"icon", path("in.bmp"), path("out.png")}, path("out.png") + ": an icon's name must end in .ico"},
        {{"icon", path("in.bmp"), path("out")}, path("out") + ": an icon's name must end in .ico"},
        {{"icon", "--mask", "#ff00", path("in.bmp"), path("o.ico")},
         "--mask needs a colour: RRGGBB, #RRGGBB or a name such as red"},
        {{"icon", "--mask", "notacolour", path("in.bmp"), path("o.ico")},
         "--mask needs a colour: RRGGBB, #RRGGBB or a name such as red"},
        {{"icon", "--mask", "transparent", path("in.bmp"), path("o.ico")},
         "--mask needs a colour: RRGGBB, #RRGGBB or a name such as red"},
        {{"icon", "--sizes", "16,300", path("in.bmp"), path("o.ico")},
         "--sizes needs sizes 1 to 256, as 16,32,48"},
        {{"icon", "--sizes", "16,16", path("in.bmp"), path("o.ico")}, "--sizes gives 16 twice"},
        {{"icon", "--fit", "--crop", path("in.bmp"), path("o.ico")}, "give one of --fit and --crop"},
        {{"icon", "--background", "red", path("in.bmp"), path("o.ico")},
         "--background goes with --display or --fit"},
        {{"icon", "--display", "--sizes", "16", path("in.bmp"), path("o.ico")},
         "--display makes one 32 x 32 bitmap; it does not go with --sizes"},
        {{"icon", "-r", path("in.bmp"), path("o.ico")}, "-r goes with --out"},
        {{"icon", "--out", dir.path(), "-"}, "- goes with one picture, not with --out"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const Outcome r = batch(c.args);
        // Status 2 stands for a command that was refused, while a picture that failed gives 1, as
        // the tests below expect.
        EXPECT_EQ(r.status, 2);
        // Only the first line is compared, so the tool is free to print more after it.
        EXPECT_EQ(r.err.section('\n', 0, 0), "picsmith-batch: " + c.told);
        EXPECT_FALSE(QFile::exists(path("o.ico")) || QFile::exists(path("out.png")) ||
                     QFile::exists(path("out")));
    }
    // The three ways of one colour, and a name in capitals ending in .ICO, make one icon.
    QByteArray first;
    // The first round records the icon and the later ones must equal it byte for byte. All write
    // to one name, so --force is needed after the first.
    for (const char* colour : {"ff0000", "#FF0000", "red", "Red"}) {
        SCOPED_TRACE(colour);
        const Outcome r = batch({"icon", "--force", "--mask", colour, path("in.bmp"), path("o.ICO")});
        ASSERT_EQ(r.status, 0) << r.err.toStdString();
        if (first.isNull()) first = fileBytes(path("o.ICO"));
        EXPECT_EQ(fileBytes(path("o.ICO")), first);
    }
}

TEST_F(BatchIcons, StandardInputAndOutputCarryOnePicture) {
    const QImage picture = photo(200, 150);
    writeImage(picture, path("in.jpg"), "jpeg", 90);
    ASSERT_EQ(batch({"icon", "--sizes", "16,32", path("in.jpg"), path("file.ico")}).status, 0);
    const QByteArray jpeg = fileBytes(path("in.jpg"));
    // The first dash is standard input and the second standard output. The result is compared as
    // raw bytes, since an icon is binary and would not survive being treated as text.
    const Outcome piped = batch({"icon", "--sizes", "16,32", "-", "-"}, jpeg);
    EXPECT_EQ(piped.status, 0) << piped.err.toStdString();
    EXPECT_EQ(piped.bytes, fileBytes(path("file.ico")));
    const Outcome told = batch({"info", "-"}, jpeg);
    EXPECT_EQ(told.out.trimmed(), "-: JPEG 200 x 150");
    // A failure to read must leave no file behind, not even an empty one, and the message uses the
    // dash in place of a file name.
    const Outcome notAPicture = batch({"icon", "-", path("none.ico")}, "hello");
    EXPECT_EQ(notAPicture.status, 1);
    EXPECT_EQ(notAPicture.err.trimmed(), "picsmith-batch: -: not a picture (Invalid picture)");
    EXPECT_FALSE(QFile::exists(path("none.ico")));
}

TEST_F(BatchIcons, AFolderMeansItsPicturesAndMinusRItsTreeMirrored) {
    const QString tree = path("tree"), out = path("icons");
    for (const char* sub : {"tree/a/b", "tree/.cache", "icons"})
        ASSERT_TRUE(QDir().mkpath(path(sub)));
    saveBmp(photo(40, 40), tree + "/top.bmp");
    writeImage(photo(50, 40), tree + "/a/mid.jpg", "jpeg", 90);
    writeImage(photo(30, 60), tree + "/a/b/deep.png", "png");
    // A picture that would be converted if the tool went into hidden folders; it must appear
    // neither in the output nor in the count of pictures.
    saveBmp(photo(20, 20), tree + "/.cache/hidden.bmp");
    QFile notes(tree + "/a/notes.txt");
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write("not a picture, passed over");
    notes.close();
    QFile psd(tree + "/a/layers.psd");
    ASSERT_TRUE(psd.open(QIODevice::WriteOnly));
    // The length is given because the text holds a zero byte, at which a plain conversion would
    // stop. The signature makes the file recognisable as PSD, so it is reported as unsupported and
    // not passed over like the text file.
    psd.write(QByteArray("8BPS\0\1", 6) + QByteArray(40, '\0'));
    psd.close();

    const Outcome flat = batch({"icon", "--out", out, tree});
    EXPECT_EQ(flat.status, 0) << flat.err.toStdString();
    // Folders and hidden names are listed too, so anything written besides the one icon would
    // show, such as an empty mirror of a subfolder.
    EXPECT_EQ(QDir(out).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{"top.ico"});

    // The icon of top.bmp exists from the run before, so --force is needed for it not to get in
    // the way.
    const Outcome deep = batch({"icon", "--out", out, "-r", "--force", tree});
    // One failure sets the status to 1 but does not stop the rest. The four pictures are top, mid,
    // deep and layers; the notes and the hidden bitmap are not counted.
    EXPECT_EQ(deep.status, 1);
    EXPECT_EQ(deep.err.split('\n', Qt::SkipEmptyParts),
              QStringList({"picsmith-batch: " + tree + "/a/layers.psd: unsupported format (PSD)",
                           "picsmith-batch: 1 of 4 pictures failed"}));
    for (const char* icon : {"top.ico", "a/mid.ico", "a/b/deep.ico"})
        EXPECT_TRUE(QFile::exists(out + "/" + icon)) << icon;
    EXPECT_FALSE(QFileInfo::exists(out + "/.cache"));
    EXPECT_FALSE(QFileInfo::exists(out + "/a/layers.ico"));
    // The picture is made anew and not read back, which gives the same pixels because the
    // generator is fixed and PNG is lossless. It is 30 x 60 and stretched to the square, as no
    // shape was asked for.
    EXPECT_EQ(fileBytes(out + "/a/b/deep.ico"),
              encodeIco(areaAverage(*imageRows(photo(30, 60)), QSize(32, 32), std::nullopt)));
}

TEST_F(BatchIcons, HelpTellsEveryOptionWithAnExample) {
    for (const QStringList& args : {QStringList{"--help"}, QStringList{"icon", "--help"}}) {
        const Outcome r = batch(args);
        EXPECT_EQ(r.status, 0);
        // Help that was asked for is a result and not an error, so it goes to standard output and
        // leaves standard error empty.
        EXPECT_EQ(r.err, "");
        for (const char* option : {"--sizes", "--mask", "--fit", "--crop", "--display", "--background",
                                   "--out", "-r", "--force", "--size", "info", "vti", "#RRGGBB"})
            EXPECT_TRUE(r.out.contains(option)) << option;
        EXPECT_TRUE(r.out.contains("picsmith-batch icon --sizes 16,24,32,48,64,128,256 photo.jpg photo.ico"));
    }
}

TEST_F(BatchIcons, TheIconOfAJpegOrABitmapNeedsNoQtAndIsTheSameIconEitherWay) {
    writeImage(photo(900, 700), path("photo.jpg"), "jpeg", 90);
    saveBmp(photo(300, 500), path("photo.bmp"));
    // The tool alone in a folder, without its Qt part: a JPEG's or a bitmap's icon is made all the same.
    const QString alone = path("alone/picsmith-batch");
    ASSERT_TRUE(QDir().mkpath(path("alone")));
    // Only the executable is copied. What it needs from its Qt part is then out of reach, so each
    // success below shows that the tool managed without it.
    ASSERT_TRUE(QFile::copy(batchTool, alone));
    struct Case {
        QStringList options;
        QString picture;
        QStringList sameAs; // the same icon asked for in words only the Qt part takes
    };
    const Case cases[] = {
        {{}, path("photo.jpg"), {"--force"}},
        {{"--mask", "000000"}, path("photo.jpg"), {"--mask", "black"}},
        {{"--mask", "#FF0000"}, path("photo.bmp"), {"--mask", "red"}},
        {{"--sizes", "16,32,256", "--crop"}, path("photo.jpg"), {"--sizes", "16, 32, 256", "--crop"}},
        {{"--sizes", "48", "--fit", "--background", "0000ff"},
         path("photo.bmp"),
         {"--sizes", "48", "--fit", "--background", "blue"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.options.join(' ') + " " + c.picture).toStdString());
        // The lone tool is run without --force, so the icon of the case before has to be gone
        // first.
        QFile::remove(path("alone.ico"));
        const Outcome made =
            run(alone, QStringList{"icon"} + c.options + QStringList{c.picture, path("alone.ico")});
        ASSERT_EQ(made.status, 0) << made.err.toStdString();
        // The complete tool gets the same request in other words, for example black for 000000, or
        // sizes with spaces after the commas.
        const Outcome throughQt =
            batch(QStringList{"icon", "--force"} + c.sameAs + QStringList{c.picture, path("qt.ico")});
        ASSERT_EQ(throughQt.status, 0) << throughQt.err.toStdString();
        // Equality is byte for byte, so a change to how either route averages, masks or encodes
        // must be made in both, or this fails.
        EXPECT_EQ(fileBytes(path("alone.ico")), fileBytes(path("qt.ico")));
    }
    // Anything else is the Qt part's work, and without it the tool says so.
    writeImage(photo(90, 70), path("photo.png"), "png");
    const Outcome png = run(alone, {"icon", path("photo.png"), path("png.ico")});
    // Failing is the expected outcome here: status 1, a message that names the cause, and no icon
    // file left behind.
    EXPECT_EQ(png.status, 1);
    EXPECT_TRUE(png.err.startsWith("picsmith-batch: its Qt part cannot be loaded")) << png.err.toStdString();
    EXPECT_FALSE(QFile::exists(path("png.ico")));
}

// Every file of a folder, under its path in it, and its bytes.
static std::map<QString, QByteArray> filesUnder(const QString& folder) {
    std::map<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        files[QDir(folder).relativeFilePath(file)] = fileBytes(file);
    }
    return files;
}

TEST_F(BatchIcons, AFolderOfJpegsAndBitmapsNeedsNoQtAndIsMadeAndToldAsTheQtPartDoes) {
    const QString alone = path("alone/picsmith-batch");
    ASSERT_TRUE(QDir().mkpath(path("alone")));
    ASSERT_TRUE(QFile::copy(batchTool, alone));
    const QString good = path("good"), mixed = path("mixed"), other = path("other");
    for (const QString& folder : {good + "/sub", mixed + "/sub", other})
        ASSERT_TRUE(QDir().mkpath(folder));
    writeImage(photo(900, 700), good + "/a.jpg", "jpeg", 90);
    saveBmp(photo(300, 500), good + "/b.bmp");
    writeImage(photo(200, 100), good + "/sub/c.jpg", "jpeg", 80);
    for (const char* name : {"a.jpg", "b.bmp", "sub/c.jpg"})
        ASSERT_TRUE(QFile::copy(good + "/" + name, mixed + "/" + name));
    // A JPEG and a bitmap by their first bytes that end early: the tool's own path fails at them.
    QFile cut(mixed + "/cut.jpg"), shortBmp(mixed + "/short.bmp");
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly) && shortBmp.open(QIODevice::WriteOnly));
    cut.write(fileBytes(good + "/a.jpg").left(300));
    shortBmp.write(fileBytes(good + "/b.bmp").left(200));
    cut.close();
    shortBmp.close();
    // A colour given by its name is the Qt part's to read: the same run, made by it throughout.
    auto words = [](const QString& out, const QString& in, const char* mask) {
        return QStringList{"icon", "--out", out, "-r", "--sizes", "16,32", "--mask", mask, in};
    };

    // Without its Qt part, the tool makes a folder of JPEGs and bitmaps all the same, as the Qt part does.
    ASSERT_TRUE(QDir().mkpath(path("madeAlone")) && QDir().mkpath(path("madeByQt")));
    const Outcome made = run(alone, words(path("madeAlone"), good, "000000"));
    EXPECT_EQ(made.status, 0);
    EXPECT_EQ(made.err, "");
    const Outcome byQt = batch(words(path("madeByQt"), good, "black"));
    EXPECT_EQ(byQt.status, 0);
    const auto icons = filesUnder(path("madeByQt"));
    EXPECT_EQ(icons.size(), 3u);
    EXPECT_EQ(filesUnder(path("madeAlone")), icons);

    // The pictures it fails at are made or told by the Qt part once the others are made: the same icons
    // and the same lines as the Qt part's own run.
    ASSERT_TRUE(QDir().mkpath(path("mixedHere")) && QDir().mkpath(path("mixedByQt")));
    const Outcome here = batch(words(path("mixedHere"), mixed, "000000"));
    const Outcome all = batch(words(path("mixedByQt"), mixed, "black"));
    EXPECT_EQ(here.status, 1);
    EXPECT_EQ(all.status, 1);
    QStringList hereLines = here.err.split('\n', Qt::SkipEmptyParts),
                allLines = all.err.split('\n', Qt::SkipEmptyParts);
    hereLines.sort();
    allLines.sort();
    EXPECT_EQ(hereLines, allLines);
    EXPECT_EQ(allLines,
              QStringList({"picsmith-batch: " + mixed + "/cut.jpg: not a picture (Invalid picture)",
                           "picsmith-batch: " + mixed + "/short.bmp: not a picture (Invalid picture)",
                           "picsmith-batch: 2 of 5 pictures failed"}));
    EXPECT_EQ(filesUnder(path("mixedHere")), icons);
    EXPECT_EQ(filesUnder(path("mixedByQt")), icons);

    // Without the Qt part, those are told as not made, and the others are made.
    ASSERT_TRUE(QDir().mkpath(path("mixedAlone")));
    const Outcome mixedAlone = run(alone, words(path("mixedAlone"), mixed, "000000"));
    EXPECT_EQ(mixedAlone.status, 1);
    EXPECT_EQ(mixedAlone.err.count("its Qt part cannot be loaded"), 2) << mixedAlone.err.toStdString();
    EXPECT_EQ(filesUnder(path("mixedAlone")), icons);

    // A picture of any other format makes the whole run the Qt part's before anything is written.
    ASSERT_TRUE(QFile::copy(good + "/a.jpg", other + "/a.jpg"));
    writeImage(photo(90, 70), other + "/d.png", "png");
    ASSERT_TRUE(QDir().mkpath(path("otherAlone")));
    const Outcome png = run(alone, {"icon", "--out", path("otherAlone"), other});
    EXPECT_EQ(png.status, 1);
    EXPECT_TRUE(png.err.startsWith("picsmith-batch: its Qt part cannot be loaded")) << png.err.toStdString();
    EXPECT_TRUE(filesUnder(path("otherAlone")).empty());
}
