// Today's pictures, as every window and the batch tool take them: PNG of every kind, WebP (an animation's
// first frame), TIFF, HEIC and AVIF through libheif, SVG drawn at the size asked for; upright by the
// orientation they carry, in sRGB from the profile they embed, bounded like every picture.

#include "platform/core/error.h"
#include "platform/pictures/colour.h"
#include "platform/pictures/decoders.h"
#include "platform/pictures/device_readers.h"
#include "platform/pictures/loader.h"
#include "platform/pictures/picture_file.h"
#include "platform/pictures/svg_reader.h"
#include "tests/harness/error_of.h"
#include "tests/pictures/batch_runner.h"
#include "tests/pictures/pictures_folder.h"
#include "tests/pictures/today_fixtures.h"

#include <QColorSpace>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <png.h>

#include <cstdio>

using namespace platform::pictures;
using harness::errorOf;

namespace {

// All four are opaque, so a direct comparison with one of them checks alpha too, while near()
// looks at the colour channels alone.
const QRgb red = qRgb(255, 0, 0), green = qRgb(0, 255, 0), blue = qRgb(0, 0, 255), yellow = qRgb(255, 255, 0);

// The text a call fails with, or "" when it does not fail.
template <typename F> std::string failureOf(F&& f) {
    // The result is the number, a space and the text, as in "481 unsupported format (PNG)".
    // Exceptions of other types pass through and fail the calling test.
    try {
        f();
    } catch (const platform::PlatformError& e) {
        return std::to_string(e.number()) + " " + e.text().toStdString();
    }
    return "";
}

// The tolerance applies to each channel separately and is inclusive, so 0 asks for the exact
// colour. Alpha is ignored, and tests that care about it check it on their own.
bool near(QRgb a, QRgb b, int tolerance) {
    return qAbs(qRed(a) - qRed(b)) <= tolerance && qAbs(qGreen(a) - qGreen(b)) <= tolerance &&
           qAbs(qBlue(a) - qBlue(b)) <= tolerance;
}

// Alpha is printed although near() does not compare it, so a failure message shows the whole
// pixel.
std::string rgbText(QRgb c) {
    return "(" + std::to_string(qRed(c)) + "," + std::to_string(qGreen(c)) + "," + std::to_string(qBlue(c)) +
           "," + std::to_string(qAlpha(c)) + ")";
}

// The colours at the centres of the four quadrants of `image`: top-left, top-right, bottom-left,
// bottom-right.
void expectCorners(const QImage& image, QRgb tl, QRgb tr, QRgb bl, QRgb br, int tolerance) {
    // For a 64 x 32 image the points are (16,8), (48,8), (16,24) and (48,24). They lie well inside
    // the quadrants, where the blur of lossy coding along the colour borders does not reach, and
    // tests may alter pixels at the edges without disturbing them.
    const int w = image.width(), h = image.height();
    const QPoint at[] = {{w / 4, h / 4}, {3 * w / 4, h / 4}, {w / 4, 3 * h / 4}, {3 * w / 4, 3 * h / 4}};
    const QRgb want[] = {tl, tr, bl, br};
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(near(image.pixel(at[i]), want[i], tolerance))
            << "corner " << i << ": " << rgbText(image.pixel(at[i])) << " for " << rgbText(want[i]);
}

// Gives these tests the GUI application and a folder of their own, so file names need to differ
// only within one test. The folder and its files go when the test ends.
class TodayFormats : public PicturesFolder {};

// An interlaced (Adam7) 8-bit RGBA PNG, which Qt's writer does not make.
QByteArray interlacedPng(const QImage& source) {
    // This format lays the bytes out as R, G, B, A whatever the machine's byte order, which is the
    // row layout libpng expects for 8-bit RGBA.
    const QImage image = source.convertToFormat(QImage::Format_RGBA8888);
    char* buffer = nullptr;
    size_t size = 0;
    FILE* memory = open_memstream(&buffer, &size);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, memory);
    png_set_IHDR(png, info, png_uint_32(image.width()), png_uint_32(image.height()), 8, PNG_COLOR_TYPE_RGBA,
                 PNG_INTERLACE_ADAM7, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // Adam7 takes seven passes. The whole image is handed over in each one, and libpng picks out
    // the pixels that belong to the current pass; writing the rows once would leave the file
    // incomplete.
    const int passes = png_set_interlace_handling(png);
    for (int pass = 0; pass < passes; ++pass)
        for (int y = 0; y < image.height(); ++y)
            png_write_row(png, image.constScanLine(y));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    // The stream sets `buffer` and `size` reliably only once it is flushed or closed, so the copy
    // must come after this. The memory was allocated by the C library and is released with free().
    std::fclose(memory);
    QByteArray bytes(buffer, qsizetype(size));
    std::free(buffer);
    return bytes;
}

} // namespace

TEST_F(TodayFormats, EveryKindOfPngWebpAndTiffLoadsWithItsPixelsByDefault) {
    const QImage rgb = fixtures::quadrants();
    QImage soft = fixtures::quadrants(true);
    for (int x = 0; x < 64; ++x)
        soft.setPixel(x, 0, qRgba(255, 0, 0, 128) & 0xFFFFFFFF); // a half-transparent top row
    // One fully transparent pixel in the bottom-left corner. Together with the half-transparent
    // top row it tells apart a reader that keeps alpha levels from one that only knows clear and
    // opaque.
    soft.setPixel(0, 31, qRgba(0, 0, 0, 0));
    QImage palette = rgb.convertToFormat(QImage::Format_Indexed8);
    QImage grey(64, 32, QImage::Format_Grayscale8);
    grey.fill(0);
    // One byte per pixel, so 64 bytes fill a row: the top half stays at 0 and the bottom half is
    // 200.
    for (int y = 16; y < 32; ++y)
        std::fill_n(grey.scanLine(y), 64, uchar(200));
    struct Case {
        const char* name;
        QByteArray bytes;
        PictureFormat format;
        bool lossy;
    };
    const Case cases[] = {
        {"palette.png", fixtures::encoded(palette, "png"), PictureFormat::Png, false},
        {"sixteen.png", fixtures::encoded(rgb.convertToFormat(QImage::Format_RGBA64), "png"),
         PictureFormat::Png, false},
        {"interlaced.png", interlacedPng(soft), PictureFormat::Png, false},
        {"alpha.png", fixtures::encoded(soft, "png"), PictureFormat::Png, false},
        {"lossless.webp", fixtures::encoded(soft, "webp", 100), PictureFormat::Webp, false},
        {"lossy.webp", fixtures::encoded(rgb, "webp", 90), PictureFormat::Webp, true},
        {"picture.tif", fixtures::encoded(soft, "tiff"), PictureFormat::Tiff, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture gives empty bytes when Qt has no working writer for the format, so that
        // shows up here and not as a loading error.
        ASSERT_FALSE(c.bytes.isEmpty());
        EXPECT_EQ(detectFormat(c.bytes), c.format);
        const Picture p = loadPicture(write(QString::fromLatin1(c.name), c.bytes));
        EXPECT_EQ(p.kind, Picture::Kind::Bitmap);
        ASSERT_EQ(p.image.size(), QSize(64, 32));
        EXPECT_EQ(p.image.format(), QImage::Format_ARGB32);
        // The lossy WebP may stray by 24 in a channel; the other files must give back their
        // colours exactly, including the one reduced to a palette and the one widened to 16 bits.
        expectCorners(p.image, red, green, blue, yellow, c.lossy ? 24 : 0);
        // These are the files made from `soft`. The rest come from opaque pictures, so they have
        // no such alpha values to find.
        if (QByteArray(c.name).startsWith("alpha") || QByteArray(c.name).startsWith("interlaced") ||
            QByteArray(c.name).startsWith("lossless") || QByteArray(c.name).startsWith("picture")) {
            EXPECT_EQ(qAlpha(p.image.pixel(10, 0)), 128);
            EXPECT_EQ(qAlpha(p.image.pixel(0, 31)), 0);
            EXPECT_EQ(qAlpha(p.image.pixel(10, 10)), 255);
        }
    }
    // Grey stays grey, of its own levels.
    const QImage g = loadPicture(write("grey.png", fixtures::encoded(grey, "png"))).image;
    EXPECT_EQ(g.pixel(5, 5), qRgb(0, 0, 0));
    EXPECT_EQ(g.pixel(5, 20), qRgb(200, 200, 200));
}

TEST_F(TodayFormats, TheSuitesOwnSetStillRefusesTodaysFormatsWhenAskedFor) {
    const QString png = write("a.png", fixtures::encoded(fixtures::quadrants(), "png"));
    // The same file is refused or read depending on the set passed: the next line leaves the set
    // out and gets the picture.
    EXPECT_EQ(failureOf([&] { loadPicture(png, FormatSet::Suite); }), "481 unsupported format (PNG)");
    EXPECT_EQ(loadPicture(png).image.size(), QSize(64, 32));
    // A format we do not read is told by name, whatever set.
    const QByteArray psd = QByteArray("8BPS\0\1", 6) + QByteArray(40, '\0');
    // The data is a signature, a version and zeros, with no picture behind it, so the refusal has
    // to come from recognising the format and not from failing to decode it.
    EXPECT_EQ(failureOf([&] { loadPictureData(psd); }), "481 unsupported format (PSD)");
}

TEST_F(TodayFormats, AnAnimatedWebpGivesItsFirstFrame) {
    QImage first(16, 8, QImage::Format_ARGB32), second(16, 8, QImage::Format_ARGB32);
    first.fill(qRgb(0, 128, 0));
    second.fill(qRgb(255, 255, 0));
    // Both frames cover the whole canvas in different colours, so showing the second one, or
    // blending the two, would change the pixel checked below. Being lossless, the first frame can
    // be compared exactly.
    const QByteArray anim = fixtures::animatedWebp({first, second});
    EXPECT_EQ(detectFormat(anim), PictureFormat::Webp);
    const QImage p = loadPicture(write("anim.webp", anim)).image;
    ASSERT_EQ(p.size(), QSize(16, 8));
    EXPECT_EQ(p.pixel(8, 4), qRgb(0, 128, 0));
}

TEST_F(TodayFormats, HeicAndAvifLoadThroughLibheifWithTheirAlpha) {
    QImage source = fixtures::quadrants(true);
    // Eight columns are cleared, short of x = 16 where expectCorners takes its leftmost samples,
    // so the colour check still sees opaque pixels.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 8; ++x)
            source.setPixel(x, y, qRgba(0, 0, 0, 0)); // a transparent left edge
    struct Case {
        const char* name;
        heif_compression_format compression;
        PictureFormat format;
    };
    for (const Case& c : {Case{"photo.heic", heif_compression_HEVC, PictureFormat::Heif},
                          Case{"photo.avif", heif_compression_AV1, PictureFormat::Avif}}) {
        SCOPED_TRACE(c.name);
        const QByteArray bytes = fixtures::heifEncoded(source, c.compression);
        ASSERT_FALSE(bytes.isEmpty());
        EXPECT_EQ(detectFormat(bytes), c.format);
        const QString path = write(QString::fromLatin1(c.name), bytes);
        const Picture p = loadPicture(path);
        ASSERT_EQ(p.image.size(), QSize(64, 32));
        // Both encoders run at the fixture's lossy quality of 90, so colours get a wide margin and
        // alpha is checked as nearly 0 and nearly 255 instead of exactly.
        expectCorners(p.image, red, green, blue, yellow, 40);
        EXPECT_LT(qAlpha(p.image.pixel(2, 10)), 16);
        EXPECT_GT(qAlpha(p.image.pixel(20, 10)), 240);
        // The size must also be available through PictureFile, and agree with that of the decoded
        // picture.
        EXPECT_EQ(PictureFile::open(path, FormatSet::WithTodays).headerSize(), QSize(64, 32));

        // A file cut short is damaged, never half a picture.
        EXPECT_EQ(errorOf([&] {
                      loadPicture(write(QStringLiteral("cut") + QString::fromLatin1(c.name),
                                        bytes.left(bytes.size() / 2)));
                  }),
                  481);
    }
}

// The eight orientations, each as the picture shows: stored red, green / blue, yellow (64 x 32).
struct Oriented {
    // The four colours are those expected after turning. For orientation 6 the stored picture is
    // turned 90 degrees clockwise: the bottom-left blue moves to the top left, the top-left red to
    // the top right, yellow to the bottom left and green to the bottom right, and 64 x 32 becomes
    // 32 x 64.
    int orientation;
    QRgb tl, tr, bl, br;
    bool turned; // shown 32 x 64
};
// Kept in the order 1 to 8. The loop below uses orientation - 1 as an index into the TIFF and HEIF
// tables, so all three must stay in step.
const Oriented orientations[] = {
    {1, red, green, blue, yellow, false}, {2, green, red, yellow, blue, false},
    {3, yellow, blue, green, red, false}, {4, blue, yellow, red, green, false},
    {5, red, blue, green, yellow, true},  {6, blue, red, yellow, green, true},
    {7, yellow, green, blue, red, true},  {8, green, yellow, red, blue, true},
};

void expectOriented(const QImage& image, const Oriented& o, int tolerance) {
    // A wrong size ends this helper before the colours are compared, but not the calling test,
    // which goes on to its next file.
    ASSERT_EQ(image.size(), o.turned ? QSize(32, 64) : QSize(64, 32));
    expectCorners(image, o.tl, o.tr, o.bl, o.br, tolerance);
}

TEST_F(TodayFormats, EveryOrientationIsShownUprightInEveryFormatThatCarriesOne) {
    const QImage source = fixtures::quadrants();
    const QByteArray jpeg = fixtures::encoded(source, "jpeg", 95);
    const QByteArray png = fixtures::encoded(source, "png");
    // Qt's TIFF writer stores the orientation that undoes the transformation it is given.
    const QImageIOHandler::Transformations tiffTags[] = {QImageIOHandler::TransformationNone,
                                                         QImageIOHandler::TransformationMirror,
                                                         QImageIOHandler::TransformationRotate180,
                                                         QImageIOHandler::TransformationFlip,
                                                         QImageIOHandler::TransformationFlipAndRotate90,
                                                         QImageIOHandler::TransformationRotate90,
                                                         QImageIOHandler::TransformationMirrorAndRotate90,
                                                         QImageIOHandler::TransformationRotate270};
    // HEIF describes the turn as an operation and not as an Exif number. Entry 5, for orientation
    // 6, is the clockwise quarter turn.
    const heif_orientation heifTags[] = {heif_orientation_normal,
                                         heif_orientation_flip_horizontally,
                                         heif_orientation_rotate_180,
                                         heif_orientation_flip_vertically,
                                         heif_orientation_rotate_90_cw_then_flip_horizontally,
                                         heif_orientation_rotate_90_cw,
                                         heif_orientation_rotate_90_cw_then_flip_vertically,
                                         heif_orientation_rotate_270_cw};
    for (const Oriented& o : orientations) {
        SCOPED_TRACE("orientation " + std::to_string(o.orientation));
        // The number starts each file name, so the pictures of one round do not overwrite those of
        // another.
        const QString n = QString::number(o.orientation);
        const QString jpegPath =
            write(n + QStringLiteral(".jpg"), fixtures::jpegWithExif(jpeg, o.orientation));
        {
            SCOPED_TRACE("JPEG");
            // JPEG is lossy even at quality 95, hence the margin. It is far smaller than the
            // distance between any two of the four colours, so a wrong orientation still fails.
            expectOriented(loadPicture(jpegPath).image, o, 30);
        }
        struct Shown {
            const char* what;
            QString path;
            int tolerance;
        };
        const Shown shown[] = {
            {"PNG", write(n + QStringLiteral(".png"), fixtures::pngWithExif(png, o.orientation)), 0},
            {"WebP", write(n + QStringLiteral(".webp"), fixtures::webpWithExif(source, o.orientation)), 0},
            {"TIFF",
             write(n + QStringLiteral(".tif"),
                   fixtures::encoded(source, "tiff", -1, tiffTags[o.orientation - 1])),
             0},
            {"HEIC",
             write(n + QStringLiteral(".heic"),
                   fixtures::heifEncoded(source, heif_compression_HEVC, heifTags[o.orientation - 1])),
             40},
        };
        // The size is checked separately from the pixels, since a reader could turn the picture
        // correctly and still report the stored 64 x 32 for a quarter turn.
        for (const Shown& s : shown) {
            SCOPED_TRACE(s.what);
            expectOriented(loadPicture(s.path).image, o, s.tolerance);
            // Its size as shown, from the header alone.
            EXPECT_EQ(PictureFile::open(s.path, FormatSet::WithTodays).headerSize(),
                      o.turned ? QSize(32, 64) : QSize(64, 32));
        }
    }
}

TEST_F(TodayFormats, EmbeddedProfilesAreConvertedToSrgb) {
    // sRGB's pure red is (234, 51, 35) in Display P3 and (219, 0, 0) in Adobe RGB: each such picture,
    // converted, shows sRGB red.
    struct Profile {
        const char* name;
        QColorSpace space;
        QRgb stored;
    };
    const Profile profiles[] = {
        {"P3", QColorSpace(QColorSpace::DisplayP3), qRgb(234, 51, 35)},
        {"Adobe RGB", QColorSpace(QColorSpace::AdobeRgb), qRgb(219, 0, 0)},
    };
    for (const Profile& pr : profiles) {
        SCOPED_TRACE(pr.name);
        QImage image(32, 32, QImage::Format_RGB32);
        image.fill(pr.stored);
        // This labels the pixels without converting them, so the stored numbers stay as filled and
        // the writers embed the matching profile. Converting here instead would change the very
        // values under test.
        image.setColorSpace(pr.space);
        const QByteArray icc = pr.space.iccProfile();
        ASSERT_FALSE(icc.isEmpty());
        struct File {
            const char* what;
            QByteArray bytes;
            int tolerance;
        };
        // PNG, WebP and TIFF keep the stored numbers, so their margin of 3 covers the rounding of
        // the conversion; JPEG and HEIC add their coding loss to it. HEIC takes its profile as a
        // separate argument, the others from the image.
        const File files[] = {
            {"JPEG", fixtures::encoded(image, "jpeg", 100), 6},
            {"PNG", fixtures::encoded(image, "png"), 3},
            {"WebP", fixtures::encoded(image, "webp", 100), 3},
            {"TIFF", fixtures::encoded(image, "tiff"), 3},
            {"HEIC", fixtures::heifEncoded(image, heif_compression_HEVC, heif_orientation_normal, icc, 95),
             10},
        };
        for (const File& f : files) {
            SCOPED_TRACE(f.what);
            ASSERT_FALSE(f.bytes.isEmpty());
            const QImage p = loadPictureData(f.bytes).image;
            EXPECT_TRUE(near(p.pixel(16, 16), red, f.tolerance)) << rgbText(p.pixel(16, 16));
        }
    }
    // A HEIC that names Display P3 by its primaries (an nclx box), not by an ICC profile.
    QImage p3(32, 32, QImage::Format_RGB32);
    p3.fill(qRgb(234, 51, 35));
    // The ICC argument is left empty, so the primaries are the sole sign that this is Display P3.
    // If they were ignored the pixel would stay near (234, 51, 35), whose green is 51 away from
    // red's and well outside the margin of 10.
    const QByteArray nclx = fixtures::heifEncoded(p3, heif_compression_HEVC, heif_orientation_normal, {}, 95,
                                                  false, heif_color_primaries_SMPTE_EG_432_1);
    const QRgb shown = loadPictureData(nclx).image.pixel(16, 16);
    EXPECT_TRUE(near(shown, red, 10)) << rgbText(shown);

    // Without a profile the colours are taken as sRGB, as they are.
    QImage plain(8, 8, QImage::Format_RGB32);
    // The same numbers as in the Display P3 cases, now expected back unchanged: it is the profile
    // that triggers the conversion, not the colour.
    plain.fill(qRgb(234, 51, 35));
    EXPECT_EQ(loadPictureData(fixtures::encoded(plain, "png")).image.pixel(4, 4), qRgb(234, 51, 35));
}

namespace {

// A checkerboard of 16 x 16 squares, declared 4 x 4: any picture scaled up from that size blurs it.
const QByteArray checkerboard = [] {
    // The XML declaration and the comment come before the svg element, so format detection has to
    // look past them to recognise the file.
    QByteArray svg =
        "<?xml version=\"1.0\"?>\n<!-- a board -->\n"
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\" height=\"4\" viewBox=\"0 0 16 16\">"
        "<rect width=\"16\" height=\"16\" fill=\"#ffffff\"/>";
    // Starting at y & 1 places black squares where x + y is even: x = 0, 2, 4 in row 0 and x = 1,
    // 3, 5 in row 1. The white background shows through elsewhere.
    for (int y = 0; y < 16; ++y)
        for (int x = (y & 1); x < 16; x += 2)
            svg += QByteArray("<rect x=\"") + QByteArray::number(x) + "\" y=\"" + QByteArray::number(y) +
                   "\" width=\"1\" height=\"1\" fill=\"#000000\"/>";
    return svg + "</svg>";
}();

} // namespace

TEST_F(TodayFormats, AnSvgIsDrawnAtTheSizeAskedForNeverScaledFromASmallRaster) {
    EXPECT_EQ(detectFormat(checkerboard), PictureFormat::Svg);
    const Picture p = loadPicture(write("board.svg", checkerboard));
    EXPECT_EQ(p.image.size(), QSize(4, 4));
    ASSERT_TRUE(p.render);
    // At this size one unit of the viewBox covers exactly one pixel, so the squares have sharp
    // edges and can be compared exactly. Enlarging the 4 x 4 image would mix black and white,
    // since each of its pixels covers sixteen squares.
    const QImage icon = p.render(QSize(16, 16));
    ASSERT_EQ(icon.size(), QSize(16, 16));
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            ASSERT_EQ(icon.pixel(x, y), (x + y) % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0)) << x << "," << y;
    // The header reports the declared 4 x 4, not the 16 x 16 of the viewBox.
    EXPECT_EQ(PictureFile::open(dir.filePath("board.svg"), FormatSet::WithTodays).headerSize(), QSize(4, 4));
    // A rendering beyond the picture limits is not made.
    EXPECT_TRUE(p.render(QSize(100000, 100000)).isNull());
}

TEST_F(TodayFormats, AnSvgGetsNothingFromOutsideItAndItsDeclaredSizeIsBounded) {
    // A red PNG beside it, that the SVG names by path and by file URL, and that a document written in it
    // names; a green one written in it as data.
    QImage redSquare(10, 10, QImage::Format_RGB32);
    redSquare.fill(red);
    const QString outside = write("outside.png", fixtures::encoded(redSquare, "png"));
    QImage greenSquare(10, 10, QImage::Format_RGB32);
    greenSquare.fill(green);
    const QByteArray inside = fixtures::encoded(greenSquare, "png").toBase64();
    // An SVG that is itself harmlessly embedded as data but names the outside PNG, to show that
    // the rule also holds one level down.
    const QByteArray nested =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
        "width=\"10\" height=\"10\"><image width=\"10\" height=\"10\" xlink:href=\"" +
        outside.toUtf8() + "\"/></svg>";
    // The images fill separate 10 x 10 cells: the plain path at (0,0), the file URL at (10,0), the
    // embedded green PNG at (20,0) and the nested SVG at (0,10). The checks below sample the
    // middle of each cell.
    const QByteArray svg =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"30\" "
        "height=\"20\" onload=\"alert(1)\"><script>document.write('x')</script>"
        "<image x=\"0\" width=\"10\" height=\"10\" xlink:href=\"" +
        outside.toUtf8() + "\"/><image x=\"10\" width=\"10\" height=\"10\" href=\"file://" +
        outside.toUtf8() +
        "\"/><image x=\"20\" width=\"10\" height=\"10\" xlink:href=\"data:image/png;base64," + inside +
        "\"/><image y=\"10\" width=\"10\" height=\"10\" xlink:href=\"data:image/svg+xml;base64," +
        nested.toBase64() + "\"/></svg>";
    const QImage p = loadPicture(write("refers.svg", svg)).image;
    ASSERT_EQ(p.size(), QSize(30, 20));
    // Nothing is painted behind the images, so alpha 0 means the outside picture was not drawn.
    // The green cell proves that embedded data still is, which a reader dropping all images would
    // fail.
    EXPECT_EQ(qAlpha(p.pixel(5, 5)), 0);
    EXPECT_EQ(qAlpha(p.pixel(15, 5)), 0);
    EXPECT_EQ(p.pixel(25, 5), green);
    EXPECT_EQ(qAlpha(p.pixel(5, 15)), 0);
    // A script leaves no trace in the pixels, so its removal is checked in the filtered text
    // itself.
    const QByteArray kept = svgWithoutOutsideReferences(svg);
    EXPECT_FALSE(kept.contains("script"));
    EXPECT_FALSE(kept.contains("onload"));

    const QByteArray huge = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100000\" height=\"100000\"/>";
    // rfind with position 0 tests for a prefix: it gives 0 only when the message starts with this
    // text. What follows the prefix is left open.
    EXPECT_EQ(failureOf([&] { loadPictureData(huge); }).rfind("481 too large: ", 0), 0u);
    // Not well-formed: damaged, told.
    EXPECT_EQ(
        errorOf([&] { loadPictureData("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\"><rect"); }),
        481);
}

TEST_F(TodayFormats, AProfileQtCannotReadIsConvertedThroughLcms) {
    // Display P3 whose header claims a few bytes more than it holds: Qt refuses it, lcms2 reads what is
    // there.
    QByteArray profile = QColorSpace(QColorSpace::DisplayP3).iccProfile();
    // An ICC profile starts with its own size as four big-endian bytes. Overstating it by 8 leaves
    // the rest of the profile intact.
    const quint32 claimed = quint32(profile.size()) + 8;
    profile[0] = char(claimed >> 24), profile[1] = char(claimed >> 16), profile[2] = char(claimed >> 8),
    profile[3] = char(claimed);
    // Guards the premise: if Qt accepted this profile, the conversion below would no longer
    // exercise the lcms path.
    ASSERT_FALSE(QColorSpace::fromIccProfile(profile).isValid());
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(qRgba(234, 51, 35, 200));
    const QImage converted = inSrgb(image, profile);
    EXPECT_TRUE(near(converted.pixel(4, 4), red, 3)) << rgbText(converted.pixel(4, 4));
    // Colour conversion must leave transparency alone, and near() would not notice if it did not.
    EXPECT_EQ(qAlpha(converted.pixel(4, 4)), 200);
    // Found in each format's own place for it.
    QImage opaque(16, 16, QImage::Format_RGB32);
    opaque.fill(qRgb(234, 51, 35));
    const QByteArray jpeg = fixtures::encoded(opaque, "jpeg", 100);
    // The 14 bytes are the name with its closing zero, then piece 1 of 1. The profile must
    // therefore fit one JPEG segment, whose length field stops at 65535.
    const QByteArray app2 = QByteArray("ICC_PROFILE\0\1\1", 14) + profile;
    // The length counts its own two bytes but not the two marker bytes, hence size + 2.
    const char marker[] = {char(0xFF), char(0xE2), char((app2.size() + 2) >> 8),
                           char((app2.size() + 2) & 0xFF)};
    const std::pair<const char*, QByteArray> files[] = {
        {"JPEG", jpeg.left(2) + QByteArray(marker, 4) + app2 + jpeg.mid(2)},
        {"WebP",
         fixtures::riffWebp(fixtures::vp8x(0x20, opaque.size()) + fixtures::riffChunk("ICCP", profile) +
                            fixtures::webpImageChunk(fixtures::encoded(opaque, "webp", 100)))},
    };
    for (const auto& [what, bytes] : files) {
        SCOPED_TRACE(what);
        const QImage p = loadPictureData(bytes).image;
        EXPECT_TRUE(near(p.pixel(8, 8), red, 6)) << rgbText(p.pixel(8, 8));
    }
    // A PNG's profile is inflated by libpng, which checks it against its own header: a sound one is found.
    const QByteArray sound = QColorSpace(QColorSpace::DisplayP3).iccProfile();
    const QByteArray png = fixtures::encoded(opaque, "png");
    QBuffer withProfile;
    // The chunk goes after the first 33 bytes, the 8 of the signature and the 25 of IHDR, because
    // a profile must precede the pixel data. Its content is a name, a closing zero, compression
    // method 0 and a zlib stream; qCompress puts a four-byte length before that stream, which
    // mid(4) removes.
    withProfile.setData(png.left(33) +
                        fixtures::pngChunk("iCCP", QByteArray("P3\0\0", 4) + qCompress(sound).mid(4)) +
                        png.mid(33));
    withProfile.open(QIODevice::ReadOnly);
    EXPECT_EQ(pngProfile(withProfile), sound);
    QBuffer without;
    without.setData(png);
    without.open(QIODevice::ReadOnly);
    // A PNG without the chunk gives an empty result, not an error.
    EXPECT_TRUE(pngProfile(without).isEmpty());
    // A profile of no use (not of RGB colours, or no profile at all) leaves the colours as they are.
    EXPECT_EQ(inSrgb(image, QByteArray("not a profile")).pixel(4, 4), image.pixel(4, 4));
    // Leaving the profile out altogether, on an image with no colour space of its own, is the same
    // as having nothing to convert.
    EXPECT_EQ(inSrgb(image).pixel(4, 4), image.pixel(4, 4));
}

TEST(DeviceWindowTest, ReadsGiveTheFilesBytesWhereverTheReaderSeeksAndNothingPastItsEnd) {
    QByteArray bytes(200 * 1024, '\0');
    // The product alone would repeat every 256 bytes and hide a read from the wrong block. Adding
    // i / 251 breaks that: byte 0 is 0, while byte 256 is 1.
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char((i * 7 + i / 251) & 0xFF);
    QBuffer file;
    file.setData(bytes);
    file.open(QIODevice::ReadOnly);
    // 153617 bytes, an uneven number well short of the 204800 in the buffer, so there are real
    // bytes beyond the window that must not be handed out.
    const qint64 end = 150 * 1024 + 17;
    DeviceWindow window(file, end);
    EXPECT_EQ(window.size(), end);
    // Small and large reads, forwards within a block, backwards, across blocks and up to the end.
    const std::pair<qint64, qint64> reads[] = {{0, 8},         {8, 100},      {4, 10},         {65530, 20},
                                               {70000, 70000}, {1000, 80000}, {end - 10, 100}, {end, 5}};
    for (const auto& [at, count] : reads) {
        SCOPED_TRACE(std::to_string(at) + " + " + std::to_string(count));
        ASSERT_TRUE(window.seek(at));
        // Peeking must not move the position, or the read on the next line would start four bytes
        // late. Near the end both give what is left: 100 bytes asked for at end - 10 give 10, and
        // a read at the end itself gives none.
        EXPECT_EQ(window.peek(4), bytes.mid(at, std::min<qint64>(4, end - at)));
        EXPECT_EQ(window.read(count), bytes.mid(at, std::min(count, end - at)));
        EXPECT_EQ(window.pos(), std::min(at + count, end));
    }
    // Read on from where the last read stopped, in small steps, as a reader walking chunks does.
    ASSERT_TRUE(window.seek(65536 - 3));
    QByteArray walked;
    for (int i = 0; i < 10; ++i)
        walked += window.read(1);
    EXPECT_EQ(walked, bytes.mid(65536 - 3, 10));
    // Seeking to the end itself is allowed, as the last pair above does; one byte further is
    // refused.
    EXPECT_FALSE(window.seek(end + 1));
}

TEST_F(TodayFormats, AFileCutShortIsDamagedNeverHalfAPicture) {
    // The colours change from pixel to pixel, so the encoded files are long and even the cut at
    // 0.95 takes away a good many bytes. A plain fill would compress to almost nothing.
    QImage picture(300, 200, QImage::Format_RGB32);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; ++x)
            picture.setPixel(x, y, qRgb(x & 0xFF, y, (x * y) & 0xFF));
    const std::pair<const char*, QByteArray> files[] = {
        {"PNG", fixtures::encoded(picture, "png")},
        {"lossy WebP", fixtures::encoded(picture, "webp", 90)},
        {"lossless WebP", fixtures::encoded(picture, "webp", 100)},
        {"TIFF", fixtures::encoded(picture, "tiff")},
        {"HEIC", fixtures::heifEncoded(picture, heif_compression_HEVC)},
        {"SVG", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"30\" height=\"20\"><rect width=\"30\" "
                "height=\"20\" fill=\"red\"/><circle cx=\"10\" cy=\"10\" r=\"5\"/></svg>"},
    };
    for (const auto& [what, bytes] : files) {
        for (const double kept : {0.3, 0.6, 0.95}) {
            SCOPED_TRACE(std::string(what) + " cut at " + std::to_string(kept));
            // The one name is reused, each write replacing the previous file, and it has no
            // extension, so the format has to be found from what is left of the content.
            const QString path =
                write(QStringLiteral("cut"), bytes.left(qsizetype(double(bytes.size()) * kept)));
            EXPECT_EQ(errorOf([&] { loadPicture(path); }), 481);
        }
    }
}
