// Icons of pictures with a shape: the 32 x 32 icon masks what is less than half opaque, and the icon of
// every size is made from the picture itself, at its full resolution, with its alpha.

#include "converter/mask_selector.h"
#include "converter/save_location.h"
#include "converter/too_big_notice.h"
#include "platform/pictures/loader.h"
#include "tests/programs/converter_fixture.h"
#include "tests/programs/todays_pictures.h"

#include <QtEndian>

namespace programs_test {
namespace {

using converter::Form2;

const QString MaskNotice =
    u"To make your Icon's area invisible\r\nyou must save it as a \"Programmers Icon\"\r\nor a \"Cursor Icon\""_s;

// One image of an icon file, read here on its own, from the public layout of the format.
struct IconImage {
    int width = 0, height = 0, bits = 0;
    bool png = false;
    QImage image; // ARGB32
};

quint32 u32(const QByteArray& b, qint64 at) {
    return qFromLittleEndian<quint32>(reinterpret_cast<const uchar*>(b.constData()) + at);
}
quint16 u16(const QByteArray& b, qint64 at) {
    return qFromLittleEndian<quint16>(reinterpret_cast<const uchar*>(b.constData()) + at);
}

std::vector<IconImage> iconImages(const QByteArray& b) {
    std::vector<IconImage> images;
    if (b.size() < 6 || u16(b, 0) != 0 || u16(b, 2) != 1) return images;
    for (int i = 0; i < u16(b, 4); ++i) {
        const qint64 e = 6 + 16 * i;
        IconImage image;
        image.width = quint8(b[e]) ? quint8(b[e]) : 256;
        image.height = quint8(b[e + 1]) ? quint8(b[e + 1]) : 256;
        image.bits = u16(b, e + 6);
        const QByteArray entry = b.mid(u32(b, e + 12), u32(b, e + 8));
        image.png = entry.startsWith("\x89PNG\r\n\x1a\n");
        if (image.png) {
            image.image = QImage::fromData(entry, "PNG").convertToFormat(QImage::Format_ARGB32);
        } else if (u16(entry, 14) == 32) {
            const int w = int(u32(entry, 4)), h = int(u32(entry, 8)) / 2;
            const qint64 pixels = u32(entry, 0);
            image.image = QImage(w, h, QImage::Format_ARGB32);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const qint64 at = pixels + (qint64(h - 1 - y) * w + x) * 4;
                    image.image.setPixel(x, y,
                                         qRgba(quint8(entry[at + 2]), quint8(entry[at + 1]),
                                               quint8(entry[at]), quint8(entry[at + 3])));
                }
        }
        images.push_back(image);
    }
    return images;
}

// A picture of two colours in the middle (red left, green right) on a clear ground, with a soft blue band
// (alpha 100) along the top.
QImage twoColourShape(int side) {
    QImage image = shapedImage(side, side);
    for (int y = side / 4; y < side * 3 / 4; ++y)
        for (int x = side / 2; x < side * 3 / 4; ++x)
            image.setPixel(x, y, qRgb(0, 255, 0));
    return image;
}

class ShapedIcons : public IconSavingTest {
protected:
    // Starts the program and chooses the picture, answering Yes to the too-big question where it comes.
    Form2& startWith(const QByteArray& bitmap, const QString& name = u"shape.bmp"_s, bool tooBig = false) {
        makeFile(u"C:\\VASTO\\"_s + name, bitmap);
        start();
        if (tooBig)
            desktop.answer(
                forms::mb::Yes,
                u"The imported image is too big to make a proper icon.\r\n\r\nAnswer YES below if you "
                "want to continue-\r\nOR NO to put image on clipboard and get to the CHOP section\r\n"
                "OR CANCEL to cancel input of image and start over?"_s);
        user.choose(main().File1, name);
        return main();
    }
    QString host(const QString& name) const { return data.hostPath(Folder + u"\\"_s + name); }
    QByteArray written(const QString& name) const { return data.files().readAll(Folder + u"\\"_s + name); }
};

TEST_F(ShapedIcons, TheIconMasksWhatIsLessThanHalfOpaqueAndKeepsThePicturesColours) {
    Form2& w = startWith(alphaBitmap(twoColourShape(64)));
    ASSERT_TRUE(w.SSCommand3.enabled());
    user.click(w.SSCommand3);
    const QImage icon = w.Picture2.picture().image;
    ASSERT_EQ(icon.size(), QSize(32, 32));
    EXPECT_EQ(icon.pixel(10, 16), qRgb(255, 0, 0));
    EXPECT_EQ(icon.pixel(20, 16), qRgb(0, 255, 0));
    EXPECT_EQ(qAlpha(icon.pixel(2, 30)), 0) << "the clear ground";
    EXPECT_EQ(qAlpha(icon.pixel(16, 1)), 0) << "the soft band, less than half opaque";
    // The preview shows the clear parts as the saved icon will: its own background there.
    const QImage shown = w.Picture2.image();
    EXPECT_EQ(shown.pixel(16, 1), shown.pixel(2, 30));
    EXPECT_NE(shown.pixel(16, 1), qRgb(0, 0, 100)) << "not the band laid on black";

    saveDialog(1);
    saveAs(u"shape"_s);
    const platform::pictures::Picture saved = platform::pictures::loadPicture(host(u"shape.ico"_s));
    ASSERT_EQ(saved.image.size(), QSize(32, 32));
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            SCOPED_TRACE(testing::Message() << x << "," << y);
            ASSERT_EQ(qAlpha(saved.image.pixel(x, y)), qAlpha(icon.pixel(x, y)));
            if (qAlpha(icon.pixel(x, y)) == 255) {
                ASSERT_EQ(saved.image.pixel(x, y), icon.pixel(x, y));
            }
        }
}

TEST_F(ShapedIcons, InvisibleMaskWorksOnTopOfTheShape) {
    Form2& w = startWith(alphaBitmap(twoColourShape(64)));
    maskPick(40, 32); // green
    user.click(w.SSCommand11);
    ASSERT_EQ(app->maskColor, forms::rgb(0, 255, 0));
    const QImage icon = w.Picture2.picture().image;
    EXPECT_EQ(icon.pixel(10, 16), qRgb(255, 0, 0));
    EXPECT_EQ(qAlpha(icon.pixel(20, 16)), 0) << "the picked colour";
    EXPECT_EQ(qAlpha(icon.pixel(2, 30)), 0) << "the ground stays clear, not black";
    EXPECT_EQ(qAlpha(icon.pixel(16, 1)), 0);
}

// Thin detail that only the full picture has: a black line four pixels wide in a white square on a clear
// ground, 300 pixels across.
QImage lineOnSquare() {
    QImage image(300, 300, QImage::Format_ARGB32);
    image.fill(qRgba(0, 0, 0, 0));
    for (int y = 30; y < 270; ++y)
        for (int x = 30; x < 270; ++x)
            image.setPixel(x, y, x >= 148 && x < 152 ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
    return image;
}

TEST_F(ShapedIcons, TheIconOfEverySizeIsMadeFromTheFullPictureWithItsAlpha) {
    Form2& w = startWith(alphaBitmap(lineOnSquare()), u"line.bmp"_s, true);
    ASSERT_EQ(desktop.boxes().size(), 1u) << "the too-big question";
    user.click(w.SSCommand3);
    saveDialog(3);
    saveAs(u"every"_s);
    EXPECT_EQ(app->saveInIconFormat, 1);
    EXPECT_EQ(w.caption(), "Tobrin's Magic Converter            File Saved");

    const std::vector<IconImage> images = iconImages(written(u"every.ico"_s));
    const int sides[] = {16, 24, 32, 48, 64, 128, 256};
    ASSERT_EQ(images.size(), 7u);
    for (size_t i = 0; i < 7; ++i) {
        const IconImage& image = images[i];
        const int side = sides[i];
        SCOPED_TRACE(side);
        EXPECT_EQ(image.width, side);
        EXPECT_EQ(image.height, side);
        EXPECT_EQ(image.bits, 32);
        EXPECT_EQ(image.png, side == 256);
        ASSERT_EQ(image.image.size(), QSize(side, side));
        EXPECT_EQ(qAlpha(image.image.pixel(0, 0)), 0) << "the clear ground";
        EXPECT_EQ(qAlpha(image.image.pixel(side / 2, side - 1)), 0);
        EXPECT_EQ(qAlpha(image.image.pixel(side / 4, side / 2)), 255);
        EXPECT_GT(qRed(image.image.pixel(side / 4, side / 2)), 240) << "white";
    }
    // At 256 the line is a line: dark where it lies, white a few pixels beside it, as only the picture at
    // its own resolution gives (the 32 x 32 preview holds it as one grey column).
    const QImage large = images[6].image;
    EXPECT_LT(qRed(large.pixel(127, 128)), 40);
    EXPECT_GT(qRed(large.pixel(121, 128)), 240);
    EXPECT_GT(qRed(large.pixel(134, 128)), 240);
}

TEST_F(ShapedIcons, TheIconOfEverySizeTakesTheColourOfInvisibleMask) {
    QImage halves(300, 240, QImage::Format_RGB32);
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 300; ++x)
            halves.setPixel(x, y, x < 150 ? qRgb(255, 0, 0) : qRgb(0, 0, 255));
    Form2& w = startWith(alphaBitmap(halves), u"halves.bmp"_s, true);
    maskPick(160, 100); // blue
    user.click(w.SSCommand11);
    ASSERT_EQ(app->maskColor, forms::rgb(0, 0, 255));
    desktop.answer(forms::mb::Ok, MaskNotice);
    saveDialog(3);
    saveAs(u"halves"_s);
    const std::vector<IconImage> images = iconImages(written(u"halves.ico"_s));
    ASSERT_EQ(images.size(), 7u);
    for (const IconImage& image : images) {
        SCOPED_TRACE(image.width);
        const int side = image.image.width();
        ASSERT_GT(side, 0);
        EXPECT_EQ(image.image.pixel(side / 4, side / 2), qRgb(255, 0, 0));
        EXPECT_EQ(qAlpha(image.image.pixel(side * 3 / 4, side / 2)), 0);
    }
}

// "Contain" cuts the view to its top-left part: the icon of every size is of that part, as the preview is.
TEST_F(ShapedIcons, TheIconOfEverySizeOfAContainedPictureIsOfWhatTheViewKeeps) {
    QImage picture(300, 300, QImage::Format_RGB32);
    picture.fill(qRgb(0, 0, 255));
    for (int y = 0; y < 212; ++y)
        for (int x = 0; x < 239; ++x)
            picture.setPixel(x, y, qRgb(255, 0, 0));
    Form2& w = startWith(alphaBitmap(picture), u"large.bmp"_s, true);
    desktop.onModal(u"TooBigNotice"_s, [this](forms::Form& f) {
        user.click(static_cast<converter::TooBigNotice&>(f).SSCommand1); // "Contain it!"
    });
    user.click(w.SSCommand8);
    ASSERT_LE(w.Picture1.image().width(), 239) << "the view is cut";
    ASSERT_LE(w.Picture1.image().height(), 212);
    user.click(w.SSCommand3);
    EXPECT_EQ(w.Picture2.picture().image.pixel(31, 31), qRgb(255, 0, 0));
    saveDialog(3);
    saveAs(u"contained"_s);
    const std::vector<IconImage> images = iconImages(written(u"contained.ico"_s));
    ASSERT_EQ(images.size(), 7u);
    EXPECT_EQ(images[6].image.pixel(255, 255), qRgb(255, 0, 0)) << "none of the cut-off blue";
    EXPECT_EQ(images[6].image.pixel(0, 0), qRgb(255, 0, 0));
}

// A Convert after a load, with no "Invisible Mask": black in the picture is black in every size, although
// the 32 x 32 icon, as ever, masks it.
TEST_F(ShapedIcons, WithoutInvisibleMaskTheIconOfEverySizeKeepsBlack) {
    const QImage picture = plainImage(40, 40, Black, Red, 20);
    Form2& w = startWith(alphaBitmap(picture), u"black.bmp"_s);
    user.click(w.SSCommand3);
    EXPECT_EQ(qAlpha(w.Picture2.picture().image.pixel(30, 30)), 0) << "the classic icon's black";
    saveDialog(3);
    saveAs(u"black"_s);
    const std::vector<IconImage> images = iconImages(written(u"black.ico"_s));
    ASSERT_EQ(images.size(), 7u);
    EXPECT_EQ(images[2].image.pixel(30, 30), qRgb(0, 0, 0));
    EXPECT_EQ(images[2].image.pixel(2, 2), qRgb(255, 0, 0));
}

} // namespace
} // namespace programs_test
