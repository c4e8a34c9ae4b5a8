/*
 * Checks the BMP and ICO encoders byte by byte against the file layout, then reads their output
 * back and compares pixels, so an encoder and a loader that share a mistake cannot hide it. Source
 * pictures come from a generator whose colours depend on position, and header fields are read
 * through small little-endian helpers. The later tests save to a temporary folder and check what
 * is on the disk after an overwrite, a refused save and a save through a symbolic link.
 */
#include "platform/core/error.h"
#include "platform/pictures/loader.h"
#include "platform/pictures/writers.h"
#include "tests/harness/error_of.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

using namespace platform::pictures;

namespace {

// Reads little-endian whatever the host's byte order. The bytes go through uchar because a signed
// char of 0x80 or more would be sign-extended and spoil the higher bits. There is no range check:
// off + 3 must lie inside the array.
quint32 u32At(const QByteArray& b, int off) {
    const auto* p = reinterpret_cast<const uchar*>(b.constData()) + off;
    return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
}
// Takes the low half of a four-byte read, so four bytes must remain at off even though two are
// used.
int u16At(const QByteArray& b, int off) {
    return int(u32At(b, off) & 0xFFFF);
}

// A file that cannot be opened gives an empty array, the same result as an empty file.
QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A picture with a different colour in every pixel, so a swapped row or column shows.
QImage patterned(int w, int h) {
    // Red steps by 40 modulo 256 and first repeats at x = 32, green by 50 and first repeats at y =
    // 128, so colours are distinct up to 32 columns wide.
    QImage image(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgb(x * 40 % 256, y * 50 % 256, (x + y) * 30 % 256));
    return image;
}

using harness::errorOf;

} // namespace

TEST(BmpWriter, WritesTwentyFourBitBottomUpRowsThatOtherReadersRead) {
    for (const QSize size :
         {QSize(1, 1), QSize(3, 2), QSize(5, 7), QSize(8, 3)}) { // padded and unpadded rows
        SCOPED_TRACE(size.width());
        const QImage source = patterned(size.width(), size.height());
        const QByteArray bytes = encodeBmp(source);
        // Rows are padded to a multiple of four bytes: width 3 has 9 bytes of colour and a stride
        // of 12, width 8 has 24 and needs no padding.
        const qint64 stride = (size.width() * 3 + 3) / 4 * 4;
        ASSERT_EQ(bytes.size(), 54 + stride * size.height());
        EXPECT_TRUE(bytes.startsWith("BM"));
        EXPECT_EQ(u32At(bytes, 2), quint32(bytes.size()));
        EXPECT_EQ(u32At(bytes, 10), 54u);
        EXPECT_EQ(u32At(bytes, 14), 40u);                // BITMAPINFOHEADER
        EXPECT_EQ(int(u32At(bytes, 22)), size.height()); // positive: bottom-up
        EXPECT_EQ(u16At(bytes, 28), 24);
        EXPECT_EQ(u32At(bytes, 30), 0u);
        // The last row of the picture comes first in the file.
        const QRgb bottomLeft = source.pixel(0, size.height() - 1);
        // Pixels are stored blue, green, red. In the 3 x 2 picture the bottom left pixel is (0,
        // 50, 30), so byte 54 is 30 and byte 56 is 0.
        EXPECT_EQ(uchar(bytes[54]), qBlue(bottomLeft));
        EXPECT_EQ(uchar(bytes[56]), qRed(bottomLeft));

        // Converted to ARGB32 so that pixel() reports alpha 255, as the source does.
        const QImage byQt = QImage::fromData(bytes, "BMP").convertToFormat(QImage::Format_ARGB32);
        const QImage byUs = loadPictureData(bytes).image;
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x) {
                EXPECT_EQ(byQt.pixel(x, y), source.pixel(x, y));
                EXPECT_EQ(byUs.pixel(x, y), source.pixel(x, y));
            }
    }
}

TEST(BmpWriter, TransparentPixelsComeOutWhite) {
    QImage source(2, 1, QImage::Format_ARGB32);
    // Black under zero alpha: an encoder that merely dropped the alpha would write black here, not
    // white.
    source.setPixel(0, 0, qRgba(0, 0, 0, 0));
    source.setPixel(1, 0, qRgb(10, 20, 30));
    const QImage back = loadPictureData(encodeBmp(source)).image;
    EXPECT_EQ(back.pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_EQ(back.pixel(1, 0), qRgb(10, 20, 30));
}

TEST(IcoWriter, OneThirtyTwoImageWithColourAndAndMask) {
    QImage icon = patterned(32, 32);
    // Transparent: the left column and the pixel (31, 0).
    for (int y = 0; y < 32; ++y)
        icon.setPixel(0, y, qRgba(200, 100, 50, 0));
    icon.setPixel(31, 0, qRgba(9, 9, 9, 0));
    const QByteArray b = encodeIco(icon);

    // File header, one directory entry, info header, 32 colour rows of 96 bytes and 32 mask rows
    // of 4 bytes: 3262 in total.
    ASSERT_EQ(b.size(), 6 + 16 + 40 + 32 * 96 + 32 * 4);
    EXPECT_EQ(u16At(b, 0), 0);
    EXPECT_EQ(u16At(b, 2), 1); // icon
    EXPECT_EQ(u16At(b, 4), 1); // one image
    EXPECT_EQ(uchar(b[6]), 32);
    EXPECT_EQ(uchar(b[7]), 32);
    EXPECT_EQ(u16At(b, 12), 24);
    EXPECT_EQ(u32At(b, 14), quint32(b.size() - 22));
    EXPECT_EQ(u32At(b, 18), 22u);
    EXPECT_EQ(u32At(b, 22), 40u);
    EXPECT_EQ(u32At(b, 26 + 4), 64u); // colour part and mask
    EXPECT_EQ(u16At(b, 22 + 14), 24);

    // The colour rows start after 6 + 16 + 40 bytes, and the mask at 62 + 3072 = 3134. Mask bits
    // run from the high bit at the left, so x = 0 is 0x80 of a row's first byte and x = 31 is 0x01
    // of its fourth.
    const int colour = 62, mask = colour + 32 * 96;
    // The file's rows are bottom-up: file row 31 is the top row of the icon.
    const int topMaskRow = mask + 31 * 4, topColourRow = colour + 31 * 96;
    EXPECT_EQ(uchar(b[topMaskRow]), 0x80);     // x = 0 masked
    EXPECT_EQ(uchar(b[topMaskRow + 3]), 0x01); // x = 31 masked
    EXPECT_EQ(uchar(b[mask]), 0x80);           // bottom row: only x = 0
    EXPECT_EQ(uchar(b[mask + 3]), 0x00);
    // The colour part is combined with the screen by XOR where the mask is set, so the (200, 100,
    // 50) under the zero alpha must not reach the file.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(b[topColourRow + i], 0) << "masked pixels are black";
    EXPECT_EQ(uchar(b[topColourRow + 3 + 2]), qRed(icon.pixel(1, 0)));

    // Read back: the masked pixels are the transparent ones, the rest keep their colour.
    const QImage back = loadPictureData(b).image;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const bool masked = x == 0 || (x == 31 && y == 0);
            ASSERT_EQ(qAlpha(back.pixel(x, y)), masked ? 0 : 255) << x << "," << y;
            if (!masked) {
                ASSERT_EQ(back.pixel(x, y), icon.pixel(x, y));
            }
        }
}

TEST(IcoWriter, OtherSizesAreScaledToThirtyTwo) {
    QImage big(64, 64, QImage::Format_ARGB32);
    // One flat colour, so the expected pixel does not depend on how the scaling blends neighbours.
    big.fill(qRgb(1, 2, 3));
    const QImage back = loadPictureData(encodeIco(big)).image;
    EXPECT_EQ(back.size(), QSize(32, 32));
    EXPECT_EQ(back.pixel(16, 16), qRgb(1, 2, 3));
}

TEST(Writers, SaveReplacesTheFileAndAFailedSaveLeavesItAlone) {
    QTemporaryDir dir;
    const QString bmp = dir.filePath("MYPIC.VTI"), ico = dir.filePath("flower.ico");
    saveBmp(patterned(4, 4), bmp);
    saveIco(patterned(32, 32), ico);
    EXPECT_EQ(loadPicture(bmp).image.size(), QSize(4, 4));
    EXPECT_EQ(loadPicture(ico).kind, Picture::Kind::Icon);

    saveBmp(patterned(6, 2), bmp); // overwritten
    EXPECT_EQ(loadPicture(bmp).image.size(), QSize(6, 2));

    const QByteArray before = fileBytes(bmp);
    // The null picture has to be refused before the existing file is touched, which the byte
    // comparison below confirms.
    EXPECT_EQ(errorOf([&] { saveBmp(QImage(), bmp); }), 481);
    EXPECT_EQ(errorOf([&] { saveIco(QImage(), ico); }), 481);
    EXPECT_EQ(fileBytes(bmp), before);

    // A folder in the way, or a folder that is a file: error 75 and nothing left behind.
    EXPECT_EQ(errorOf([&] { saveBmp(patterned(2, 2), dir.path()); }), 75);
    EXPECT_EQ(errorOf([&] { saveIco(patterned(2, 2), bmp + "/inside.ico"); }), 75);
    EXPECT_EQ(errorOf([&] { saveBmp(patterned(2, 2), dir.filePath("no/such/folder/x.bmp")); }), 75);
    EXPECT_EQ(fileBytes(bmp), before);
    // The two files are the bitmap and the icon; hidden entries are listed too, so a leftover with
    // a dotted name would be counted.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2)
        << "no temporary file was left";
}

TEST(Writers, ASaveThroughASymbolicLinkReplacesTheFileItLeadsToAndKeepsTheLink) {
    QTemporaryDir dir;
    const QString target = dir.filePath("real.ico"), link = dir.filePath("link.ico");
    saveIco(patterned(32, 32), target);
    ASSERT_TRUE(QFile::link(target, link));
    QImage red(32, 32, QImage::Format_ARGB32);
    red.fill(qRgb(255, 0, 0));
    // Renaming a finished file onto the link's own name would turn the link into a plain file, so
    // the save has to resolve the link first.
    saveIco(red, link);
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(QFileInfo(link).symLinkTarget(), target);
    EXPECT_EQ(fileBytes(target), encodeIco(red));
    // A batch's icons put on the disk through the same link.
    EXPECT_EQ(errorOf([&] { syncWritten({link}); }), 0);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System).size(), 2)
        << "no temporary file was left";
}
