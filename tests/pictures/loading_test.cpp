/*
 * Loads pictures from fixture files, from bitmaps built in memory and from damaged bytes, and
 * checks their pixels, their kind or the error number. loadPicture takes a path and can also
 * report file errors, while loadPictureData starts from bytes and so has no name to go by.
 * Well-formed input comes first, then cut, altered and contradictory input, which must end in 481
 * or, for random damage, may still give a picture. Many fixtures show the same four coloured
 * quarters, so the same few points serve to check them.
 */
#include "platform/core/error.h"
#include "platform/pictures/decoders.h"
#include "platform/pictures/loader.h"
#include "tests/harness/error_of.h"
#include "tests/pictures/bitmap_bytes.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

using namespace platform::pictures;

namespace {

QString dataPath(const char* name) {
    return QStringLiteral(VASTO_TEST_DATA "/") + name;
}

QByteArray readData(const char* name) {
    QFile f(dataPath(name));
    // A function that returns a value cannot use ASSERT, so the failure is recorded and the caller
    // goes on with an empty array.
    if (!f.open(QIODevice::ReadOnly)) ADD_FAILURE() << "missing fixture " << name;
    return f.readAll();
}

using harness::errorOf;

// Entries of a colour table: blue, green, red, 0.
QByteArray table(std::initializer_list<QRgb> colours) {
    QByteArray t;
    for (QRgb c : colours) {
        // The file order is the reverse of qRgb's arguments: red, qRgb(255, 0, 0), is stored as 00
        // 00 FF 00.
        const char entry[] = {char(qBlue(c)), char(qGreen(c)), char(qRed(c)), 0};
        // The length is given because the entry holds zero bytes and has no terminator.
        t += QByteArray(entry, 4);
    }
    return t;
}

const QRgb red = qRgb(255, 0, 0), green = qRgb(0, 255, 0), blue = qRgb(0, 0, 255), black = qRgb(0, 0, 0),
           white = qRgb(255, 255, 255);

// The fixture source: 40 x 30, red top-left, black top-right, white bottom-left, blue bottom-right.
void expectQuadrants(const QImage& image, const char* name) {
    SCOPED_TRACE(name);
    // A wrong size ends this helper before a pixel outside the image is read, but the calling test
    // goes on.
    ASSERT_EQ(image.size(), QSize(40, 30));
    // One point in each quarter shows the orientation: upside down, the picture would have white
    // at (2, 2).
    EXPECT_EQ(image.pixel(2, 2), red);
    EXPECT_EQ(image.pixel(30, 2), black);
    EXPECT_EQ(image.pixel(2, 25), white);
    EXPECT_EQ(image.pixel(30, 25), blue);
}

} // namespace

TEST(Loading, EveryFormatAndVariantKeptAsideLoadsWithItsPixels) {
    struct Case {
        const char* file;
        PictureFormat format;
        bool exactColours;
    };
    const Case cases[] = {
        {"pic_rgb24.bmp", PictureFormat::Bmp, true},      {"pic_pal4.bmp", PictureFormat::Bmp, true},
        {"pic_os2.bmp", PictureFormat::Bmp, true},        {"pic_rle8.bmp", PictureFormat::Rle, true},
        {"pic_rgb565.bmp", PictureFormat::Bmp, false},    {"pic_rgb555.bmp", PictureFormat::Bmp, false},
        {"pic_baseline.jpg", PictureFormat::Jpeg, false}, {"pic_progressive.jpg", PictureFormat::Jpeg, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const QByteArray bytes = readData(c.file);
        EXPECT_EQ(detectFormat(bytes), c.format);
        const Picture p = loadPicture(dataPath(c.file));
        EXPECT_EQ(p.kind, Picture::Kind::Bitmap);
        if (c.exactColours) {
            expectQuadrants(p.image, c.file);
            continue;
        }
        // Lossy or fewer bits: each quadrant near its colour.
        ASSERT_EQ(p.image.size(), QSize(40, 30));
        // The limit applies to each channel by itself. Five bits give steps of about 8 in 255, so
        // 24 leaves room for them and for JPEG losses.
        const auto near = [](QRgb a, QRgb b) {
            return qAbs(qRed(a) - qRed(b)) < 24 && qAbs(qGreen(a) - qGreen(b)) < 24 &&
                   qAbs(qBlue(a) - qBlue(b)) < 24;
        };
        EXPECT_TRUE(near(p.image.pixel(5, 5), red));
        EXPECT_TRUE(near(p.image.pixel(30, 5), black));
        EXPECT_TRUE(near(p.image.pixel(5, 25), white));
        EXPECT_TRUE(near(p.image.pixel(30, 25), blue));
        // These formats bring no transparency of their own, so the result must be opaque.
        EXPECT_EQ(qAlpha(p.image.pixel(5, 5)), 255);
    }
}

TEST(Loading, PalettedAndOneBitBitmaps) {
    const QImage mono = loadPicture(dataPath("pic_mono1.bmp")).image;
    ASSERT_EQ(mono.size(), QSize(40, 30));
    // One bit a pixel leaves two colours, so the red and blue quarters are not checked.
    EXPECT_EQ(mono.pixel(30, 2), black);
    EXPECT_EQ(mono.pixel(2, 25), white);

    const QImage pal8 = loadPicture(dataPath("pic_pal8.bmp")).image;
    ASSERT_EQ(pal8.size(), QSize(40, 30));
    const QRgb reddish = pal8.pixel(5, 5);
    // The palette need not hold pure red, so it is enough that red clearly leads: with green at 60
    // it must be above 130.
    EXPECT_GT(qRed(reddish), 2 * qGreen(reddish) + 10);
    EXPECT_GT(qBlue(pal8.pixel(30, 25)), 2 * qRed(pal8.pixel(30, 25)) + 10);
}

TEST(Loading, ThirtyTwoBitAlphaIsKept) {
    const QImage p = loadPicture(dataPath("pic_argb32.bmp")).image;
    ASSERT_EQ(p.size(), QSize(40, 30));
    EXPECT_EQ(qAlpha(p.pixel(2, 2)), 0);
    // The top-left corner is transparent in this fixture, so red is looked for further right.
    EXPECT_EQ(p.pixel(15, 2), red);
    EXPECT_EQ(p.pixel(30, 25), blue);
}

TEST(Loading, GifGivesItsFirstFrameAndItsTransparentColour) {
    const Picture anim = loadPicture(dataPath("pic_anim.gif"));
    EXPECT_EQ(anim.kind, Picture::Kind::Bitmap);
    ASSERT_EQ(anim.image.size(), QSize(40, 30));
    EXPECT_EQ(anim.image.pixel(20, 15), qRgb(0, 128, 0)); // the green frame, not the yellow one

    const QImage transparent = loadPicture(dataPath("pic_transparent.gif")).image;
    EXPECT_EQ(qAlpha(transparent.pixel(2, 25)), 0); // white was made transparent
    EXPECT_EQ(transparent.pixel(2, 2), red);
}

TEST(Loading, IconsChooseTheirThirtyTwoImageElseTheFirst) {
    const Picture multi = loadPicture(dataPath("pic_multi.ico"));
    EXPECT_EQ(multi.kind, Picture::Kind::Icon);
    EXPECT_EQ(multi.image.size(), QSize(32, 32));
    EXPECT_EQ(loadPicture(dataPath("pic_no32.ico")).image.size(), QSize(48, 48));
}

TEST(Loading, IconAndCursorMasksBecomeTransparent) {
    for (const char* name : {"pic_mask8.ico", "pic_arrow.cur"}) {
        SCOPED_TRACE(name);
        const QByteArray bytes = readData(name);
        EXPECT_EQ(detectFormat(bytes),
                  QByteArray(name).endsWith("cur") ? PictureFormat::Cur : PictureFormat::Ico);
        const Picture p = loadPictureData(bytes);
        // A cursor counts as an icon too.
        EXPECT_EQ(p.kind, Picture::Kind::Icon);
        ASSERT_EQ(p.image.size(), QSize(32, 32));
        EXPECT_EQ(p.image.pixel(4, 4), red);
        EXPECT_EQ(p.image.pixel(20, 4), white);
        // A mask that is ignored fails at (20, 20), and one that clears whole rows fails at (15,
        // 20) on the same row.
        EXPECT_EQ(qAlpha(p.image.pixel(20, 20)), 0);
        EXPECT_EQ(qAlpha(p.image.pixel(31, 31)), 0);
        EXPECT_EQ(qAlpha(p.image.pixel(15, 20)), 255);
    }
}

TEST(Loading, HandMadeBitmapVariants) {
    // Top-down, 24 bits: the first row in the file is the top row.
    const QByteArray topDown = bmpFile(infoHeader(2, -2, 24, 0), {},
                                       QByteArray("\x00\x00\xFF\x00\xFF\x00\x00\x00", 8) +
                                           QByteArray("\xFF\x00\x00\xFF\xFF\xFF\x00\x00", 8));
    // Two pixels of 3 bytes make 6, padded to a row of 8. Blue comes first, so 00 00 FF is red.
    // The height of -2 marks the row order and must come out as 2.
    QImage p = loadPictureData(topDown).image;
    ASSERT_EQ(p.size(), QSize(2, 2));
    EXPECT_EQ(p.pixel(0, 0), red);
    EXPECT_EQ(p.pixel(1, 0), green);
    EXPECT_EQ(p.pixel(0, 1), blue);
    EXPECT_EQ(p.pixel(1, 1), white);

    // 16 bits with no bit fields: five bits a colour.
    p = loadPictureData(bmpFile(infoHeader(2, 1, 16, 0), {}, le16(0x7C00) + le16(0x001F))).image;
    // 0x7C00 is red at its five-bit maximum, 31. It must become 255, so the scaling has to reach
    // the full range; a plain shift by three would give 248.
    EXPECT_EQ(p.pixel(0, 0), red);
    EXPECT_EQ(p.pixel(1, 0), blue);

    // 16 bits, 5-6-5 bit fields after a 40-byte header.
    const QByteArray masks = le32(0xF800) + le32(0x07E0) + le32(0x001F);
    // Compression 3 means bit fields. The three masks stand where a colour table would, so they
    // are passed as the table, and bmpFile counts their 12 bytes into the pixel offset: 14 + 40 +
    // 12 = 66.
    p = loadPictureData(bmpFile(infoHeader(2, 1, 16, 3), masks, le16(0x07E0) + le16(0xF800))).image;
    EXPECT_EQ(p.pixel(0, 0), green);
    EXPECT_EQ(p.pixel(1, 0), red);

    // The same picture as a packed DIB, with no file header.
    const QByteArray bmp = readData("pic_rgb24.bmp");
    // Without the 14-byte file header there is no stored pixel offset, so the place of the pixels
    // must follow from the info header.
    EXPECT_EQ(detectFormat(bmp.mid(14)), PictureFormat::Dib);
    expectQuadrants(loadPictureData(bmp.mid(14)).image, "packed DIB");
}

TEST(Loading, RunLengthStreams) {
    // Filled up to 16 entries of 4 bytes, to agree with the 16 colours that the header declares.
    const QByteArray palette16 = table({black, red, green, blue}) + QByteArray(12 * 4, '\0');
    // RLE4: bottom row a run of 1,2,1,2; top row absolute 1,2,3,0; end of picture.
    const QByteArray rle4 = QByteArray("\x04\x12\x00\x00\x00\x04\x12\x30\x00\x01", 10);
    // 04 12 is four pixels taking the half-bytes 1 and 2 in turn, and 00 00 ends the row. 00 04
    // announces four literal pixels, 12 30. Rows run from the bottom up, so the first one decoded
    // is y = 1.
    QImage p = loadPictureData(bmpFile(infoHeader(4, 2, 4, 2, 16), palette16, rle4)).image;
    ASSERT_EQ(p.size(), QSize(4, 2));
    EXPECT_EQ(p.pixel(0, 1), red);
    EXPECT_EQ(p.pixel(1, 1), green);
    EXPECT_EQ(p.pixel(3, 1), green);
    EXPECT_EQ(p.pixel(2, 0), blue);
    EXPECT_EQ(p.pixel(3, 0), black);

    // RLE8 with a delta: pixels it jumps over stay transparent.
    const QByteArray palette4 = table({black, red, green, blue});
    const QByteArray rle8 = QByteArray("\x00\x02\x01\x01\x01\x03\x00\x01", 8);
    // 00 02 01 01 moves one right and one up from the bottom-left corner, (0, 1), to (1, 0). 01 03
    // then writes one pixel of entry 3, blue.
    p = loadPictureData(bmpFile(infoHeader(3, 2, 8, 1, 4), palette4, rle8)).image;
    EXPECT_EQ(p.pixel(1, 0), blue);
    EXPECT_EQ(qAlpha(p.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(p.pixel(2, 1)), 0);

    // A stream that stops before its rows and its end marker is damaged.
    EXPECT_EQ(errorOf([&] { loadPictureData(bmpFile(infoHeader(4, 4, 8, 1, 4), palette4, "\x04\x01")); }),
              481);
    // Runs past the right edge are clipped, not wrapped.
    p = loadPictureData(bmpFile(infoHeader(2, 1, 8, 1, 4), palette4, QByteArray("\x05\x01\x00\x01", 4)))
            .image;
    // The run of five has room for two pixels; the other three are dropped without an error.
    EXPECT_EQ(p.pixel(1, 0), red);
}

TEST(Loading, NotAPictureAndMissingFiles) {
    QTemporaryDir dir;
    const QString text = dir.filePath("notes.bmp"), empty = dir.filePath("empty.jpg");
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("just some words, named like a bitmap\n");
    // Closing writes out what is buffered, so the loader finds the text in the file.
    f.close();
    // Opening for writing is enough to create the file, with no bytes in it.
    QFile(empty).open(QIODevice::WriteOnly);

    EXPECT_EQ(errorOf([&] { loadPicture(text); }), 481);
    EXPECT_EQ(errorOf([&] { loadPicture(empty); }), 481);
    // A missing file gives 53 and a folder 75, so a caller can tell both from a file whose content
    // is bad.
    EXPECT_EQ(errorOf([&] { loadPicture(dir.filePath("nothing.gif")); }), 53);
    EXPECT_EQ(errorOf([&] { loadPicture(dir.path()); }), 75);
    // The name does not decide: a JPEG named .bmp is a JPEG.
    const QString misnamed = dir.filePath("photo.bmp");
    ASSERT_TRUE(QFile::copy(dataPath("pic_baseline.jpg"), misnamed));
    EXPECT_EQ(loadPicture(misnamed).image.size(), QSize(40, 30));
}

TEST(Loading, TruncatedFilesAreInvalidPictures) {
    for (const char* name : {"pic_rgb24.bmp", "pic_pal4.bmp", "pic_os2.bmp", "pic_rle8.bmp", "pic_rgb565.bmp",
                             "pic_baseline.jpg", "pic_progressive.jpg", "pic_mask8.ico", "pic_arrow.cur",
                             "pic_anim.gif", "pic_transparent.gif"}) {
        const QByteArray bytes = readData(name);
        // The first three cuts fall at or near the headers, the half in the data. The cut by one
        // byte, added below, shows that even a nearly whole file is refused.
        QList<qsizetype> cuts{4, 10, 30, bytes.size() / 2};
        // A GIF's last byte is only its trailer, and an RLE stream's its end marker: both still whole
        // pictures.
        if (!QByteArray(name).endsWith("gif") && QByteArray(name) != "pic_rle8.bmp") cuts << bytes.size() - 1;
        for (qsizetype cut : cuts) {
            SCOPED_TRACE(std::string(name) + " cut at " + std::to_string(cut));
            EXPECT_EQ(errorOf([&] { loadPictureData(bytes.left(cut)); }), 481);
        }
    }
}

TEST(Loading, CorruptedBytesNeverCrash) {
    // Every outcome is a picture or error 481; the sanitizers watch the rest.
    quint32 seed = 12345;
    // The fixed seed and the wrapping 32-bit arithmetic give the same damage on each run, so a
    // failure can be repeated.
    const auto next = [&] { return seed = seed * 1103515245u + 12345u; };
    for (const char* name : {"pic_rgb24.bmp", "pic_pal8.bmp", "pic_os2.bmp", "pic_rle8.bmp", "pic_argb32.bmp",
                             "pic_baseline.jpg", "pic_progressive.jpg", "pic_anim.gif", "pic_multi.ico",
                             "pic_mask8.ico", "pic_arrow.cur"}) {
        const QByteArray original = readData(name);
        for (int round = 0; round < 60; ++round) {
            // A fresh copy each round keeps the damage to four writes at most.
            QByteArray bytes = original;
            // Damage the headers most: that is where sizes and offsets live.
            for (int i = 0; i < 4; ++i) {
                // Odd rounds stay within the first 80 bytes and even rounds reach the whole file.
                // The minimum keeps the index inside a file shorter than 80 bytes.
                const qsizetype at =
                    (round % 2 ? next() % qMin<qsizetype>(80, bytes.size()) : next() % bytes.size());
                // The low bits of this kind of generator repeat after a few steps, so the value is
                // taken from bit 16 up.
                bytes[at] = char(next() >> 16);
            }
            const int error = errorOf([&] {
                const Picture p = loadPictureData(bytes);
                // A null picture returned without an error would otherwise pass as success.
                EXPECT_FALSE(p.isNull());
            });
            EXPECT_TRUE(error == 0 || error == 481) << name << " round " << round << " gave " << error;
        }
    }
}

TEST(Loading, AbsurdOrContradictoryHeadersAreInvalid) {
    // Far too little for the large cases: 16000 x 16000 at 24 bits needs 768,000,000 bytes. A
    // plain 4 x 4 picture at 24 bits would need 48.
    const QByteArray pixels(64, '\0');
    struct Case {
        int width, height, bpp, compression;
    };
    const Case cases[] = {
        {20000, 1, 24, 0},     {1, -20000, 24, 0}, // more than 16384 on a side
        {16384, 16384, 24, 0},                     // more than 256 megapixels
        {16000, 16000, 24, 0},                     // within the limits, but its rows are not in the file
        {0, 5, 24, 0},         {5, 0, 24, 0},      {4, 4, 7, 0}, // no width, no height, no such depth
        {4, 4, 24, 1},         {4, -4, 8, 1},                    // RLE on 24 bits, top-down RLE
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        // The table's two entries agree with the colour count of 2 in the header, so the table
        // adds no contradiction of its own.
        EXPECT_EQ(errorOf([&] {
                      loadPictureData(bmpFile(infoHeader(c.width, c.height, c.bpp, c.compression, 2),
                                              table({black, white}), pixels));
                  }),
                  481);
    }
    // A JPEG whose frame header claims 60000 x 60000.
    QByteArray jpeg = readData("pic_baseline.jpg");
    // FF C0 begins the frame header. Two bytes of marker, two of length and one of precision come
    // before the height at +5 and the width at +7.
    const qsizetype sof = jpeg.indexOf("\xFF\xC0");
    // If the marker were not found, sof would be -1 and the replacement would overwrite bytes 4 to
    // 7.
    ASSERT_GT(sof, 0);
    // 0xEA60 is 60000. Four bytes replace four, so nothing after them moves.
    jpeg.replace(sof + 5, 4, QByteArray("\xEA\x60\xEA\x60", 4));
    EXPECT_EQ(errorOf([&] { loadPictureData(jpeg); }), 481);
}

TEST(Loading, EachDecoderRefusesAnotherFormat) {
    const QByteArray gif = readData("pic_anim.gif"), bmp = readData("pic_rgb24.bmp");
    // The decoders are called directly, with no choice by detectFormat before them, so each has to
    // recognise foreign bytes by itself.
    EXPECT_EQ(errorOf([&] { decodeBmp(gif); }), 481);
    EXPECT_EQ(errorOf([&] { decodeGif(bmp); }), 481);
    EXPECT_EQ(errorOf([&] { decodeJpeg(bmp); }), 481);
    EXPECT_EQ(errorOf([&] { decodeIco(bmp); }), 481);
    EXPECT_EQ(errorOf([&] { decodeDib(gif); }), 481);
    // No bytes at all is an answer of its own here, not an error.
    EXPECT_EQ(detectFormat(QByteArray()), PictureFormat::Unknown);
}
