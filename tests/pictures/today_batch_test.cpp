// picsmith-batch on today's pictures: `info` gives each one's format and its size as shown, an icon of every
// size comes from one decode of a HEIC or an AVIF with its alpha, and from an SVG drawn afresh at each size;
// the icons read back by icotool.

#include "tests/pictures/batch_runner.h"
#include "tests/pictures/pictures_folder.h"
#include "tests/pictures/today_fixtures.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <map>

namespace {

// A checkerboard of 16 x 16 unit squares, declared 4 x 4, black where x + y is even.
QByteArray checkerboardSvg() {
    QByteArray svg =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\" height=\"4\" viewBox=\"0 0 16 16\">"
        "<rect width=\"16\" height=\"16\" fill=\"#ffffff\"/>";
    for (int y = 0; y < 16; ++y)
        for (int x = (y & 1); x < 16; x += 2)
            svg += "<rect x=\"" + QByteArray::number(x) + "\" y=\"" + QByteArray::number(y) +
                   "\" width=\"1\" height=\"1\"/>";
    return svg + "</svg>";
}

class TodayBatch : public PicturesFolder {
protected:
    // The icon's images as icotool extracts them, by size.
    std::map<int, QImage> extracted(const QString& icon) {
        const QString folder = dir.filePath(QFileInfo(icon).completeBaseName() + QStringLiteral("-images"));
        QDir().mkpath(folder);
        EXPECT_EQ(run("icotool", {"-x", "-o", folder, icon}).status, 0);
        std::map<int, QImage> images;
        for (const QString& name : QDir(folder).entryList({"*.png"})) {
            const QImage image(QDir(folder).filePath(name));
            images[image.width()] = image.convertToFormat(QImage::Format_ARGB32);
        }
        return images;
    }
};

} // namespace

TEST_F(TodayBatch, InfoGivesTodaysFormatsAndTheirSizesAsShown) {
    const QImage source = fixtures::quadrants(); // 64 x 32 as stored
    const std::pair<QString, QString> cases[] = {
        {write("turned.png", fixtures::pngWithExif(fixtures::encoded(source, "png"), 6)), "PNG 32 x 64"},
        {write("mirrored.webp", fixtures::webpWithExif(source, 2)), "WebP 64 x 32"},
        {write("turned.webp", fixtures::webpWithExif(source, 8)), "WebP 32 x 64"},
        {write("turned.tif", fixtures::encoded(source, "tiff", -1, QImageIOHandler::TransformationRotate90)),
         "TIFF 32 x 64"},
        {write("turned.heic",
               fixtures::heifEncoded(source, heif_compression_HEVC, heif_orientation_rotate_90_cw)),
         "HEIF 32 x 64"},
        {write("photo.avif", fixtures::heifEncoded(source, heif_compression_AV1)), "AVIF 64 x 32"},
        {write("board.svg", checkerboardSvg()), "SVG 4 x 4"},
    };
    QStringList args{"info"}, expected;
    for (const auto& [file, told] : cases) {
        args << file;
        expected << file + ": " + told;
    }
    const Outcome r = batch(args);
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(r.out.split('\n', Qt::SkipEmptyParts), expected);
}

TEST_F(TodayBatch, EverySizeOfAnIconFromAHeicOrAnAvifKeepsItsAlpha) {
    QImage source = fixtures::quadrants(true).scaled(512, 256);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 128; ++x)
            source.setPixel(x, y, qRgba(0, 0, 0, 0)); // the left quarter transparent
    for (const auto& [name, compression] :
         {std::pair{"photo.heic", heif_compression_HEVC}, std::pair{"photo.avif", heif_compression_AV1}}) {
        SCOPED_TRACE(name);
        const QString in = write(QString::fromLatin1(name), fixtures::heifEncoded(source, compression));
        const QString out = dir.filePath(QString::fromLatin1(name) + QStringLiteral(".ico"));
        const Outcome r = batch({"icon", "--sizes", "16,32,256", in, out});
        ASSERT_EQ(r.status, 0) << r.err.toStdString();
        const std::map<int, QImage> images = extracted(out);
        ASSERT_EQ(images.size(), 3u);
        for (const auto& [side, image] : images) {
            SCOPED_TRACE(side);
            // Stretched to a square: the left quarter clear, red beside it, yellow at the bottom right.
            EXPECT_EQ(qAlpha(image.pixel(side / 16, side / 2)), 0);
            const QRgb redPart = image.pixel(3 * side / 8, side / 4),
                       yellowPart = image.pixel(7 * side / 8, 7 * side / 8);
            EXPECT_EQ(qAlpha(redPart), 255);
            EXPECT_GT(qRed(redPart), 200);
            EXPECT_LT(qGreen(redPart), 60);
            EXPECT_GT(qGreen(yellowPart), 200);
            EXPECT_LT(qBlue(yellowPart), 60);
        }
    }
}

TEST_F(TodayBatch, AnIconAndAPreparedImageFromAnSvgAreDrawnAtTheirOwnSize) {
    const QString in = write("board.svg", checkerboardSvg());
    const QString out = dir.filePath("board.ico");
    const Outcome r = batch({"icon", "--sizes", "16,32", in, out});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    const std::map<int, QImage> images = extracted(out);
    ASSERT_EQ(images.size(), 2u);
    // Crisp at 16 x 16: every square one pixel of its own colour, never the grey of a scaled 4 x 4.
    const QImage& small = images.at(16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            ASSERT_EQ(small.pixel(x, y), (x + y) % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0)) << x << "," << y;
    const QImage& large = images.at(32);
    EXPECT_EQ(large.pixel(0, 0), qRgb(0, 0, 0));
    EXPECT_EQ(large.pixel(1, 1), qRgb(0, 0, 0));
    EXPECT_EQ(large.pixel(2, 0), qRgb(255, 255, 255));

    // Text needs the fonts: an SVG that draws some is drawn as well.
    const QString text =
        write("text.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" height=\"64\">"
                          "<rect width=\"64\" height=\"64\" fill=\"#fff\"/><text x=\"4\" y=\"60\" "
                          "font-size=\"60\" fill=\"#000\">W</text></svg>");
    const Outcome lettered = batch({"icon", "--sizes", "32", text, dir.filePath("text.ico")});
    ASSERT_EQ(lettered.status, 0) << lettered.err.toStdString();
    const QImage letter = extracted(dir.filePath("text.ico")).at(32);
    int dark = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            dark += qGray(letter.pixel(x, y)) < 128;
    EXPECT_GT(dark, 20); // the letter is there

    const QString vti = dir.filePath("board.vti");
    const Outcome prepared = batch({"vti", "--size", "16x16", in, vti});
    ASSERT_EQ(prepared.status, 0) << prepared.err.toStdString();
    const QImage image(vti, "BMP");
    ASSERT_EQ(image.size(), QSize(16, 16));
    EXPECT_EQ(image.pixel(0, 0), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(1, 0), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(15, 15), qRgb(0, 0, 0));
}
