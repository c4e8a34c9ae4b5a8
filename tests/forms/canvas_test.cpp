// The kept-drawing engine: scale, draw modes, figures, pixels and text, checked on the image's pixels.

#include "platform/forms/canvas.h"

#include "tests/harness/scripted_desktop.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace platform::forms;

namespace {

constexpr Color White = rgb(255, 255, 255);
constexpr Color Red = rgb(255, 0, 0);
constexpr Color Black = rgb(0, 0, 0);

class CanvasTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { harness::ensureQtApplication(); }

    // A canvas in pixels, cleared to a colour.
    static Canvas pixelCanvas(int w, int h, Color back = White) {
        Canvas c(QSize(w, h));
        c.setScaleMode(ScaleMode::Pixels);
        c.setBackColor(back);
        // Setting the back colour leaves the picture as it is; cls is what fills it.
        c.cls();
        return c;
    }
    // Reads the image itself and not point(), so x and y are pixels whatever the scale mode, and
    // the drawing is checked apart from the canvas's own way of reading it.
    static Color at(const Canvas& c, int x, int y) { return fromQColor(QColor(c.image().pixel(x, y))); }
    static int count(const Canvas& c, Color colour) {
        int n = 0;
        for (int y = 0; y < c.pixelHeight(); ++y)
            for (int x = 0; x < c.pixelWidth(); ++x)
                n += at(c, x, y) == colour;
        return n;
    }
};

TEST_F(CanvasTest, TwipsAreFifteenToThePixel) {
    // At 15 twips to the pixel, 20 by 10 pixels measure 300 by 150.
    Canvas c(QSize(20, 10));
    ASSERT_EQ(c.scaleMode(), ScaleMode::Twips);
    EXPECT_EQ(c.scaleWidth(), 300);
    EXPECT_EQ(c.scaleHeight(), 150);
    c.pset(3 * 15, 4 * 15, Red);
    EXPECT_EQ(at(c, 3, 4), Red);
    EXPECT_EQ(c.point(45, 60), Red);
    // 60 / 15 is 4, so this is pixel (4, 4), the right-hand neighbour of the red one.
    EXPECT_EQ(c.point(60, 60), White);

    c.setScaleMode(ScaleMode::Pixels);
    EXPECT_EQ(c.scaleWidth(), 20);
    // A change of scale mode changes the unit and not the picture: the red pixel is now asked for
    // as (3, 4).
    EXPECT_EQ(c.point(3, 4), Red);
}

TEST_F(CanvasTest, DrawModesCombinePenAndPixelTheClassicWay) {
    struct Case {
        DrawMode mode;
        Color pen, pixel, expected;
    };
    // Copy takes the pen as it is. Invert ignores the pen and takes each part from 255, so 10, 20,
    // 30 becomes 245, 235, 225. NotXor inverts pen xor pixel: 0x0F xor 0x33 is 0x3C, which
    // inverted is 0xC3; in the same way 0xF0 gives 0x3C and 0x55 gives 0x99.
    const Case cases[] = {
        {DrawMode::Copy, Red, White, Red},
        {DrawMode::Copy, rgb(1, 2, 3), Black, rgb(1, 2, 3)},
        {DrawMode::Invert, Red, rgb(10, 20, 30), rgb(245, 235, 225)},
        {DrawMode::Invert, White, Black, White},
        {DrawMode::NotXor, Red, White, Red},                         // the bar over the back colour
        {DrawMode::NotXor, Red, Red, White},                         // the bar over the red letters
        {DrawMode::NotXor, White, rgb(10, 20, 30), rgb(10, 20, 30)}, // white leaves every pixel
        {DrawMode::NotXor, rgb(0x0F, 0xF0, 0x55), rgb(0x33, 0x33, 0x33), rgb(0xC3, 0x3C, 0x99)},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "mode " << int(k.mode) << " pen " << k.pen << " pixel " << k.pixel);
        // Line here only marks the second way of drawing, a single pset, so that each mode is
        // tried on a filled area and on one pixel.
        for (LineKind kind : {LineKind::FilledBox, LineKind::Line}) {
            Canvas c = pixelCanvas(4, 4, k.pixel);
            c.setDrawMode(k.mode);
            if (kind == LineKind::FilledBox)
                c.line(1, 1, 3, 3, k.pen, LineKind::FilledBox);
            else
                c.pset(1, 1, k.pen);
            EXPECT_EQ(at(c, 1, 1), k.expected);
            EXPECT_EQ(at(c, 0, 0), k.pixel) << "outside the figure";
        }
    }
}

TEST_F(CanvasTest, FilledBoxCoversUpToButNotIncludingTheSecondCorner) {
    Canvas c = pixelCanvas(10, 6);
    // Columns 2 to 4 and rows 1 to 3 turn red, nine pixels in all; column 5 and row 4 stay white.
    c.line(2, 1, 5, 4, Red, LineKind::FilledBox);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 10; ++x)
            EXPECT_EQ(at(c, x, y) == Red, x >= 2 && x < 5 && y >= 1 && y < 4) << x << "," << y;

    // Corners given the other way round, and a box as big as the canvas covers it exactly.
    Canvas d = pixelCanvas(10, 6);
    // The area is the same whichever corner comes first, 10 by 6 or 60 pixels, but the print
    // position goes to the corner given second, here (0, 0).
    d.line(10, 6, 0, 0, Red, LineKind::FilledBox);
    EXPECT_EQ(count(d, Red), 60);
    EXPECT_EQ(d.currentX, 0);
    EXPECT_EQ(d.currentY, 0);

    // A box of no width draws nothing.
    Canvas e = pixelCanvas(10, 6);
    e.line(3, 0, 3, 6, Red, LineKind::FilledBox);
    EXPECT_EQ(count(e, Red), 0);
}

TEST_F(CanvasTest, BoxOutlineRunsThroughBothCorners) {
    Canvas c = pixelCanvas(12, 10);
    // Unlike the filled box, the outline includes the second corner: column 8 and row 7 are drawn.
    c.line(2, 3, 8, 7, Red, LineKind::Box);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 12; ++x) {
            const bool onEdge =
                (x >= 2 && x <= 8 && (y == 3 || y == 7)) || (y >= 3 && y <= 7 && (x == 2 || x == 8));
            EXPECT_EQ(at(c, x, y) == Red, onEdge) << x << "," << y;
        }
}

TEST_F(CanvasTest, LineDrawsBothEndsAndMovesThePrintPosition) {
    Canvas c = pixelCanvas(10, 10);
    c.line(1, 2, 7, 2, Red);
    for (int x = 0; x < 10; ++x)
        EXPECT_EQ(at(c, x, 2) == Red, x >= 1 && x <= 7) << x;
    // Columns 1 to 7 are seven pixels, so this count shows that no other row was touched.
    EXPECT_EQ(count(c, Red), 7);
    EXPECT_EQ(c.currentX, 7);
    EXPECT_EQ(c.currentY, 2);

    Canvas d = pixelCanvas(10, 10);
    d.line(0, 0, 9, 9, Red);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(at(d, i, i), Red) << i;
    EXPECT_EQ(count(d, Red), 10);
}

TEST_F(CanvasTest, DashDotDotLineLeavesRepeatingGaps) {
    Canvas c = pixelCanvas(80, 3);
    c.setDrawStyle(DrawStyle::DashDotDot);
    c.line(0, 1, 79, 1, Red);
    QString row;
    for (int x = 0; x < 80; ++x)
        row += at(c, x, 1) == Red ? QLatin1Char('#') : QLatin1Char('.');
    EXPECT_GT(row.count(QLatin1Char('#')), 20) << row.toStdString();
    EXPECT_GT(row.count(QLatin1Char('.')), 20) << row.toStdString();
    // One dash and two dots: the runs of drawn pixels come long, short, short.
    EXPECT_NE(row.indexOf(u"#."_s), -1);
    // Splitting at the gaps leaves the drawn runs in order: dash, dot, dot, dash, dot, dot. Equal
    // runs[0] and runs[3] show that the pattern starts again. The runs are compared with each
    // other, so the test does not fix their lengths in pixels.
    const QStringList runs = row.split(QLatin1Char('.'), Qt::SkipEmptyParts);
    ASSERT_GE(runs.size(), 6) << row.toStdString();
    EXPECT_GT(runs[0].size(), runs[1].size()) << row.toStdString();
    EXPECT_EQ(runs[1].size(), runs[2].size()) << row.toStdString();
    EXPECT_EQ(runs[0].size(), runs[3].size()) << row.toStdString();
}

TEST_F(CanvasTest, InvertingAFigureTwiceRestoresThePicture) {
    // A picture with every pixel different, so that any pixel inverted once or three times shows.
    QImage picture(30, 20, QImage::Format_RGB32);
    // x * 8 goes up to 232 and y * 12 up to 228, so neither leaves its byte, and red and green
    // together differ for each pixel.
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 30; ++x)
            picture.setPixel(x, y, qRgb(x * 8, y * 12, (x * y) & 0xFF));
    for (DrawStyle style : {DrawStyle::Solid, DrawStyle::DashDotDot})
        for (LineKind kind : {LineKind::Box, LineKind::Line}) {
            Canvas c = pixelCanvas(30, 20);
            c.setImage(picture);
            c.setDrawMode(DrawMode::Invert);
            c.setDrawStyle(style);
            c.line(3, 2, 25, 17, Black, kind);
            EXPECT_NE(c.image(), picture);
            // The ~ clears the alpha byte too, so it is set again for the comparison. Pixel (3, 2)
            // is 24, 24, 6 and must become 231, 231, 249. If the two sides of the box that meet
            // here both inverted it, it would be back at its old value.
            EXPECT_EQ(c.image().pixel(3, 2), 0xFF000000 | ~picture.pixel(3, 2)) << "corner inverted once";
            c.line(3, 2, 25, 17, Black, kind);
            EXPECT_EQ(c.image(), picture) << "style " << int(style) << " kind " << int(kind);
        }
}

TEST_F(CanvasTest, PixelsOutsideTheCanvas) {
    Canvas c = pixelCanvas(5, 5);
    EXPECT_EQ(c.point(-1, 0), OutsideColor);
    EXPECT_EQ(c.point(5, 0), OutsideColor);
    EXPECT_EQ(c.point(0, 5), OutsideColor);
    c.pset(7, 7, Red);
    c.line(-10, -10, 20, 20, Red, LineKind::Box); // wholly outside but around
    c.line(-5, 2, 50, 2, Red);                    // clipped
    // The five are columns 0 to 4 of row 2, what is left of the line from -5 to 50. The point at
    // (7, 7) and the box around the canvas add none.
    EXPECT_EQ(count(c, Red), 5);
    EXPECT_EQ(at(c, 0, 2), Red);
    EXPECT_EQ(at(c, 4, 2), Red);
}

TEST_F(CanvasTest, PrintPutsPlainForeColourTextInsideItsMeasuredBox) {
    Canvas c = pixelCanvas(120, 40);
    c.setForeColor(Red);
    c.currentX = 10;
    c.currentY = 5;
    const double w = c.textWidth(u"99%"_s);
    const double h = c.textHeight(u"99%"_s);
    ASSERT_GT(w, 5);
    ASSERT_GT(h, 5);
    c.print(u"99%"_s);
    // Printing ends the line: the position goes back to 0, not to the 10 where the text began, and
    // down by one text height.
    EXPECT_EQ(c.currentX, 0);
    EXPECT_EQ(c.currentY, 5 + h);

    int red = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 120; ++x) {
            const Color p = at(c, x, y);
            // Smoothed letters would have shades between red and white, and counting exact red
            // pixels would then miss parts of them.
            ASSERT_TRUE(p == Red || p == White) << "smoothed pixel at " << x << "," << y;
            if (p == Red) {
                ++red;
                EXPECT_TRUE(x >= 10 && x < 10 + w && y >= 5 && y < 5 + h) << x << "," << y;
            }
        }
    EXPECT_GT(red, 10);

    // Text ignores the pen mode: printed twice in invert it stays.
    c.setDrawMode(DrawMode::Invert);
    c.currentX = 10;
    c.currentY = 5;
    c.print(u"99%"_s);
    // Had the invert mode applied, the red letters would have changed colour and the count would
    // have dropped.
    EXPECT_EQ(count(c, Red), red);
}

TEST_F(CanvasTest, TextMeasuresFollowTheScale) {
    Canvas pixels = pixelCanvas(10, 10);
    Canvas twips(QSize(10, 10));
    const QString text = u"Wide text"_s;
    // The twips canvas keeps its default scale, so the same text measures 15 times the pixel
    // figure in both directions.
    EXPECT_EQ(twips.textWidth(text), 15 * pixels.textWidth(text));
    EXPECT_EQ(twips.textHeight(text), 15 * pixels.textHeight(text));
    // The \r\n counts as one line break, which makes two lines and not three.
    EXPECT_EQ(pixels.textHeight(u"a\r\nb"_s), 2 * pixels.textHeight(u"a"_s));
    EXPECT_GT(pixels.textWidth(u"WWWW"_s), pixels.textWidth(u"W"_s));
    EXPECT_EQ(pixels.textWidth(QString()), 0);
}

TEST_F(CanvasTest, ClsFillsWithTheBackColourAndResetsThePrintPosition) {
    Canvas c = pixelCanvas(6, 4);
    c.line(0, 0, 6, 4, Red, LineKind::FilledBox);
    c.currentX = 3;
    c.currentY = 2;
    c.setBackColor(rgb(0, 0, 255));
    EXPECT_EQ(count(c, Red), 24) << "setting the back colour alone does not clear";
    c.cls();
    EXPECT_EQ(count(c, rgb(0, 0, 255)), 24);
    EXPECT_EQ(c.currentX, 0);
    EXPECT_EQ(c.currentY, 0);
}

TEST_F(CanvasTest, ResizeKeepsTheOverlapAndFillsNewAreaWithTheBackColour) {
    Canvas c = pixelCanvas(4, 4);
    c.pset(1, 1, Red);
    c.pset(3, 3, Red);
    c.setBackColor(rgb(0, 255, 0));
    // The canvas gets wider and lower at once: columns 4 and 5 are new, rows 2 and 3 go. Pixel (0,
    // 0) stays white although the back colour is now green, (5, 0) is new and so green, and the
    // red pixel at (3, 3) is cut off.
    c.resize(QSize(6, 2));
    EXPECT_EQ(c.pixelWidth(), 6);
    EXPECT_EQ(c.pixelHeight(), 2);
    EXPECT_EQ(at(c, 1, 1), Red);
    EXPECT_EQ(at(c, 0, 0), White);
    EXPECT_EQ(at(c, 5, 0), rgb(0, 255, 0));
    EXPECT_EQ(count(c, Red), 1);
}

} // namespace
