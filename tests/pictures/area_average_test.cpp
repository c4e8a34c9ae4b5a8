// Pictures read a row at a time and their area average: the icons of picsmith-batch.

#include "platform/core/error.h"
#include "platform/pictures/area_average.h"
#include "platform/pictures/decoders.h"
#include "platform/pictures/image_list.h"
#include "platform/pictures/loader.h"
#include "platform/pictures/picture_rows.h"
#include "platform/pictures/writers.h"
#include "tests/harness/error_of.h"
#include "tests/pictures/gui_application.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QTransform>
#include <gtest/gtest.h>

#include <cmath>

using namespace platform::pictures;
using harness::errorOf;

namespace {

// Pixels that differ from each of their neighbours, so every weight shows.
QImage scattered(int width, int height, quint32 seed) {
    // The format has alpha, but qRgb sets it to 255, so each pixel made here is opaque. Callers
    // that want transparency or a mask colour write it over the result afterwards.
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // The product wraps modulo 2^32, which is well defined for an unsigned type, so a seed
            // gives the same picture on each run. The channels come from the upper three bytes,
            // because the low bits of such a generator repeat after very few steps.
            seed = seed * 1103515245u + 12345u;
            image.setPixel(x, y, qRgb(int(seed >> 24), int((seed >> 16) & 0xFF), int((seed >> 8) & 0xFF)));
        }
    return image;
}

// A photo's smooth shading with grain of `noise` either way, as JPEG at quality 90.
QByteArray photoJpeg(int width, int height, int noise) {
    QImage image(width, height, QImage::Format_RGB32);
    quint32 seed = 99;
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            seed = seed * 1103515245u + 12345u;
            // The shift leaves 0 to 65535, so the remainder is not negative. With a noise of 12 it
            // is taken modulo 25, giving 0 to 24, and less 12 that is -12 to 12. Zero noise skips
            // the sum and leaves the shading smooth.
            const int grain = noise ? int(seed >> 16) % (2 * noise + 1) - noise : 0;
            // Shading plus grain can leave the range of a byte: 200 + 60 is 260, which is held at
            // 255. Without the clamp qRgb would keep just the low eight bits and turn a bright
            // pixel almost black.
            auto channel = [&](double v) { return std::clamp(int(v) + grain, 0, 255); };
            line[x] = qRgb(channel(255.0 * x / width), channel(128 + 100 * std::sin(y / 37.0)),
                           channel(((x / 50 + y / 50) % 2) ? 200 : 40));
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(90);
    EXPECT_TRUE(writer.write(image));
    return bytes;
}

// The exact area average, pixel by pixel in floating point: each channel of result pixel (i, j).
std::vector<double> directAverage(const QImage& image, QSize size) {
    // Three doubles a result pixel, row after row. Alpha is not looked at, so the picture passed
    // in has to be opaque for the result to be its average.
    std::vector<double> out(size_t(size.width() * size.height() * 3), 0.0);
    // Result pixels per picture pixel, so picture pixel x covers x * sx to (x + 1) * sx on the
    // result's axis. Measured there, the shares falling in one result pixel add up to 1, and no
    // division is needed at the end.
    const double sx = double(size.width()) / image.width(), sy = double(size.height()) / image.height();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb px = image.pixel(x, y);
            for (int j = 0; j < size.height(); ++j) {
                // The length that two intervals share; zero or less means they do not meet. From
                // 45 pixels to 32, picture pixel 1 covers 0.711 to 1.422 and so gives 0.289 to
                // result pixel 0 and 0.422 to result pixel 1.
                const double wy = std::min((y + 1) * sy, j + 1.0) - std::max(y * sy, double(j));
                if (wy <= 0) continue;
                for (int i = 0; i < size.width(); ++i) {
                    const double wx = std::min((x + 1) * sx, i + 1.0) - std::max(x * sx, double(i));
                    if (wx <= 0) continue;
                    double* c = &out[size_t((j * size.width() + i) * 3)];
                    c[0] += wx * wy * qRed(px);
                    c[1] += wx * wy * qGreen(px);
                    c[2] += wx * wy * qBlue(px);
                }
            }
        }
    return out;
}

// The mean difference per channel between two images of one size.
double meanDifference(const QImage& a, const QImage& b) {
    double total = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            total +=
                std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
        }
    // Three channels a pixel are counted, alpha is not. The loops run over the first image's size,
    // so the second must be at least as large.
    return total / (3.0 * a.width() * a.height());
}

QImage averageOf(QImage image, QSize size, std::optional<quint32> mask = std::nullopt) {
    // The rows object takes over the image and has to outlive the averaging, which pulls the rows
    // from it; hence the named local.
    const auto rows = imageRows(std::move(image));
    return areaAverage(*rows, size, mask);
}

// Every row of a picture read as rows, in its place; or the error that reading gave.
QImage readAll(PictureRows& rows) {
    // Starting from transparent pixels makes a row that was never delivered show up as a
    // difference when the result is compared with an opaque picture.
    QImage out(rows.size(), QImage::Format_ARGB32);
    out.fill(Qt::transparent);
    int y = 0;
    // The call sets y to the place of the row it returns, and a null pointer ends the loop.
    // Placing rows by y and not by a counter is what lets a bottom-up bitmap come out the right
    // way round. An error thrown midway passes through to the caller.
    while (const QRgb* row = rows.next(y))
        std::copy(row, row + out.width(), reinterpret_cast<QRgb*>(out.scanLine(y)));
    return out;
}

constexpr int wholeSize = 1 << 20; // asks for more pixels than any picture has: read at full size

} // namespace

TEST(AreaAverage, EveryPixelCountsByTheShareOfItInEachResultPixel) {
    // The cases cover shrinking by a broken factor, enlarging (20 x 13), equal size, where each
    // pixel must come back as it was, one pixel spread over the whole result, and a result that is
    // not square.
    struct Case {
        QSize picture, result;
    };
    // Sizes that 32 does not divide, larger and smaller than the result, and one of a single pixel.
    const Case cases[] = {{{45, 37}, {32, 32}}, {{100, 70}, {32, 32}}, {{20, 13}, {32, 32}},
                          {{32, 32}, {32, 32}}, {{1, 1}, {32, 32}},    {{333, 7}, {10, 3}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.picture.width()) + "x" + std::to_string(c.picture.height()));
        const QImage picture = scattered(c.picture.width(), c.picture.height(), 7);
        const QImage icon = averageOf(picture, c.result);
        // This has to hold before the loops below, which index both the icon and the exact values
        // by the result size.
        ASSERT_EQ(icon.size(), c.result);
        const std::vector<double> exact = directAverage(picture, c.result);
        for (int j = 0; j < c.result.height(); ++j)
            for (int i = 0; i < c.result.width(); ++i) {
                const QRgb px = icon.pixel(i, j);
                const double* e = &exact[size_t((j * c.result.width() + i) * 3)];
                // The pictures are opaque and no mask is given, so the result must be opaque too,
                // even at the edges, where rounding of the shares could lose a little coverage.
                ASSERT_EQ(qAlpha(px), 255);
                // Rounded to the nearest: never half a step or more away.
                ASSERT_LE(std::abs(qRed(px) - e[0]), 0.5 + 1e-9) << i << "," << j;
                // The 1e-9 allows for the rounding error that the floating point sums gather; it
                // is far too small to let a wrongly rounded value through.
                ASSERT_LE(std::abs(qGreen(px) - e[1]), 0.5 + 1e-9) << i << "," << j;
                ASSERT_LE(std::abs(qBlue(px) - e[2]), 0.5 + 1e-9) << i << "," << j;
            }
    }
}

TEST(AreaAverage, RowsMayComeInAnyOrder) {
    const QImage picture = scattered(70, 45, 3);
    AreaAverage upward(picture.size(), 1, QSize(32, 32), std::nullopt);
    // The last row goes in first. Equality below is exact, so the running sums may not depend on
    // the order in which rows are added.
    for (int y = picture.height() - 1; y >= 0; --y)
        upward.add(y, reinterpret_cast<const QRgb*>(picture.constScanLine(y)));
    EXPECT_EQ(upward.result(), averageOf(picture, QSize(32, 32)));
}

TEST(AreaAverage, OpaqueRowsFollowedByTranslucentOnesGiveWhatTheyGiveInAnyOrder) {
    // Opaque at the top, as a photo is; below, soft alpha and the mask colour: averaged downwards, the
    // rows that are not opaque come when result rows are half made from opaque ones.
    QImage picture = scattered(83, 57, 9);
    for (int y = 30; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb p = picture.pixel(x, y);
            picture.setPixel(
                x, y, x % 7 == 0 ? qRgb(0, 0, 255) : qRgba(qRed(p), qGreen(p), qBlue(p), (x * 37 + y) % 256));
        }
    for (const Edges edges : {Edges::Hard, Edges::Soft})
        for (const Shape shape : {Shape::Stretch, Shape::Fit})
            for (const int scale : {1, 2}) {
                SCOPED_TRACE(std::to_string(int(edges)) + " " + std::to_string(int(shape)) + " scale " +
                             std::to_string(scale));
                // Rows read at the scale: every scale-th row and pixel of the picture stands for its block.
                const QImage read = picture.scaled((picture.width() + scale - 1) / scale,
                                                   (picture.height() + scale - 1) / scale);
                const auto average = [&](bool downwards) {
                    AreaAverage a(picture.size(), scale, QSize(13, 9), 0xFF0000, shape, 0x00FF00, edges);
                    for (int i = 0; i < read.height(); ++i) {
                        const int y = downwards ? i : read.height() - 1 - i;
                        a.add(y, reinterpret_cast<const QRgb*>(read.constScanLine(y)));
                    }
                    return a.result();
                };
                EXPECT_EQ(average(true), average(false));
            }
}

TEST(AreaAverage, RowSumsMadeOnceGiveEverySizeAndShapeWhatItsRowsGive) {
    QImage picture = scattered(97, 61, 5);
    // Row 7 starts with 30 pixels of exactly the mask colour, and row 20 gets alpha from 40 to 96.
    // Masked, soft and plain pixels therefore meet within single result pixels.
    for (int x = 0; x < 30; ++x) // some mask colour, and some soft alpha
        picture.setPixel(x, 7, qRgb(10, 20, 30));
    for (int x = 40; x < 97; ++x)
        picture.setPixel(x, 20, qRgba(200, 100, 50, x));
    const std::optional<quint32> mask = classicColor(qRgb(10, 20, 30));
    // Side 5 shrinks strongly, 61 equals the picture's height, and 200 enlarges. As the picture is
    // 97 x 61, the three shapes each map it to the square differently.
    for (const Shape shape : {Shape::Stretch, Shape::Fit, Shape::Crop})
        for (const int side : {5, 32, 61, 200}) {
            SCOPED_TRACE(testing::Message() << int(shape) << " " << side);
            // Both averages are built with the same arguments, so a difference in the results can
            // come just from the way the rows went in.
            AreaAverage direct(picture.size(), 1, QSize(side, side), mask, shape, 0xFF, Edges::Soft),
                summed(picture.size(), 1, QSize(side, side), mask, shape, 0xFF, Edges::Soft);
            // One object serves all rows: each set call replaces the sums of the row before, so
            // they must be added before the next row is set. It is given the same mask as the
            // averages, which the comparison relies on.
            RowSums sums(mask);
            for (int y = 0; y < picture.height(); ++y) {
                const auto* row = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
                direct.add(y, row);
                sums.set(row, picture.width());
                summed.add(y, sums);
            }
            EXPECT_EQ(summed.result(), direct.result());
        }
}

TEST(AreaAverage, BlackIsAColourLikeAnyOtherUnlessItIsTheMask) {
    QImage picture(64, 64, QImage::Format_ARGB32);
    picture.fill(qRgb(0, 0, 0));
    const QImage plain = averageOf(picture, QSize(32, 32));
    EXPECT_EQ(plain.pixel(5, 5), qRgb(0, 0, 0));
    EXPECT_EQ(plain.pixel(31, 31), qRgb(0, 0, 0));
    // An optional holding 0 is a mask, while an empty one means no mask. Code that tested the
    // colour's value instead of its presence would treat this call like the one above.
    const QImage masked = averageOf(picture, QSize(32, 32), 0x000000);
    EXPECT_EQ(qAlpha(masked.pixel(5, 5)), 0);
}

TEST(AreaAverage, AMaskedHalfIsTransparentWithNoFringe) {
    // 50 pixels wide: result column 16 covers [25, 26.5625), column 17 [26.5625, 28.125). The left part is
    // the mask colour (or transparent), the right part red.
    struct Case {
        int split;                 // pixels left of this are masked
        int firstOpaque;           // the first result column that keeps a colour
        bool transparentNotColour; // the left part is transparent pixels, and no mask is given
    };
    const Case cases[] = {
        {26, 17, false}, // column 16 is 64% mask: transparent
        {27, 17, false}, // column 17 is 28% mask: opaque, and red only
        {27, 17, true},
        {25, 16, false}, // exactly on a column's edge
    };
    const QRgb mask = qRgb(0, 255, 0), red = qRgb(255, 0, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE("split at " + std::to_string(c.split) + (c.transparentNotColour ? ", transparent" : ""));
        // 41 rows do not divide evenly into 32 either, so the vertical shares are broken as well.
        // Each row is alike, which means the outcome must not change from row to row.
        QImage picture(50, 41, QImage::Format_ARGB32);
        picture.fill(red);
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < c.split; ++x)
                picture.setPixel(x, y, c.transparentNotColour ? qRgba(0, 255, 0, 0) : mask);
        // In the transparent case the left pixels keep green in their colour channels with alpha
        // 0. Red must still come out pure, so colour under zero alpha may not enter the sum.
        const std::optional<quint32> maskColor =
            c.transparentNotColour ? std::nullopt : std::optional<quint32>(classicColor(mask));
        const QImage icon = averageOf(picture, QSize(32, 32), maskColor);
        // The comparison with red is exact. At a split of 27, column 17 is 0.4375 / 1.5625 = 28%
        // masked, and it must be averaged over its red part alone, with neither green nor reduced
        // alpha.
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                if (x < c.firstOpaque)
                    ASSERT_EQ(qAlpha(icon.pixel(x, y)), 0) << x << "," << y;
                else
                    ASSERT_EQ(icon.pixel(x, y), red) << x << "," << y;
            }
    }
}

TEST(AreaAverage, AtHalfTheMaskOrMoreThePixelIsTransparent) {
    // Pixels to one: blue, then grey ones.
    const auto picture = [](int greys) {
        // The image is one row of 1 + greys pixels, all averaged into a single result pixel, so
        // the masked share is simply a count: one of two or one of three.
        QImage image(1 + greys, 1, QImage::Format_ARGB32);
        image.fill(qRgb(9, 9, 9));
        image.setPixel(0, 0, qRgb(0, 0, 255));
        return image;
    };
    // A mask number has blue in its high byte and red in its low one, the reverse of QRgb. So
    // 0xFF0000 matches the blue pixel made by qRgb(0, 0, 255).
    const quint32 grey = 0x090909, blue = 0xFF0000;
    EXPECT_EQ(qAlpha(averageOf(picture(1), QSize(1, 1), grey).pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(averageOf(picture(1), QSize(1, 1), blue).pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(averageOf(picture(2), QSize(1, 1), grey).pixel(0, 0)), 0);
    EXPECT_EQ(averageOf(picture(2), QSize(1, 1), blue).pixel(0, 0), qRgb(9, 9, 9));
    // Without a mask both pixels count: (0 + 9) / 2 = 4.5 rounds up to 5, and (255 + 9) / 2 = 132.
    EXPECT_EQ(averageOf(picture(1), QSize(1, 1)).pixel(0, 0), qRgb(5, 5, 132));
}

TEST(PictureRows, AJpegIsReadAtTheSmallestScaleThatKeepsEnoughPixels) {
    ensureGuiApplication();
    struct Case {
        QSize size;
        int scale;
    };
    const Case cases[] = {
        {{2048, 2048}, 8}, // 256 each way at 1/8
        {{2048, 2040}, 4}, // 255 high at 1/8
        {{1000, 750}, 2},  {{511, 600}, 2}, {{510, 600}, 1}, {{4000, 300}, 1},
    };
    // Both sides must keep 256 pixels, with the scaled size rounded up. 511 halves to 256 and
    // passes; 510 halves to 255 and stays whole. 1000 x 750 would be 250 x 188 at a quarter, so it
    // stops at a half. For 4000 x 300 the short side decides.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.size.width()) + "x" + std::to_string(c.size.height()));
        QImage plain(c.size, QImage::Format_RGB32);
        plain.fill(qRgb(10, 200, 30));
        QByteArray bytes;
        QBuffer out(&bytes);
        out.open(QIODevice::WriteOnly);
        ASSERT_TRUE(QImageWriter(&out, "jpeg").write(plain));
        QBuffer in(&bytes);
        in.open(QIODevice::ReadOnly);
        const auto rows = openPictureRows(in, 256);
        EXPECT_EQ(rows->fullSize(), c.size);
        EXPECT_EQ(rows->scale(), c.scale);
        const QSize read = rows->size();
        EXPECT_EQ(readAll(*rows).size(), read);
        // The division rounds up, since a partial last block still yields a pixel: 511 at scale 2
        // is (511 + 1) / 2 = 256.
        EXPECT_EQ(read,
                  QSize((c.size.width() + c.scale - 1) / c.scale, (c.size.height() + c.scale - 1) / c.scale));
    }
}

TEST(PictureRows, AScaledJpegAveragesWithinOneStepOfTheFullPicture) {
    ensureGuiApplication();
    struct Case {
        QSize size;
        int noise, scale;
    };
    // Sizes that 8 does not divide, so the last blocks are partial.
    const Case cases[] = {{{2103, 2061}, 12, 8}, {{2103, 2061}, 60, 8}, {{1501, 1029}, 30, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.size.width()) + "x" + std::to_string(c.size.height()) + " noise " +
                     std::to_string(c.noise));
        const QByteArray jpeg = photoJpeg(c.size.width(), c.size.height(), c.noise);
        // The reference decodes at full size and averages with the same code, so what is compared
        // is the effect of the reduced decoding alone.
        const QImage exact = averageOf(decodeJpeg(jpeg).image, QSize(32, 32));
        QBuffer in;
        in.setData(jpeg);
        in.open(QIODevice::ReadOnly);
        const auto rows = openPictureRows(in, 256);
        // If the picture were read at full size the comparison below would prove little, so the
        // scale is pinned first. 2103 x 2061 at an eighth is 263 x 258, just enough.
        ASSERT_EQ(rows->scale(), c.scale);
        EXPECT_LE(meanDifference(areaAverage(*rows, QSize(32, 32), std::nullopt), exact), 1.0);
    }
}

// The JPEG with an Exif block of that orientation in front of its other markers.
QByteArray withOrientation(const QByteArray& jpeg, int orientation) {
    const QByteArray tiff = QByteArray("II*\0\x08\0\0\0\x01\0\x12\x01\x03\0\x01\0\0\0", 18) +
                            char(orientation) + QByteArray(7, '\0');
    const QByteArray data = QByteArray("Exif\0\0", 6) + tiff;
    QByteArray segment("\xFF\xE1", 2);
    segment += char((data.size() + 2) >> 8);
    segment += char((data.size() + 2) & 0xFF);
    return jpeg.left(2) + segment + data + jpeg.mid(2);
}

TEST(PictureRows, ATurnedJpegAveragesWithinOneStepOfItsPictureShownUpright) {
    ensureGuiApplication();
    // Sizes that 8 does not divide: the partial blocks come first on a side the orientation turns over.
    const QByteArray jpeg = photoJpeg(2103, 1029, 30);
    const QImage stored = decodeJpeg(jpeg).image;
    // Each orientation as Qt's own transforms show it.
    const QImage shown[] = {
        stored,
        stored.mirrored(true, false),
        stored.mirrored(true, true),
        stored.mirrored(false, true),
        stored.transformed(QTransform().rotate(90)).mirrored(true, false),
        stored.transformed(QTransform().rotate(90)),
        stored.transformed(QTransform().rotate(270)).mirrored(true, false),
        stored.transformed(QTransform().rotate(270)),
    };
    for (int orientation = 1; orientation <= 8; ++orientation) {
        SCOPED_TRACE("orientation " + std::to_string(orientation));
        QBuffer in;
        in.setData(withOrientation(jpeg, orientation));
        in.open(QIODevice::ReadOnly);
        const auto rows = openPictureRows(in, 256);
        ASSERT_EQ(rows->scale(), 4);
        const QImage& upright = shown[orientation - 1];
        EXPECT_EQ(rows->fullSize(), upright.size());
        EXPECT_LE(meanDifference(areaAverage(*rows, QSize(32, 32), std::nullopt),
                                 averageOf(upright, QSize(32, 32))),
                  1.0);
    }
}

TEST(PictureRows, ReadWholeTheyAreThePictureTheLoaderGivesOrItsError) {
    ensureGuiApplication();
    // Every kept picture, cut short at several places and damaged at random: rows read at full size must
    // give the loader's pixels, or its error.
    std::vector<std::pair<std::string, QByteArray>> inputs;
    // A fixed seed makes the damage the same on each run, so a label such as "damaged 7" names the
    // same bytes again while the set of files is unchanged.
    quint32 seed = 4242;
    const auto next = [&] { return seed = seed * 1103515245u + 12345u; };
    const QDir data(QStringLiteral(VASTO_TEST_DATA));
    for (const QString& name : data.entryList({"pic_*", "crash_*"}, QDir::Files)) {
        QFile f(data.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        const std::string label = name.toStdString();
        inputs.emplace_back(label, bytes);
        for (qsizetype cut : {qsizetype(20), bytes.size() / 2, bytes.size() - 2, bytes.size() - 1})
            if (cut > 0) inputs.emplace_back(label + " cut at " + std::to_string(cut), bytes.left(cut));
        for (int round = 0; round < 20; ++round) {
            // The copy shares its data until it is first written to, so the original bytes stay
            // whole for the next round.
            QByteArray damaged = bytes;
            for (int i = 0; i < 3; ++i)
                damaged[qsizetype(next() % quint32(damaged.size()))] = char(next() >> 16);
            inputs.emplace_back(label + " damaged " + std::to_string(round), damaged);
        }
    }
    for (const auto& input : inputs) {
        // A plain reference, not a structured binding: the lambdas below capture it.
        const QByteArray& bytes = input.second;
        SCOPED_TRACE(input.first);
        QImage loaded;
        const int loadError = errorOf([&] { loaded = loadPictureData(bytes).image; });
        QImage read;
        QBuffer in;
        in.setData(bytes);
        in.open(QIODevice::ReadOnly);
        // Opening and reading sit in one call because damage may show at once or only some rows
        // in. Either way a single error number comes back, with 0 for success.
        const int readError = errorOf([&] {
            const auto rows = openPictureRows(in, wholeSize);
            EXPECT_EQ(rows->scale(), 1);
            read = readAll(*rows);
        });
        // Errors are compared first; pixels are compared just when both ways succeeded, as a
        // failed read leaves its image null.
        ASSERT_EQ(readError, loadError);
        if (!loadError) {
            ASSERT_EQ(read, loaded);
        }
    }
}

TEST(PictureRows, FilesAreFoundAndRefusedAsTheLoaderDoes) {
    ensureGuiApplication();
    QTemporaryDir dir;
    const QString notes = dir.filePath("notes.jpg");
    QFile f(notes);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("no picture here");
    f.close();
    // The numbers tell three failures apart: 53 for a missing file, 75 for a folder, and 481 for a
    // file whose content is no picture, whatever its name ends in.
    EXPECT_EQ(errorOf([&] { openPictureRows(dir.filePath("nothing.jpg"), 1); }), 53);
    EXPECT_EQ(errorOf([&] { openPictureRows(dir.path(), 1); }), 75);
    EXPECT_EQ(errorOf([&] { openPictureRows(notes, 1); }), 481);

    // A bitmap read from its file, bottom-up rows and all, and a JPEG there too.
    const QImage picture = scattered(37, 23, 11);
    saveBmp(picture, dir.filePath("p.bmp"));
    // The bitmap comes back whole although one pixel would satisfy the request. The JPEG below
    // asks for wholeSize instead, since a small request would let it be read at a reduced scale.
    const auto bmp = openPictureRows(dir.filePath("p.bmp"), 1);
    EXPECT_EQ(readAll(*bmp), picture);
    const auto jpeg = openPictureRows(QStringLiteral(VASTO_TEST_DATA "/pic_baseline.jpg"), wholeSize);
    EXPECT_EQ(readAll(*jpeg), loadPicture(QStringLiteral(VASTO_TEST_DATA "/pic_baseline.jpg")).image);
}
