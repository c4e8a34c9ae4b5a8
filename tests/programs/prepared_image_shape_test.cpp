// The prepared image keeps a picture's shape: a picture with transparency gives a 32-bit bitmap with its
// alpha, which the suite's reader reads back; an opaque one gives the 24-bit bitmap it always gave.

#include "installer/image_preparation_window.h"
#include "installer/image_sizing_window.h"
#include "platform/pictures/loader.h"
#include "tests/programs/program_fixture.h"
#include "tests/programs/todays_pictures.h"

#include <QtEndian>

namespace programs_test {
namespace {

using installer::Form4;

// Drives the installer's windows with a scripted user and checks the .VTI bitmaps they leave in
// C:\VASTO. Each test starts a fresh installer, writes a source picture into the temporary data
// folder, and then lets a form load, size and process it. The results are judged in three ways: by
// raw header fields, by reading the file back through the picture loader, and by comparison with a
// bitmap built byte by byte. The slot settings and counters must be in place before the form is
// asked for, since its picture comes from them.
class PreparedImageShape : public InstallerTest {
protected:
    void SetUp() override { start(); }

    // Slot 1 of a normal installation, on this picture, sized by the thumbs and processed.
    Form4& prepare(const QString& picture, int width, int height, const QString& name) {
        setSlot("Image1", picture);
        app->slotCount = 1;
        app->currentSlot = 1;
        Form4& f = app->form4();
        user.dragThumb(f.HScroll1, {width});
        user.dragThumb(f.VScroll1, {height});
        // The typed name becomes the file's stem, so "logo" is read back as C:\VASTO\LOGO.VTI.
        user.type(f.Text1, name + "\r");
        user.type(f.Text2, "A title\r");
        user.click(f.Command2);
        return f;
    }
    QByteArray bytes(const QString& windowsPath) const { return data.files().readAll(windowsPath); }
};

quint32 le32(const QByteArray& b, int at) {
    // The offset is added after the cast to uchar, so it counts bytes. Nothing checks the length:
    // at + 4 must lie within the array.
    return qFromLittleEndian<quint32>(reinterpret_cast<const uchar*>(b.constData()) + at);
}

TEST_F(PreparedImageShape, APictureWithTransparencyGivesAThirtyTwoBitBitmapReadBackWithItsAlpha) {
    makeFile("C:\\PICS\\LOGO.BMP", alphaBitmap(shapedImage(80, 80)));
    Form4& f = prepare("C:\\PICS\\LOGO.BMP", 160, 120, "logo");
    // The message is evaluated only when the assertion fails, so boxes()[0] is read only when a
    // box exists.
    ASSERT_TRUE(desktop.boxes().empty()) << desktop.boxes()[0].text.toStdString();
    EXPECT_EQ(f.Command2.caption(), "FINISHED");

    const QByteArray vti = bytes("C:\\VASTO\\LOGO.VTI");
    ASSERT_TRUE(vti.startsWith("BM"));
    // The file header takes 14 bytes, so the info header's own size stands at 14, the bit count at
    // 28, the compression at 30 and the alpha mask at 66.
    EXPECT_EQ(le32(vti, 14), 124u) << "a version 5 header";
    EXPECT_EQ(qFromLittleEndian<quint16>(reinterpret_cast<const uchar*>(vti.constData()) + 28), 32);
    EXPECT_EQ(le32(vti, 30), 3u) << "bit fields";
    EXPECT_EQ(le32(vti, 14 + 52), 0xFF000000u) << "an alpha mask";

    const platform::pictures::Picture read =
        platform::pictures::loadPicture(data.hostPath("C:\\VASTO\\LOGO.VTI"));
    ASSERT_EQ(read.image.size(), QSize(160, 120));
    // The source is stretched 2 times across and 1.5 times down, so (80, 60) falls on its middle
    // (40, 40) and row 112 near its row 75.
    EXPECT_EQ(read.image.pixel(80, 60), qRgb(255, 0, 0)) << "the opaque middle";
    EXPECT_EQ(qAlpha(read.image.pixel(80, 112)), 0) << "the clear ground";
    EXPECT_EQ(qAlpha(read.image.pixel(5, 110)), 0);
    EXPECT_NEAR(qAlpha(read.image.pixel(80, 4)), 100, 2) << "the soft band keeps its alpha";
    EXPECT_EQ(qBlue(read.image.pixel(80, 4)), 255) << "and its own colour, not laid on white";
    EXPECT_EQ(slot("VH1"), "120");
    EXPECT_EQ(slot("HH1"), "160");
}

TEST_F(PreparedImageShape, ThePreviewShowsThroughTheClearParts) {
    makeFile("C:\\PICS\\LOGO.BMP", alphaBitmap(shapedImage(80, 80)));
    setSlot("Image1", "C:\\PICS\\LOGO.BMP");
    app->slotCount = 1;
    app->currentSlot = 1;
    Form4& f = app->form4();
    // Nothing is shown or clicked first: getting the form is enough for the slot's picture to be
    // in it.
    const QImage shown = f.Image1.shownImage();
    EXPECT_EQ(shown.pixel(shown.width() / 2, shown.height() / 2), qRgb(255, 0, 0));
    EXPECT_EQ(qAlpha(shown.pixel(shown.width() / 2, shown.height() - 5)), 0);
}

// The bitmap of an opaque picture, by hand: 24 bits, the 40-byte header at 96 dpi, bottom-up rows of blue,
// green and red padded to four bytes.
QByteArray plainBitmap(int width, int height, QRgb colour) {
    auto le = [](QByteArray& b, quint32 v, int n) {
        for (int i = 0; i < n; ++i)
            b.append(char((v >> (8 * i)) & 0xFF));
    };
    // Integer division rounds up to a multiple of four: width 7 needs 21 bytes, (21 + 3) / 4 * 4 =
    // 24, so each row ends in 3 zero bytes.
    const int stride = (width * 3 + 3) / 4 * 4;
    QByteArray b("BM");
    // For 7 x 5 pixels this is 54 + 24 * 5 = 174 bytes.
    le(b, quint32(54 + stride * height), 4);
    le(b, 0, 4);
    le(b, 54, 4);
    le(b, 40, 4);
    le(b, quint32(width), 4);
    le(b, quint32(height), 4);
    le(b, 1, 2);
    le(b, 24, 2);
    le(b, 0, 4);
    le(b, quint32(stride * height), 4);
    // 96 dots per inch is about 3780 pixels per metre, the unit of this field.
    le(b, 3780, 4);
    le(b, 3780, 4);
    le(b, 0, 4);
    le(b, 0, 4);
    // All rows are alike, so their order does not show here; a picture with differing rows would
    // have to be written from its bottom row up.
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            b.append(char(qBlue(colour)));
            b.append(char(qGreen(colour)));
            b.append(char(qRed(colour)));
        }
        b.append(stride - width * 3, '\0');
    }
    return b;
}

TEST_F(PreparedImageShape, AnOpaquePictureGivesTheSameTwentyFourBitBitmapAsEver) {
    QImage fullAlpha(30, 20, QImage::Format_ARGB32); // an alpha channel, every pixel opaque
    // qRgb sets alpha to 255, so this source has an alpha channel but no transparency, and must
    // still come out as 24 bits.
    fullAlpha.fill(qRgb(10, 200, 30));
    QImage plain(30, 20, QImage::Format_RGB32);
    plain.fill(qRgb(10, 200, 30));
    makeBitmap("C:\\PICS\\PLAIN.BMP", plain);
    makeFile("C:\\PICS\\OPAQUE.BMP", alphaBitmap(fullAlpha));
    for (const QString name : {"PLAIN", "OPAQUE"}) {
        SCOPED_TRACE(name.toStdString());
        prepare("C:\\PICS\\" + name + ".BMP", 7, 5, name);
        ASSERT_TRUE(desktop.boxes().empty());
        // Equality covers the header, padding and length as well as the colours.
        EXPECT_EQ(bytes("C:\\VASTO\\" + name + ".VTI"), plainBitmap(7, 5, qRgb(10, 200, 30)));
        user.click(app->form4().Command4);
    }
}

// The free-standing preparation makes its images the same way.
TEST_F(PreparedImageShape, ThePreparationWindowKeepsTheShapeToo) {
    makeFile("C:\\PICS\\LOGO.BMP", alphaBitmap(shapedImage(40, 40)));
    // The choice is queued for the next opening of the browser, so it has to come before the steps
    // that open it.
    browserChooses("C:\\PICS\\LOGO.BMP");
    installer::Form7& f = app->form7();
    desktop.show(f);
    user.type(f.Text1, "shape\r");
    user.click(f.Command2);
    ASSERT_TRUE(desktop.boxes().empty());
    const platform::pictures::Picture read =
        platform::pictures::loadPicture(data.hostPath("C:\\VASTO\\SHAPE.VTI"));
    // No size is set in this test, so the result has the window's own; 40 pixels become 173, which
    // puts row 168 near source row 39.
    ASSERT_EQ(read.image.size(), QSize(173, 173));
    EXPECT_EQ(qAlpha(read.image.pixel(86, 168)), 0);
    EXPECT_EQ(read.image.pixel(86, 86), qRgb(255, 0, 0));
}

} // namespace
} // namespace programs_test
