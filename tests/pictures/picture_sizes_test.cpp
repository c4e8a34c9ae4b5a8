#include "platform/pictures/image_list.h"
#include "platform/pictures/loader.h"
#include "platform/pictures/picture_sizes.h"
#include "platform/pictures/writers.h"

#include <QBuffer>
#include <QImageReader>
#include <gtest/gtest.h>

using namespace platform::pictures;

namespace {

quint32 le32At(const QByteArray& b, int at) {
    return quint32(quint8(b[at])) | quint32(quint8(b[at + 1])) << 8 | quint32(quint8(b[at + 2])) << 16 |
           quint32(quint8(b[at + 3])) << 24;
}

// Left half opaque red, right half clear; one soft pixel of half-opaque blue in the top-left corner.
QImage halfClear(int w, int h) {
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(qRgba(0, 0, 0, 0));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w / 2; ++x)
            image.setPixel(x, y, qRgb(255, 0, 0));
    image.setPixel(0, 0, qRgba(0, 0, 255, 100));
    return image;
}

} // namespace

TEST(PictureSizes, PixelsAreAveragedAndADescriptionIsDrawnAtTheSizeAsked) {
    // Black and white columns averaged into one grey pixel; the transparency averaged with them.
    QImage two(2, 1, QImage::Format_ARGB32);
    two.setPixel(0, 0, qRgba(0, 0, 0, 255));
    two.setPixel(1, 0, qRgba(255, 255, 255, 0));
    const QImage one = imageAtSize(Picture{two, Picture::Kind::Bitmap}, QSize(1, 1));
    ASSERT_EQ(one.size(), QSize(1, 1));
    EXPECT_EQ(one.format(), QImage::Format_ARGB32);
    EXPECT_NEAR(qAlpha(one.pixel(0, 0)), 128, 2);
    // The clear white counts for nothing in the colour: what is left is black.
    EXPECT_LE(qRed(one.pixel(0, 0)), 2);

    // A picture that draws itself is drawn at each size asked, never scaled from its small raster.
    QList<QSize> asked;
    Picture drawn{QImage(4, 4, QImage::Format_ARGB32), Picture::Kind::Bitmap};
    drawn.image.fill(Qt::red);
    drawn.render = [&](QSize size) {
        asked << size;
        QImage image(size, QImage::Format_ARGB32);
        image.fill(size.width() == 256 ? Qt::blue : Qt::green);
        return image;
    };
    EXPECT_EQ(imageAtSize(drawn, QSize(256, 256)).pixel(200, 10), qRgb(0, 0, 255));
    EXPECT_EQ(imageAtSize(drawn, QSize(16, 16)).pixel(3, 3), qRgb(0, 255, 0));
    EXPECT_EQ(asked, QList<QSize>({QSize(256, 256), QSize(16, 16)}));

    // A drawing that fails falls back on the pixels; nothing at all for an empty size or picture.
    drawn.render = [](QSize) { return QImage(); };
    EXPECT_EQ(imageAtSize(drawn, QSize(8, 8)).pixel(7, 7), qRgb(255, 0, 0));
    EXPECT_TRUE(imageAtSize(drawn, QSize(0, 8)).isNull());
    EXPECT_TRUE(imageAtSize(Picture{}, QSize(8, 8)).isNull());
}

TEST(PictureSizes, TransparencyIsAnyPixelLessThanOpaque) {
    QImage image(3, 2, QImage::Format_ARGB32);
    image.fill(qRgb(10, 20, 30));
    EXPECT_FALSE(hasTransparency(image));
    EXPECT_FALSE(hasTransparency(image.convertToFormat(QImage::Format_RGB32)));
    image.setPixel(2, 1, qRgba(10, 20, 30, 254));
    EXPECT_TRUE(hasTransparency(image));
    EXPECT_FALSE(hasTransparency(QImage()));
}

TEST(PictureSizes, TheMaskColourGoesExactlyAndAlsoFromEachDrawing) {
    QImage image(3, 1, QImage::Format_ARGB32);
    image.setPixel(0, 0, qRgb(255, 0, 0));
    image.setPixel(1, 0, qRgb(254, 0, 0));
    image.setPixel(2, 0, qRgba(255, 0, 0, 90)); // the colour, already partly clear
    const quint32 classicRed = 0x0000FF;
    Picture pixels = withColorTransparent(Picture{image, Picture::Kind::Bitmap}, classicRed);
    EXPECT_EQ(qAlpha(pixels.image.pixel(0, 0)), 0);
    EXPECT_EQ(pixels.image.pixel(1, 0), qRgb(254, 0, 0));
    EXPECT_EQ(qAlpha(pixels.image.pixel(2, 0)), 0);
    EXPECT_FALSE(pixels.render);

    Picture drawn{image, Picture::Kind::Bitmap};
    drawn.render = [](QSize size) {
        QImage red(size, QImage::Format_ARGB32);
        red.fill(qRgb(255, 0, 0));
        red.setPixel(0, 0, qRgb(0, 0, 255));
        return red;
    };
    const Picture masked = withColorTransparent(drawn, classicRed);
    ASSERT_TRUE(masked.render);
    const QImage at48 = imageAtSize(masked, QSize(48, 48));
    EXPECT_EQ(qAlpha(at48.pixel(20, 20)), 0);
    EXPECT_EQ(at48.pixel(0, 0), qRgb(0, 0, 255));
}

TEST(PictureSizes, ADrawingAreaTakesThePicturesOwnPixelsWhereItCoversIt) {
    QImage area(4, 3, QImage::Format_RGB32);
    area.fill(qRgb(192, 192, 192));
    QImage picture(2, 5, QImage::Format_ARGB32); // taller than the area: cut to it
    picture.fill(qRgba(0, 200, 0, 60));
    const QImage shown = withPictureOver(area, picture);
    ASSERT_EQ(shown.size(), QSize(4, 3));
    EXPECT_EQ(shown.pixel(1, 2), qRgba(0, 200, 0, 60)); // its colour kept exactly
    EXPECT_EQ(shown.pixel(2, 0), qRgb(192, 192, 192));
    EXPECT_EQ(withPictureOver(area, QImage()).pixel(0, 0), qRgb(192, 192, 192));
    // A picture that covers all of it is what shows, clear parts and all.
    QImage whole(4, 3, QImage::Format_ARGB32);
    whole.fill(qRgba(9, 8, 7, 0));
    whole.setPixel(3, 2, qRgb(1, 2, 3));
    EXPECT_EQ(withPictureOver(area, whole), whole);
}

TEST(PictureSizes, TheImageListMasksWhatIsLessThanHalfOpaqueAndTheMaskColour) {
    // Columns of 8 after scaling: opaque red, alpha 127 green, alpha 128 green, opaque blue.
    QImage source(4, 1, QImage::Format_ARGB32);
    source.setPixel(0, 0, qRgb(255, 0, 0));
    source.setPixel(1, 0, qRgba(0, 255, 0, 127));
    source.setPixel(2, 0, qRgba(0, 255, 0, 128));
    source.setPixel(3, 0, qRgb(0, 0, 255));
    ImageList list;
    list.setImageSize(QSize(32, 32));
    list.add(Picture{source, Picture::Kind::Bitmap});
    EXPECT_EQ(list.image(1).pixel(12, 0), qRgba(0, 255, 0, 127));

    struct Case {
        quint32 mask;
        bool red, green127, green128, blue; // which stay
    };
    const Case cases[] = {
        {0x000000, true, false, true, true},  // after a load: black, which is not there
        {0xFF0000, true, false, true, false}, // blue picked: blue goes as well
        {0x00FF00, true, false, false, true}, // green picked: the half-opaque green goes too
    };
    for (const Case& c : cases) {
        list.setMaskColor(c.mask);
        const QImage icon = list.extractIcon(1).image;
        const bool stays[] = {c.red, c.green127, c.green128, c.blue};
        for (int column = 0; column < 4; ++column) {
            const QRgb px = icon.pixel(column * 8 + 3, 17);
            if (stays[column]) {
                // Opaque, in the picture's own colour, not laid on anything.
                EXPECT_EQ(px, source.pixel(column, 0) | 0xFF000000u) << c.mask << " " << column;
            } else {
                EXPECT_EQ(qAlpha(px), 0) << c.mask << " " << column;
            }
        }
    }
}

TEST(BmpKeepingAlpha, AnOpaqueImageIsTheTwentyFourBitBitmapByteForByte) {
    QImage image(5, 3, QImage::Format_ARGB32);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            image.setPixel(x, y, qRgb(40 * x, 60 * y, 7));
    const QByteArray bytes = encodeBmpKeepingAlpha(image);
    EXPECT_EQ(bytes, encodeBmp(image));
    // 24 bits, the 40-byte header, rows of 15 bytes padded to 16.
    EXPECT_EQ(le32At(bytes, 14), 40u);
    EXPECT_EQ(quint8(bytes[28]), 24);
    EXPECT_EQ(bytes.size(), 54 + 16 * 3);
}

TEST(BmpKeepingAlpha, TransparencyMakesAThirtyTwoBitBitmapThatReadersReadWithItsAlpha) {
    const QImage image = halfClear(6, 4);
    const QByteArray bytes = encodeBmpKeepingAlpha(image);
    ASSERT_TRUE(bytes.startsWith("BM"));
    EXPECT_EQ(le32At(bytes, 2), quint32(bytes.size()));
    EXPECT_EQ(le32At(bytes, 10), 14u + 124u);
    EXPECT_EQ(le32At(bytes, 14), 124u);      // version 5 header
    EXPECT_EQ(qint32(le32At(bytes, 22)), 4); // bottom-up
    EXPECT_EQ(quint8(bytes[28]), 32);
    EXPECT_EQ(le32At(bytes, 30), 3u);               // bit fields
    EXPECT_EQ(le32At(bytes, 14 + 52), 0xFF000000u); // the alpha mask
    EXPECT_EQ(bytes.size(), 138 + 6 * 4 * 4);
    // The last stored row is the top one: its first pixel the soft blue, straight (not premultiplied).
    const int top = 138 + 3 * 6 * 4;
    EXPECT_EQ(QByteArray(bytes.constData() + top, 4), QByteArray("\xFF\x00\x00\x64", 4));

    // Our own reader, as the tiles and Support read a prepared image.
    const Picture read = loadPictureData(bytes);
    ASSERT_EQ(read.image.size(), image.size());
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) {
            const QRgb want = image.pixel(x, y), got = read.image.pixel(x, y);
            ASSERT_EQ(qAlpha(got), qAlpha(want)) << x << "," << y;
            if (qAlpha(want) > 0) {
                ASSERT_EQ(got, want) << x << "," << y;
            }
        }

    // And Qt's, as any other program's.
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer, "bmp");
    const QImage other = reader.read().convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(other.size(), image.size()) << reader.errorString().toStdString();
    EXPECT_EQ(qAlpha(other.pixel(5, 3)), 0);
    EXPECT_EQ(other.pixel(1, 2), qRgb(255, 0, 0));
}

TEST(PictureSizes, TheImageListDrawsAPictureThatDrawsItselfAtItsImageSize) {
    Picture drawn{QImage(300, 300, QImage::Format_ARGB32), Picture::Kind::Bitmap};
    drawn.image.fill(qRgb(255, 0, 0)); // what a scaled raster would give
    QList<QSize> asked;
    drawn.render = [&](QSize size) {
        asked << size;
        QImage image(size, QImage::Format_ARGB32);
        image.fill(qRgba(0, 0, 0, 0));
        image.setPixel(size.width() / 2, size.height() / 2, qRgb(0, 0, 255));
        return image;
    };
    ImageList list;
    list.setImageSize(QSize(32, 32));
    list.add(drawn);
    EXPECT_EQ(asked, QList<QSize>({QSize(32, 32)}));
    const QImage icon = list.extractIcon(1).image;
    EXPECT_EQ(icon.pixel(16, 16), qRgb(0, 0, 255));
    EXPECT_EQ(qAlpha(icon.pixel(3, 3)), 0);
}
