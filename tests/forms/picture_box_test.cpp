// Picture boxes and image controls: kept drawing and the layer a repaint discards, the picture and
// the kept image, sizing, the back colour, block copies with their stretch modes, mouse coordinates.

#include "platform/forms/controls.h"
#include "platform/forms/desktop.h"
#include "platform/forms/form.h"
#include "platform/forms/image_control.h"
#include "platform/forms/picture_box.h"

#include "tests/harness/scripted_desktop.h"

#include <QApplication>
#include <QFrame>
#include <QMouseEvent>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace platform::forms;
using platform::pictures::Picture;

namespace {

// Draws on picture boxes and image controls and reads the pixels back. A box has a kept image and
// a layer on top of it: with auto redraw on, drawing goes into the kept image, and with it off
// onto the layer, which a repaint throws away. So image() shows what is kept, while shownImage()
// and point() show what is seen. The box helper makes borderless white boxes measured in pixels,
// and the count and at helpers turn the results into numbers. The mouse tests send Qt events to
// the widgets and check the coordinates the handlers receive.
constexpr Color White = rgb(255, 255, 255);
constexpr Color Red = rgb(255, 0, 0);
constexpr Color Blue = rgb(0, 0, 255);

QImage solid(int w, int h, QRgb colour) {
    QImage img(w, h, QImage::Format_ARGB32);
    img.fill(colour);
    return img;
}

// Vertical stripes, one pixel each, black and white.
QImage stripes(int w, int h) {
    // The format has no transparency, so a box's image can be compared with the stripes directly.
    // Even columns are black and odd ones white.
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, x % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
    return img;
}

class PictureBoxTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { harness::ensureQtApplication(); }

    // Declared before the form, which is built from it and must be destroyed first. The boxes are
    // locals of the tests, so they go before both.
    harness::ScriptedDesktop desktop;
    Form form{desktop};

    // A borderless box in pixels, so that the inside is the size given.
    std::unique_ptr<PictureBox> box(int w, int h, bool keep, const QString& name = u"Picture1"_s) {
        // The border is taken off before the size matters, so box(20, 10, ...) is 300 by 150 twips
        // outside and 20 by 10 pixels inside. The caller owns the box, though the form is its
        // parent.
        auto b = std::make_unique<PictureBox>(&form, name);
        b->setBorderStyle(0);
        b->setScaleMode(ScaleMode::Pixels);
        b->setBounds(0, 0, w * TwipsPerPixel, h * TwipsPerPixel); // the form measures in twips
        b->setAutoRedraw(keep);
        b->setBackColor(White);
        return b;
    }
    // Transparency is dropped here, so a see-through pixel compares by its colour alone. Tests
    // that care about it read qAlpha themselves.
    static Color at(const QImage& img, int x, int y) { return fromQColor(QColor(img.pixel(x, y))); }
    static int count(const QImage& img, Color c) {
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                n += at(img, x, y) == c;
        return n;
    }
};

TEST_F(PictureBoxTest, KeptDrawingSurvivesARepaint) {
    auto b = box(20, 10, true);
    ASSERT_EQ(b->image().size(), QSize(20, 10));
    b->line(0, 0, 5, 5, Red, LineKind::FilledBox);
    b->refresh();
    // The box from (0, 0) to (5, 5) leaves out its far edges: it fills columns and rows 0 to 4, 5
    // x 5 = 25 pixels, and (4, 4) is the last of them.
    EXPECT_EQ(count(b->image(), Red), 25);
    EXPECT_EQ(count(b->shownImage(), Red), 25);
    EXPECT_EQ(b->point(4, 4), Red);
}

TEST_F(PictureBoxTest, DrawingWithoutKeepingGoesWithTheNextRepaintOfThePicture) {
    auto b = box(20, 10, false);
    b->setPicture(solid(10, 10, qRgb(0, 0, 255)));
    // Taken before anything is drawn: the blue picture on white, the state each repaint must bring
    // back.
    const QImage before = b->image();

    struct Repaint {
        const char* name;
        std::function<void(PictureBox&)> run;
    };
    const Repaint repaints[] = {
        {"refresh", [](PictureBox& p) { p.refresh(); }},
        {"cls", [](PictureBox& p) { p.cls(); }},
        {"the picture again", [](PictureBox& p) { p.setPicture(p.picture()); }},
    };
    for (const Repaint& r : repaints) {
        SCOPED_TRACE(r.name);
        // Inverting ignores the red pen and turns the pixel underneath into its opposite. The
        // point (2, 2) lies on the blue picture, so 0, 0, 255 becomes 255, 255, 0.
        b->setDrawMode(DrawMode::Invert);
        b->line(2, 2, 15, 8, Red, LineKind::Box);
        EXPECT_NE(b->shownImage(), before) << "the figure shows";
        EXPECT_EQ(b->point(2, 2), rgb(255, 255, 0)) << "what shows is read";
        EXPECT_EQ(b->image(), before) << "the kept image holds no run-time drawing";
        r.run(*b);
        EXPECT_EQ(b->shownImage(), before);
    }
}

TEST_F(PictureBoxTest, KeepingSwitchedOnKeepsWhatShows) {
    auto b = box(8, 8, false);
    b->pset(1, 1, Red);
    // Switching keeping on moves what stands on the layer into the kept image, so the pixel
    // outlives the refresh. After switching it off again, only the new pixel at (2, 2) is lost.
    b->setAutoRedraw(true);
    b->refresh();
    EXPECT_EQ(b->point(1, 1), Red);
    b->setAutoRedraw(false);
    b->pset(2, 2, Red);
    b->refresh();
    EXPECT_EQ(b->point(1, 1), Red);
    EXPECT_EQ(b->point(2, 2), White);
}

TEST_F(PictureBoxTest, BackColourClearsTheDrawingButKeepsThePicture) {
    // A window may set the colour through any control of its form, as a plain Control.
    const struct {
        const char* how;
        bool keep;
        bool asControl;
    } cases[] = {
        {"kept, on the box", true, false},
        {"kept, through a Control", true, true},
        {"not kept, through a Control", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        auto b = box(10, 10, c.keep);
        b->setPicture(solid(4, 4, qRgb(0, 0, 255)));
        // The red square covers 5 to 9 both ways, clear of the 4 x 4 picture, so the count of blue
        // pixels is not touched by it.
        b->line(5, 5, 10, 10, Red, LineKind::FilledBox);
        // The drawing position is moved away from the origin, so the zeros checked below prove
        // that the new colour reset it.
        b->setCurrentX(3);
        b->setCurrentY(7);
        // The call through the base class must have the same effect as the one on the box: clear
        // the drawing and not merely store the colour.
        if (c.asControl)
            static_cast<Control&>(*b).setBackColor(rgb(0, 255, 0));
        else
            b->setBackColor(rgb(0, 255, 0));
        EXPECT_EQ(b->backColor(), rgb(0, 255, 0));
        // Both images are checked, so the old drawing may survive neither in the kept image nor on
        // the layer. The picture keeps 4 x 4 = 16 pixels and the new colour takes the other 84.
        for (const QImage& img : {b->image(), b->shownImage()}) {
            EXPECT_EQ(count(img, Red), 0);
            EXPECT_EQ(count(img, Blue), 16);
            EXPECT_EQ(count(img, rgb(0, 255, 0)), 100 - 16);
        }
        EXPECT_EQ(b->currentX(), 0);
        EXPECT_EQ(b->currentY(), 0);
    }
}

TEST_F(PictureBoxTest, ThePictureSitsTopLeftAndTransparentPixelsShowTheBackColour) {
    auto b = box(6, 4, true);
    QImage icon = solid(4, 4, qRgb(255, 0, 0));
    // One see-through corner in a red icon. In the 6 x 4 box, (0, 0) shows the back colour through
    // the icon, (1, 0) the icon, and (4, 0) lies beside it.
    icon.setPixel(0, 0, qRgba(0, 0, 0, 0));
    b->setPicture(Picture{icon, Picture::Kind::Icon});
    EXPECT_EQ(b->picture().kind, Picture::Kind::Icon);
    EXPECT_EQ(b->image().size(), QSize(6, 4)) << "without auto size the box keeps its size";
    EXPECT_EQ(b->point(0, 0), White);
    EXPECT_EQ(b->point(1, 0), Red);
    EXPECT_EQ(b->point(4, 0), White);
    b->clearPicture();
    EXPECT_TRUE(b->picture().isNull());
    // With the picture gone the whole box is back colour, 6 x 4 = 24 pixels.
    EXPECT_EQ(count(b->image(), White), 24);
}

TEST_F(PictureBoxTest, AutoSizeTakesThePictureSizeInsideTheBorder) {
    for (int border : {0, 1}) {
        SCOPED_TRACE(border);
        auto b = box(100, 100, true);
        b->setBorderStyle(border);
        b->setAutoSize(true);
        b->setPicture(stripes(40, 30));
        EXPECT_EQ(b->image().size(), QSize(40, 30));
        EXPECT_EQ(b->image(), stripes(40, 30).convertToFormat(QImage::Format_RGB32));
        // The picture sets the inside, so the outer width exceeds 40 pixels only where a border is
        // added around it.
        EXPECT_EQ(b->width() > 40 * TwipsPerPixel, border == 1);
        EXPECT_EQ(b->insideWidth(), 40);
        // Narrower but taller than the first picture, so the box must shrink as well as grow.
        b->setPicture(stripes(12, 50));
        EXPECT_EQ(b->image().size(), QSize(12, 50));
    }
}

// The inside follows the box's size at once, before anything reads or draws the image.
TEST_F(PictureBoxTest, TheInsideFollowsANewSizeAtOnce) {
    for (bool keep : {true, false}) {
        SCOPED_TRACE(keep);
        auto b = box(20, 10, keep);
        // Nothing reads the image between the new size and the checks, so a size brought up to
        // date only on drawing would be caught.
        b->setBounds(0, 0, 50 * TwipsPerPixel, 30 * TwipsPerPixel);
        EXPECT_EQ(b->insideWidth(), 50);
        EXPECT_EQ(b->insideHeight(), 30);
        b->setBorderStyle(1);
        b->setWidth(40 * TwipsPerPixel);
        b->setScaleMode(ScaleMode::Twips);
        EXPECT_EQ(b->insideWidth(), b->scaleWidth());
        EXPECT_EQ(b->insideHeight(), b->scaleHeight());
        // The border takes two pixels on each side: 40 - 4 = 36 pixels, or 540 twips, across, and
        // 30 - 4 = 26 pixels down.
        EXPECT_EQ(b->insideWidth(), (40 - 4) * TwipsPerPixel) << "within the border";
        EXPECT_EQ(b->image().size(), QSize(36, 26)) << "and the image agrees";
    }
}

TEST_F(PictureBoxTest, ResizingKeepsTheKeptDrawing) {
    auto b = box(10, 10, true);
    b->pset(3, 3, Red);
    // Wider but lower, from 10 x 10 to 20 x 5: the pixel at (3, 3) still fits and stays, and the
    // strip gained on the right takes the back colour.
    b->setBounds(0, 0, 20 * TwipsPerPixel, 5 * TwipsPerPixel);
    const QImage img = b->image();
    EXPECT_EQ(img.size(), QSize(20, 5));
    EXPECT_EQ(at(img, 3, 3), Red);
    EXPECT_EQ(at(img, 15, 2), White);
}

TEST_F(PictureBoxTest, DrawingIsInTheBoxScale) {
    auto b = box(20, 20, true);
    b->setScaleMode(ScaleMode::Twips);
    EXPECT_EQ(b->insideWidth(), 300);
    // 150 twips are 10 pixels and 75 are 5, so 50 pixels are filled.
    b->line(0, 0, 150, 75, Red, LineKind::FilledBox);
    EXPECT_EQ(count(b->image(), Red), 10 * 5);
    // 149 / 15 and 74 / 15 fall in pixel (9, 4), the last one filled, while 150 / 15 is column 10,
    // the first outside.
    EXPECT_EQ(b->point(149, 74), Red);
    EXPECT_EQ(b->point(150, 0), White);
    const double twips = b->textWidth(u"Ab"_s);
    b->setScaleMode(ScaleMode::Pixels);
    EXPECT_EQ(twips, 15 * b->textWidth(u"Ab"_s));
}

TEST_F(PictureBoxTest, PrintUsesTheForeColour) {
    auto b = box(60, 20, true);
    b->setForeColor(Blue);
    b->print(u"Hi"_s);
    EXPECT_GT(count(b->image(), Blue), 5);
    // Each pixel is either pure blue or pure white, so the letters are drawn without smoothed
    // edges.
    EXPECT_EQ(count(b->image(), Blue) + count(b->image(), White), 60 * 20);
    // Printing moves the drawing position down by one line of text.
    EXPECT_EQ(b->currentY(), b->textHeight(u"Hi"_s));
}

TEST_F(PictureBoxTest, PlainBlockCopyTakesWhatTheSourceShows) {
    auto source = box(10, 10, false, u"Picture2"_s);
    source->setPicture(stripes(10, 10));
    source->pset(5, 5, Red); // on the layer: what shows is what is copied
    auto target = box(10, 10, true, u"Picture3"_s);
    // The 5 x 5 block moves from (4, 4) to (1, 1), so each target pixel comes from three further
    // right and down, and the red one at (5, 5) lands on (2, 2).
    target->bitBlt(1, 1, 5, 5, *source, 4, 4);
    const QImage img = target->image();
    EXPECT_EQ(at(img, 2, 2), Red);
    EXPECT_EQ(at(img, 1, 1), rgb(0, 0, 0)); // source (4, 4): an even column, black
    EXPECT_EQ(at(img, 2, 1), White);
    // The block takes source columns 4 to 8, of which 4, 6 and 8 are black: 3 x 5 rows = 15. The
    // red pixel sits in odd column 5, so it hides a white one.
    EXPECT_EQ(count(img, rgb(0, 0, 0)), 15);
    EXPECT_EQ(at(img, 0, 0), White) << "outside the destination";
    EXPECT_EQ(at(img, 6, 6), White) << "outside the destination";
}

TEST_F(PictureBoxTest, StretchedCopyHonoursTheStretchMode) {
    auto source = box(40, 10, true, u"Picture1"_s);
    source->setPicture(stripes(40, 10));
    for (StretchMode mode : {StretchMode::ColorOnColor, StretchMode::Halftone}) {
        auto target = box(20, 10, true, u"Picture2"_s);
        target->setStretchMode(mode);
        // Forty columns go into ten, so each target pixel stands for four stripes, two black and
        // two white. Averaging gives a middle grey, and picking one pixel gives black or white.
        target->stretchBlt(0, 0, 10, 5, *source, 0, 0, 40, 10);
        const QImage img = target->image();
        int grey = 0, pure = 0;
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 10; ++x) {
                // The stripes have no colour of their own, so red alone tells grey from pure. All
                // 10 x 5 = 50 pixels must fall on one side.
                const QRgb p = img.pixel(x, y);
                (qRed(p) > 40 && qRed(p) < 215 ? grey : pure)++;
            }
        if (mode == StretchMode::Halftone) {
            EXPECT_EQ(grey, 50) << "area averaging mixes the stripes";
        } else {
            EXPECT_EQ(pure, 50) << "nearest pixel keeps the colours";
        }
        EXPECT_EQ(at(img, 15, 7), White) << "outside the destination";
    }
}

TEST_F(PictureBoxTest, PaintPictureAtItsOwnSizeOrStretched) {
    auto b = box(20, 20, true);
    b->setScaleMode(ScaleMode::Twips);
    const Picture red{solid(4, 2, qRgb(255, 0, 0)), Picture::Kind::Bitmap};
    // The place is in twips, so 15, 30 is pixel (1, 2). With no size given the picture keeps its
    // own, 4 x 2 = 8 pixels.
    b->paintPicture(red, 15, 30);
    EXPECT_EQ(count(b->image(), Red), 8);
    EXPECT_EQ(b->point(15, 30), Red);
    b->cls();
    // 150 twips each way make 10 x 10 = 100 pixels, whatever the picture's own size.
    b->paintPicture(red, 0, 0, 150, 150);
    EXPECT_EQ(count(b->image(), Red), 100);
}

TEST_F(PictureBoxTest, MouseEventsComeInTheBoxScaleFromInsideTheBorder) {
    auto b = box(50, 50, true);
    b->setBorderStyle(1);
    b->setScaleMode(ScaleMode::Twips);
    std::vector<std::tuple<int, double, double>> downs;
    int clicks = 0;
    b->onMouseDown = [&](int button, int, double x, double y) { downs.emplace_back(button, x, y); };
    b->onClick = [&] { ++clicks; };
    QWidget* w = b->qtWidget();
    const int edge = static_cast<QFrame*>(w)->frameWidth();
    ASSERT_GT(edge, 0);
    // Ten and four pixels in from the border, which the handler should report as 150 and 60 twips.
    // If the border were counted, both numbers would be larger.
    const QPointF at(edge + 10, edge + 4);
    QMouseEvent press(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    // The buttons still held are none, since a release event describes the state after it. The
    // click is counted only now, with press and release both inside the box.
    QMouseEvent release(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(w, &release);
    ASSERT_EQ(downs.size(), 1u);
    EXPECT_EQ(std::get<0>(downs[0]), mouse::Left);
    EXPECT_EQ(std::get<1>(downs[0]), 150);
    EXPECT_EQ(std::get<2>(downs[0]), 60);
    EXPECT_EQ(clicks, 1);
}

// A control at (x, y) in the box sits where the box reports a mouse press at (x, y): inside the
// border, in the box's scale; it keeps that place when the border comes or goes.
TEST_F(PictureBoxTest, ControlsInTheBoxArePlacedFromInsideTheBorder) {
    auto b = box(60, 40, true);
    b->setBorderStyle(1);
    b->setScaleMode(ScaleMode::Twips);
    auto* surface = static_cast<QFrame*>(b->qtWidget());
    const int edge = surface->frameWidth();
    ASSERT_GT(edge, 0);

    // The starting values cannot come from a press inside the box, so the checks below also show
    // that the handler ran.
    double x = -1, y = -1;
    b->onMouseDown = [&](int, int, double mx, double my) { x = mx, y = my; };
    const QPointF pressed(edge + 10, edge + 4);
    QMouseEvent press(QEvent::MouseButtonPress, pressed, surface->mapToGlobal(pressed), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(surface, &press);
    ASSERT_EQ(x, 150);
    ASSERT_EQ(y, 60);

    Label label(b.get(), u"Label1"_s);
    // The label is placed at the very numbers the mouse reported, and its widget must then stand
    // at the pixel that was pressed. Its 300 by 150 twips are 20 by 10 pixels.
    label.setBounds(int(x), int(y), 300, 150);
    EXPECT_EQ(label.qtWidget()->pos(), pressed.toPoint());
    EXPECT_EQ(label.left(), 150);
    EXPECT_EQ(label.top(), 60);
    EXPECT_EQ(label.qtWidget()->size(), QSize(20, 10));
    EXPECT_EQ(b->scaleWidth(), b->insideWidth()) << "the inside, not the outer size";
    EXPECT_EQ(b->scaleHeight(), b->insideHeight());

    // A line is drawn at its points from inside the border too.
    Line line(b.get(), u"Line1"_s);
    line.setBorderColor(Red);
    line.setPoints(0, 450, 600, 450); // pixel row 30, columns 0 to 40
    const QImage shown = surface->grab().toImage();
    EXPECT_EQ(at(shown, edge + 20, edge + 30), Red);
    // Row 30 counted from the outer edge is where the line would be if the border were left out.
    EXPECT_NE(at(shown, edge + 20, 30), Red);

    // Taking the border off leaves the positions in twips as they were but shifts the inside, so
    // the label's widget moves from the edge plus (10, 4) to (10, 4).
    b->setBorderStyle(0);
    EXPECT_EQ(label.left(), 150);
    EXPECT_EQ(label.top(), 60);
    EXPECT_EQ(label.qtWidget()->pos(), QPoint(10, 4));
    EXPECT_EQ(at(surface->grab().toImage(), 20, 30), Red) << "the line moved with the inside";
    EXPECT_EQ(b->scaleWidth(), 60 * TwipsPerPixel);
}

// A box inside a box takes its own mouse events, so the box below sees none of them; once disabled it
// takes none, and they reach the box below at the place they happened there.
TEST_F(PictureBoxTest, AnInnerBoxTakesItsOwnMouseUntilItIsDisabled) {
    auto outer = box(100, 100, true);
    PictureBox inner(outer.get(), u"Pic1"_s);
    inner.setBorderStyle(0);
    inner.setBounds(10, 20, 30, 30); // in the outer box's pixels
    QStringList seen;
    // The name is copied into the handler, which is called long after this function has returned.
    const auto logMouse = [&](const QString& who) {
        return [&seen, who](int button, int, double x, double y) {
            seen << u"%1 %2 %3,%4"_s.arg(who).arg(button).arg(x).arg(y);
        };
    };
    outer->onMouseMove = logMouse(u"outer move"_s);
    outer->onMouseDown = logMouse(u"outer down"_s);
    outer->onDblClick = [&] { seen << u"outer dblclick"_s; };
    inner.onDblClick = [&] { seen << u"inner dblclick"_s; };
    // Events go to the inner box's widget even when it is disabled, and Qt then decides who takes
    // them. The point is in the inner box's own pixels.
    const auto send = [&](QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held) {
        const QPointF at(5, 6);
        QMouseEvent e(type, at, inner.qtWidget()->mapToGlobal(at), button, held, Qt::NoModifier);
        QApplication::sendEvent(inner.qtWidget(), &e);
    };

    send(QEvent::MouseMove, Qt::NoButton, Qt::NoButton);
    send(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonDblClick, Qt::LeftButton, Qt::LeftButton);
    // The inner box has no handlers for moves and presses, yet the outer one hears of none: the
    // events are taken, not passed on for lack of a handler.
    EXPECT_EQ(seen, QStringList{u"inner dblclick"_s});

    seen.clear();
    inner.setEnabled(false);
    send(QEvent::MouseMove, Qt::NoButton, Qt::NoButton);
    send(QEvent::MouseButtonDblClick, Qt::LeftButton, Qt::LeftButton);
    // The inner box starts at (10, 20), so the point (5, 6) in it is (15, 26) in the outer one.
    // The double click raises no mouse-down entry.
    EXPECT_EQ(seen, (QStringList{u"outer move 0 15,26"_s, u"outer dblclick"_s}));
}

TEST_F(PictureBoxTest, ImageControlStretchesItsPictureToItsOwnSize) {
    QImage twoTone(2, 1, QImage::Format_ARGB32);
    twoTone.setPixel(0, 0, qRgb(255, 0, 0));
    twoTone.setPixel(1, 0, qRgb(0, 0, 255));
    const Picture picture{twoTone, Picture::Kind::Bitmap};

    Image plain(&form, u"Image1"_s);
    // This size is given up as soon as the picture arrives, because stretching is off.
    plain.setBounds(0, 0, 600, 600);
    plain.setPicture(picture);
    EXPECT_EQ(plain.width(), 2 * TwipsPerPixel) << "without stretch the control takes the picture's size";
    EXPECT_EQ(plain.height(), TwipsPerPixel);

    Image stretched(&form, u"Image2"_s);
    // Set before the picture, so that the control keeps the size it is given next.
    stretched.setStretch(true);
    stretched.setBounds(0, 0, 40 * TwipsPerPixel, 10 * TwipsPerPixel);
    stretched.setPicture(picture);
    const QImage shown = stretched.shownImage();
    ASSERT_EQ(shown.size(), QSize(40, 10));
    EXPECT_EQ(at(shown, 0, 0), Red);
    EXPECT_EQ(at(shown, 39, 9), Blue);
    // A pixel in the middle, where the two colours meet, must be as solid as the corners.
    EXPECT_EQ(qAlpha(shown.pixel(20, 5)), 255) << "the picture fills the whole control";
}

TEST_F(PictureBoxTest, ImageControlWithADrawLimitDrawsFromASmallCopyAndKeepsThePicture) {
    // Red on the left half, blue on the right: a copy 4 pixels wide blurs the edge when stretched
    // back up, a direct stretch keeps it sharp.
    QImage halves(200, 1, QImage::Format_ARGB32);
    for (int x = 0; x < 200; ++x)
        halves.setPixel(x, 0, x < 100 ? qRgb(255, 0, 0) : qRgb(0, 0, 255));
    Image box(&form, u"Image1"_s);
    box.setStretch(true);
    box.setBounds(0, 0, 200 * TwipsPerPixel, TwipsPerPixel);
    box.setPicture(Picture{halves, Picture::Kind::Bitmap});
    // Column 99 is the last red one, right at the edge, so any blurring shows there first.
    EXPECT_EQ(at(box.shownImage(), 99, 0), Red);

    // The picture is 200 x 1 and the limit 4 x 3: the width decides, and the height stays at one
    // pixel instead of shrinking to nothing.
    box.setDrawLimit(QSize(4, 3));
    EXPECT_NE(at(box.shownImage(), 99, 0), Red) << "drawn from the 4 x 1 copy";
    EXPECT_EQ(box.picture().image.size(), QSize(200, 1)) << "the picture itself stays whole";
    // Setting a picture again must not bring back drawing from the full one, so the limit holds
    // for later pictures too.
    box.setPicture(Picture{halves, Picture::Kind::Bitmap});
    EXPECT_NE(at(box.shownImage(), 99, 0), Red) << "a new picture gets its own copy";

    // A picture within the limit is drawn from itself.
    box.setDrawLimit(QSize(500, 400));
    EXPECT_EQ(at(box.shownImage(), 99, 0), Red);
}

TEST_F(PictureBoxTest, ImageControlBorderIsASunkenPixelAndThePictureFillsExactlyItsInside) {
    const Picture green{solid(3, 2, qRgb(0, 255, 0)), Picture::Kind::Bitmap};
    constexpr Color Shadow = rgb(128, 128, 128), Highlight = rgb(255, 255, 255), Green = rgb(0, 255, 0);

    Image stretched(&form, u"Image1"_s);
    stretched.setStretch(true);
    stretched.setBounds(0, 0, 20 * TwipsPerPixel, 10 * TwipsPerPixel);
    stretched.setPicture(green);
    EXPECT_EQ(stretched.borderStyle(), 0);
    EXPECT_EQ(count(stretched.shownImage(), Green), 200) << "without a border the picture fills it all";

    stretched.setBorderStyle(1);
    EXPECT_EQ(stretched.borderStyle(), 1);
    const QImage shown = stretched.shownImage();
    ASSERT_EQ(shown.size(), QSize(20, 10)) << "the border is inside the control's size";
    // The top right and bottom left corners, where a dark and a light edge meet, are left out of
    // both loops, so the test does not say which colour wins there.
    for (int x = 0; x < 19; ++x) {
        EXPECT_EQ(at(shown, x, 0), Shadow) << "top, column " << x;
        EXPECT_EQ(at(shown, x + 1, 9), Highlight) << "bottom, column " << x + 1;
    }
    for (int y = 0; y < 9; ++y) {
        EXPECT_EQ(at(shown, 0, y), Shadow) << "left, row " << y;
        EXPECT_EQ(at(shown, 19, y + 1), Highlight) << "right, row " << y + 1;
    }
    // One pixel of border on each side leaves 18 x 8 of the 20 x 10. The four inner corners
    // checked next show that the picture lies exactly within it.
    EXPECT_EQ(count(shown, Green), 18 * 8) << "the stretched picture covers exactly the inside";
    for (const QPoint corner : {QPoint(1, 1), QPoint(18, 1), QPoint(1, 8), QPoint(18, 8)})
        EXPECT_EQ(at(shown, corner.x(), corner.y()), Green) << corner.x() << "," << corner.y();

    // Without stretch the control takes the picture's size and the border around it.
    Image plain(&form, u"Image2"_s);
    plain.setBorderStyle(1);
    plain.setPicture(green);
    // The 3 x 2 picture grows by one pixel on each side to 5 x 4, and all its 6 pixels stay
    // visible.
    EXPECT_EQ(plain.qtWidget()->size(), QSize(5, 4));
    EXPECT_EQ(count(plain.shownImage(), Green), 6);
    // Without stretching the control follows its border as well, so it shrinks back to the bare
    // picture.
    plain.setBorderStyle(0);
    EXPECT_EQ(plain.qtWidget()->size(), QSize(3, 2));

    // An empty bordered control still shows its border, and nothing inside it.
    Image empty(&form, u"Image3"_s);
    empty.setBorderStyle(1);
    empty.setBounds(0, 0, 4 * TwipsPerPixel, 4 * TwipsPerPixel);
    const QImage bare = empty.shownImage();
    EXPECT_EQ(at(bare, 0, 0), Shadow);
    EXPECT_EQ(at(bare, 3, 3), Highlight);
    EXPECT_EQ(qAlpha(bare.pixel(1, 1)), 0) << "the inside is transparent";
}

} // namespace
