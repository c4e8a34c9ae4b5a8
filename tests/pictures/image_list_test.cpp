/*
 * Checks picture stretching, the image list built around it, and the conversion between classic
 * colour numbers and Qt's. The list tests add small pictures with known pixels, choose a mask
 * colour, then extract or draw and compare single pixels. Images are numbered from 1, and the mask
 * colour may change after a picture is added, since it takes effect when an image is extracted or
 * drawn.
 */
#include "platform/core/error.h"
#include "platform/pictures/image_list.h"
#include "platform/pictures/stretch.h"
#include "tests/harness/error_of.h"

#include <gtest/gtest.h>

#include <functional>

using namespace platform::pictures;

namespace {

// The colour goes in as a raw ARGB32 pixel, alpha included, so a fully clear picture can be made
// this way too.
Picture filled(int w, int h, QRgb colour) {
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(colour);
    return Picture{image, Picture::Kind::Bitmap};
}

using harness::errorOf;

// Classic colours keep red in the lowest byte, the reverse of QRgb: 0x0000FF is red here but would
// be blue as a QRgb.
const quint32 classicRed = 0x0000FF, classicGreen = 0x00FF00;

} // namespace

TEST(Stretch, HalftoneAveragesAndColourOnColourKeepsExactColours) {
    // Two columns, black and white, squeezed into one pixel.
    QImage source(2, 1, QImage::Format_RGB32);
    source.setPixel(0, 0, qRgb(0, 0, 0));
    source.setPixel(1, 0, qRgb(255, 255, 255));
    const QRgb averaged = stretched(source, QSize(1, 1), StretchMode::Halftone).pixel(0, 0);
    // The mean of 0 and 255 is 127.5; the tolerance leaves room for rounding.
    EXPECT_NEAR(qRed(averaged), 128, 2);
    const QRgb nearest = stretched(source, QSize(1, 1), StretchMode::ColorOnColor).pixel(0, 0);
    // Either source column will do; what matters is that no blended grey appears.
    EXPECT_TRUE(nearest == qRgb(0, 0, 0) || nearest == qRgb(255, 255, 255));

    // Width and height each on its own.
    EXPECT_EQ(stretched(source, QSize(320, 200), StretchMode::Halftone).size(), QSize(320, 200));
    // A size with a zero side gives a null image, as does a null source.
    EXPECT_TRUE(stretched(source, QSize(0, 200), StretchMode::Halftone).isNull());
    EXPECT_TRUE(stretched(QImage(), QSize(5, 5), StretchMode::Halftone).isNull());
}

TEST(Stretch, CopyClipsWhatFallsOutsideEitherPicture) {
    QImage source(4, 4, QImage::Format_ARGB32);
    source.fill(qRgb(255, 0, 0));
    QImage target(6, 6, QImage::Format_ARGB32);
    target.fill(qRgb(255, 255, 255));
    // A 4 x 4 rectangle from (2, 2): only its top-left 2 x 2 exists, and lands at (1, 1) unscaled.
    stretchCopy(target, QRect(1, 1, 4, 4), source, QRect(2, 2, 4, 4), StretchMode::ColorOnColor);
    EXPECT_EQ(target.pixel(1, 1), qRgb(255, 0, 0));
    EXPECT_EQ(target.pixel(2, 2), qRgb(255, 0, 0));
    // Inside the 4 x 4 target rectangle but outside the clipped part: it would be red if the
    // surviving 2 x 2 were stretched to fill the rectangle.
    EXPECT_EQ(target.pixel(3, 3), qRgb(255, 255, 255));
    EXPECT_EQ(target.pixel(0, 0), qRgb(255, 255, 255));
    // Past the target's edge: no crash, the inside part drawn.
    stretchCopy(target, QRect(4, 4, 8, 8), source, QRect(0, 0, 4, 4), StretchMode::Halftone);
    // The last pixel of the 6 x 6 target, still white after the first copy, so its red can come
    // only from this one.
    EXPECT_EQ(target.pixel(5, 5), qRgb(255, 0, 0));
}

// The width is halved and the height doubled, so the colour edge moves from x = 32 to x = 16 and
// the image fills all 32 rows. Keeping the proportions would give 32 x 8 instead.
TEST(ImageList, AddScalesWidthAndHeightEachOnItsOwn) {
    // 64 x 16: left half red, right half green.
    QImage wide(64, 16, QImage::Format_ARGB32);
    wide.fill(qRgb(0, 255, 0));
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x)
            wide.setPixel(x, y, qRgb(255, 0, 0));
    ImageList list;
    list.setImageSize(QSize(32, 32));
    EXPECT_EQ(list.add(Picture{wide, Picture::Kind::Bitmap}), 1);
    const QImage image = list.image(1);
    ASSERT_EQ(image.size(), QSize(32, 32));
    EXPECT_EQ(image.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(15, 31), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(16, 0), qRgb(0, 255, 0));
    EXPECT_EQ(image.pixel(31, 31), qRgb(0, 255, 0));
}

TEST(ImageList, ExtractedIconIsTransparentExactlyWhereTheMaskColourIs) {
    // Columns: mask colour, one step off it, red, black.
    QImage source(4, 1, QImage::Format_ARGB32);
    source.setPixel(0, 0, qRgb(0, 255, 0));
    // One step of red away from the mask colour: it must stay opaque, so a match with any
    // tolerance would fail here.
    source.setPixel(1, 0, qRgb(1, 255, 0));
    source.setPixel(2, 0, qRgb(255, 0, 0));
    source.setPixel(3, 0, qRgb(0, 0, 0));
    ImageList list;
    list.setImageSize(QSize(32, 32));
    list.add(Picture{source, Picture::Kind::Bitmap});

    EXPECT_EQ(list.maskColor(), ImageList::defaultMaskColor);
    list.setMaskColor(classicGreen);
    const Picture icon = list.extractIcon(1);
    EXPECT_EQ(icon.kind, Picture::Kind::Icon);
    ASSERT_EQ(icon.image.size(), QSize(32, 32));
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            // Four columns stretched to 32 pixels are 8 wide each, so x / 8 finds the source
            // column: x = 7 is still column 0 and x = 8 is column 1. The exact comparison also
            // rules out blending at the column edges.
            const QRgb expected = source.pixel(x / 8, 0);
            if (expected == qRgb(0, 255, 0)) {
                ASSERT_EQ(qAlpha(icon.image.pixel(x, y)), 0) << x;
            } else {
                ASSERT_EQ(icon.image.pixel(x, y), expected) << x; // opaque, with its colour
            }
        }

    // Black as the mask (after a picture load): black goes, green stays.
    list.setMaskColor(0);
    const QImage second = list.extractIcon(1).image;
    // x = 31 lies in the last column, the black one (24 to 31).
    EXPECT_EQ(qAlpha(second.pixel(31, 0)), 0);
    EXPECT_EQ(second.pixel(0, 0), qRgb(0, 255, 0));
}

TEST(ImageList, ClearPartsOfThePictureAreTransparentWhateverTheMaskColour) {
    ImageList list;
    list.setImageSize(QSize(32, 32));
    list.add(filled(8, 8, qRgba(255, 255, 255, 0)));
    // Neither black nor red matches the white stored under the zero alpha, so the transparency can
    // come only from the picture itself.
    for (const quint32 mask : {0u, classicRed}) {
        list.setMaskColor(mask);
        EXPECT_EQ(qAlpha(list.extractIcon(1).image.pixel(5, 5)), 0) << mask;
    }
}

TEST(ImageList, DrawLeavesTheMaskColourTransparent) {
    ImageList list;
    QImage source(2, 1, QImage::Format_ARGB32);
    source.setPixel(0, 0, qRgb(255, 0, 0));
    source.setPixel(1, 0, qRgb(0, 0, 255));
    list.add(Picture{source, Picture::Kind::Bitmap}); // no size set: the picture's own
    EXPECT_EQ(list.imageSize(), QSize(2, 1));
    list.setMaskColor(classicRed);

    QImage area(4, 4, QImage::Format_RGB32);
    area.fill(qRgb(200, 200, 200));
    list.draw(1, area, 1, 1);
    EXPECT_EQ(area.pixel(1, 1), qRgb(200, 200, 200)); // red left out
    EXPECT_EQ(area.pixel(2, 1), qRgb(0, 0, 255));
    EXPECT_EQ(area.pixel(0, 0), qRgb(200, 200, 200));

    // A newer mask colour on the same image: the other pixel goes.
    list.setMaskColor(0xFF0000);
    // Painted grey again, because the first draw left a blue pixel behind. The mask is now
    // 0xFF0000, which is blue in classic order, so red is drawn and blue is left out.
    area.fill(qRgb(200, 200, 200));
    list.draw(1, area, 0, 0);
    EXPECT_EQ(area.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(area.pixel(1, 0), qRgb(200, 200, 200));
}

TEST(ImageList, EmptyingAndErrors) {
    ImageList list;
    list.setImageSize(QSize(32, 32));
    EXPECT_EQ(errorOf([&] { list.add(Picture{}); }), 481);
    list.add(filled(3, 3, qRgb(1, 1, 1)));
    list.add(filled(3, 3, qRgb(2, 2, 2)));
    // Two, not three: the refused empty picture took no place in the list.
    EXPECT_EQ(list.count(), 2);
    EXPECT_EQ(list.image(2).pixel(0, 0), qRgb(2, 2, 2));
    // With two images held, 1 and 2 are the valid numbers; these try just past each end.
    EXPECT_NE(errorOf([&] { list.extractIcon(3); }), 0);
    EXPECT_NE(errorOf([&] { list.extractIcon(0); }), 0);
    EXPECT_NE(errorOf([&] { list.setImageSize(QSize(16, 16)); }), 0) << "held images keep their size";
    list.setImageSize(QSize(32, 32)); // the same size is fine
    // Clearing also releases the size, so 16 x 16 is accepted below although it was refused while
    // images were held.
    list.clear();
    EXPECT_EQ(list.count(), 0);
    EXPECT_NE(errorOf([&] { list.extractIcon(1); }), 0);
    list.setImageSize(QSize(16, 16));
    EXPECT_EQ(list.imageSize(), QSize(16, 16));
    EXPECT_NE(errorOf([&] { list.setImageSize(QSize(0, 5)); }), 0);
}

TEST(ImageList, ClassicColourValues) {
    // Red 1, green 2 and blue 3 give 1 + 512 + 196608 = 197121, or 0x030201.
    EXPECT_EQ(classicColor(qRgb(1, 2, 3)), 1u + 256u * 2 + 65536u * 3);
    EXPECT_EQ(rgbOf(0xC0C0C0), qRgb(192, 192, 192));
    // The grey above reads the same in either byte order; red is what shows that the bytes are
    // swapped.
    EXPECT_EQ(rgbOf(classicRed), qRgb(255, 0, 0));
}
