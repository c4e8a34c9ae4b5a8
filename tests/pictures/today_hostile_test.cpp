// Today's pictures from an attacker or an unlucky user: a file far larger than its picture is read only as
// far as its format needs, an icon's size is told from its headers, and a progressive JPEG of empty scans
// is refused before any is decoded, in the windows' loader and in the batch tool.

#include "platform/core/error.h"
#include "platform/pictures/loader.h"
#include "tests/pictures/batch_runner.h"
#include "tests/pictures/pictures_folder.h"
#include "tests/pictures/today_fixtures.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <png.h>

#include <cstdio>
#include <vector>

using namespace platform::pictures;

namespace {

// Enough for the tool and the small pictures here; far less than the files below are, or decode to.
constexpr int addressSpaceMegabytes = 400;
constexpr qint64 fiveHundredMegabytes = 500LL << 20;

// A progressive JPEG with `empty` scans more, of no data, before its end.
QByteArray scanBomb(int empty) {
    QImage image(64, 64, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setProgressiveScanWrite(true);
    EXPECT_TRUE(writer.write(image));
    const qsizetype scan = jpeg.indexOf("\xFF\xDA");
    EXPECT_GT(scan, 0);
    const int length = (uchar(jpeg[scan + 2]) << 8) | uchar(jpeg[scan + 3]);
    const QByteArray header = jpeg.mid(scan, 2 + length);
    QByteArray scans;
    for (int i = 0; i < empty; ++i)
        scans += header;
    return jpeg.left(jpeg.size() - 2) + scans + "\xFF\xD9";
}

// A PNG of `width` x `height` black pixels, made a row at a time: a few hundred kilobytes for 128 MP.
QByteArray blackPng(int width, int height) {
    char* buffer = nullptr;
    size_t size = 0;
    FILE* memory = open_memstream(&buffer, &size);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, memory);
    png_set_compression_level(png, 9);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    const std::vector<png_byte> row(size_t(width) * 3, 0);
    for (int y = 0; y < height; ++y)
        png_write_row(png, row.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    std::fclose(memory);
    QByteArray bytes(buffer, qsizetype(size));
    std::free(buffer);
    return bytes;
}

// An icon file of one image, a PNG.
QByteArray iconOfPng(const QByteArray& png) {
    using fixtures::le16;
    using fixtures::le32;
    return le16(0) + le16(1) + le16(1) + QByteArray(4, '\0') + le16(1) + le16(32) +
           le32(uint32_t(png.size())) + le32(22) + png;
}

class TodayHostile : public PicturesFolder {};

} // namespace

TEST_F(TodayHostile, AProgressiveJpegOfEmptyScansIsRefusedBeforeAnyIsDecoded) {
    const std::string told = "too many scans: more than 500 (real encoders write a few dozen at most)";
    try {
        loadPictureData(scanBomb(1000));
        ADD_FAILURE() << "a JPEG of 1000 scans was decoded";
    } catch (const platform::PlatformError& e) {
        EXPECT_EQ(e.number(), 481);
        EXPECT_EQ(e.text().toStdString(), told);
    }
    // As many scans as an encoder may write are read.
    EXPECT_EQ(loadPictureData(scanBomb(100)).image.size(), QSize(64, 64));

    const QString bomb = write("bomb.jpg", scanBomb(1000));
    const Outcome r = batch({"vti", "--size", "32x32", bomb, dir.filePath("out.vti")});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.toStdString(), "picsmith-batch: " + bomb.toStdString() + ": " + told + "\n");
    EXPECT_FALSE(QFile::exists(dir.filePath("out.vti")));
}

TEST_F(TodayHostile, APictureFollowedByHundredsOfMegabytesIsReadOnlyAsFarAsItsFormatNeeds) {
    const QImage small = fixtures::quadrants(true).scaled(16, 8);
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"tail.png", fixtures::encoded(small, "png")},
        {"tail.webp", fixtures::encoded(small, "webp", 100)},
        {"tail.tif", fixtures::encoded(small, "tiff")},
        {"tail.heic", fixtures::heifEncoded(small, heif_compression_HEVC)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.bytes.isEmpty());
        const QString in = write(c.name, c.bytes, fiveHundredMegabytes);
        const QString out = dir.filePath(QString::fromLatin1(c.name) + ".ico");
        const Outcome r = batchWithin(addressSpaceMegabytes, {"icon", "--sizes", "16,32", in, out});
        EXPECT_EQ(r.status, 0) << r.err.toStdString();
        const QImage icon = loadPicture(out).image;
        EXPECT_EQ(icon.size(), QSize(32, 32));
    }
}

TEST_F(TodayHostile, InfoTellsTheSizeOfAnIconsLargePngFromItsHeader) {
    const QString ico = write("large.ico", iconOfPng(blackPng(16384, 8192)));
    const Outcome r = batchWithin(addressSpaceMegabytes, {"info", ico});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, ico + ": ICO 16384 x 8192\n");
}
