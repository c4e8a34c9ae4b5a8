// A form's Width, Height, Left and Top are its outer ones, frame and caption bar included; the client
// area where its controls sit is what the frame, the caption bar and the menu bar leave of it.

#include "platform/forms/controls.h"
#include "platform/forms/form.h"
#include "platform/forms/menu.h"
#include "tests/harness/scripted_desktop.h"

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

namespace forms = platform::forms;
using forms::BorderStyle;
using forms::TwipsPerPixel;

struct StyleCase {
    BorderStyle style;
    const char* name;
    QSize client;    // pixels, of a 400 x 300 pixel form
    QPoint clientAt; // where the client area starts inside the outer rectangle
};

// Windows 95 at 96 dpi: fixed borders 3 pixels a side, sizable ones 4, a caption bar of 19 pixels
// (16 on a tool window) with its line beneath.
const StyleCase StyleCases[] = {
    {BorderStyle::None, "none", {400, 300}, {0, 0}},
    {BorderStyle::FixedSingle, "fixed single", {394, 275}, {3, 22}},
    {BorderStyle::Sizable, "sizable", {392, 273}, {4, 23}},
    {BorderStyle::FixedDialog, "fixed dialog", {394, 275}, {3, 22}},
    {BorderStyle::FixedToolWindow, "fixed tool window", {394, 278}, {3, 19}},
    {BorderStyle::SizableToolWindow, "sizable tool window", {392, 276}, {4, 20}},
};

constexpr QRgb Red = 0xFF0000u;

QRgb at(const QImage& img, int x, int y) {
    return img.pixel(x, y) & 0xFFFFFFu;
}

bool anyPixel(const QImage& img, QRgb colour) {
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (at(img, x, y) == colour) return true;
    return false;
}

class FormSizeTest : public ::testing::Test {
protected:
    harness::ScriptedDesktop desktop{u"FormSize"_s};
};

TEST_F(FormSizeTest, OuterSizeIsTheDesignedOneAndTheClientLosesTheFrameOfEachStyle) {
    for (const StyleCase& c : StyleCases) {
        SCOPED_TRACE(c.name);
        // The border style set before or after the size: the outer size stays the designed one.
        forms::Form styleFirst(desktop, u"StyleFirst"_s);
        styleFirst.setBorderStyle(c.style);
        styleFirst.setBounds(1500, 750, 6000, 4500);
        forms::Form sizeFirst(desktop, u"SizeFirst"_s);
        sizeFirst.setBounds(1500, 750, 6000, 4500);
        sizeFirst.setBorderStyle(c.style);

        for (forms::Form* f : {&styleFirst, &sizeFirst}) {
            forms::Label inside(f, u"Label1"_s);
            inside.setBounds(0, 0, 300, 300);
            for (const bool shown : {false, true}) {
                SCOPED_TRACE(shown ? "shown" : "not yet shown");
                if (shown) {
                    f->show();
                    QCoreApplication::processEvents();
                }
                EXPECT_EQ(f->width(), 6000);
                EXPECT_EQ(f->height(), 4500);
                EXPECT_EQ(f->left(), 1500);
                EXPECT_EQ(f->top(), 750);
                EXPECT_EQ(f->scaleWidth(), c.client.width() * TwipsPerPixel);
                EXPECT_EQ(f->scaleHeight(), c.client.height() * TwipsPerPixel);
                // The scale's origin is the client area's corner, inside the frame and caption bar.
                const QPoint onScreen = inside.qtWidget()->mapTo(f->qtWidget(), QPoint(0, 0)) +
                                        f->qtWidget()->geometry().topLeft();
                EXPECT_EQ(onScreen, QPoint(100, 50) + c.clientAt);
            }
            f->hide();
        }
    }
}

TEST_F(FormSizeTest, TheMenuBarTakesItsHeightFromTheClientAreaNotFromTheOuterSize) {
    forms::Form plain(desktop, u"Plain"_s);
    plain.setBorderStyle(BorderStyle::FixedSingle);
    plain.setBounds(0, 0, 6000, 4500);

    forms::Form withMenu(desktop, u"WithMenu"_s);
    forms::Menu mnuFile(&withMenu, u"mnuFile"_s, u"&File"_s);
    forms::Menu mnuExit(&mnuFile, u"mnuExit"_s, u"E&xit"_s);
    withMenu.setBorderStyle(BorderStyle::FixedSingle);
    withMenu.setBounds(0, 0, 6000, 4500);
    forms::Label top(&withMenu, u"Label1"_s);
    top.setBounds(0, 0, 600, 300);
    withMenu.show();
    QCoreApplication::processEvents();

    const int menu = withMenu.menuBar()->height();
    ASSERT_GT(menu, 10) << "a menu bar one line of text high";
    EXPECT_EQ(withMenu.height(), 4500);
    EXPECT_EQ(withMenu.scaleWidth(), plain.scaleWidth());
    EXPECT_EQ(withMenu.scaleHeight(), plain.scaleHeight() - menu * TwipsPerPixel);
    EXPECT_EQ(withMenu.menuBar()->geometry(), QRect(0, 0, 394, menu));
    EXPECT_EQ(top.qtWidget()->mapTo(withMenu.qtWidget(), QPoint(0, 0)), QPoint(0, menu))
        << "a control at the top sits just below the menu bar";

    // Asking for a client size puts the menu bar, the caption bar and the frame around it.
    withMenu.setClientSize(3000, 1500);
    EXPECT_EQ(withMenu.scaleWidth(), 3000);
    EXPECT_EQ(withMenu.scaleHeight(), 1500);
    EXPECT_EQ(withMenu.width(), 3000 + 6 * TwipsPerPixel);
    EXPECT_EQ(withMenu.height(), 1500 + (25 + menu) * TwipsPerPixel);
}

// A form whose only top-level menu is hidden (a popup menu, as the tile's) has no menu bar: its client area
// is the whole inside. Shown again, the menu takes its place in a bar above the client area.
TEST_F(FormSizeTest, AFormWhoseTopMenusAreHiddenHasNoMenuBar) {
    forms::Form f(desktop, u"Popup"_s);
    forms::Menu mnuTile(&f, u"mnuTile"_s, u"Tile"_s);
    forms::Menu mnuOpen(&mnuTile, u"mnuOpen"_s, u"&Open"_s);
    mnuTile.setVisible(false);
    f.setBorderStyle(BorderStyle::None);
    f.setClientSize(6000, 4500);
    f.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(f.qtWidget()->findChild<QMenuBar*>(), nullptr);
    EXPECT_EQ(f.scaleHeight(), 4500);
    EXPECT_EQ(f.height(), 4500);
    EXPECT_EQ(mnuTile.qtMenu()->actions().size(), 1) << "its items are there for the popup";

    mnuTile.setVisible(true);
    QCoreApplication::processEvents();
    const auto* bar = f.qtWidget()->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->actions().size(), 1);
    EXPECT_EQ(bar->actions().front(), mnuTile.action());
    EXPECT_EQ(f.scaleHeight(), 4500 - bar->height() * TwipsPerPixel);
}

// Top-level menus keep the order they were made in, those made once the form shows after the others.
TEST_F(FormSizeTest, TheMenuBarHoldsTheTopMenusInTheirOrder) {
    forms::Form f(desktop, u"Menus"_s);
    forms::Menu mnuFile(&f, u"mnuFile"_s, u"&File"_s);
    forms::Menu mnuHidden(&f, u"mnuHidden"_s, u"Hidden"_s);
    forms::Menu mnuHelp(&f, u"mnuHelp"_s, u"&Help"_s);
    mnuHidden.setVisible(false);
    f.setClientSize(6000, 4500);
    f.show();
    QCoreApplication::processEvents();
    forms::Menu mnuLate(&f, u"mnuLate"_s, u"Late"_s);
    const auto* bar = f.qtWidget()->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->actions(),
              (QList<QAction*>{mnuFile.action(), mnuHidden.action(), mnuHelp.action(), mnuLate.action()}));
    EXPECT_FALSE(mnuHidden.action()->isVisible());
    EXPECT_EQ(f.scaleHeight(), 4500) << "the client size asked for is below the bar";
}

// The installer's main window narrowed from 7170 to 4290 twips hides the label at 4275 twips.
TEST_F(FormSizeTest, ANarrowedFormHidesAControlAtItsEdge) {
    forms::Form f(desktop, u"Form1"_s);
    f.setBorderStyle(BorderStyle::FixedSingle);
    f.setBounds(0, 0, 7170, 5295);
    forms::Label advice(&f, u"Label4"_s);
    advice.setBackColor(forms::rgb(255, 0, 0));
    advice.setBounds(4275, 120, 2655, 4335);
    f.show();
    QCoreApplication::processEvents();

    EXPECT_TRUE(anyPixel(f.qtWidget()->grab().toImage(), Red)) << "full width shows the label";
    EXPECT_EQ(f.scaleWidth(), 7080);

    f.setWidth(4290);
    QCoreApplication::processEvents();
    EXPECT_EQ(f.width(), 4290);
    EXPECT_EQ(f.scaleWidth(), 4200);
    EXPECT_EQ(f.qtWidget()->width(), 280);
    EXPECT_FALSE(anyPixel(f.qtWidget()->grab().toImage(), Red)) << "no strip of the label shows";

    // One pixel further in, its first column shows at the client area's right edge.
    advice.setLeft(f.scaleWidth() - TwipsPerPixel);
    const QImage shown = f.qtWidget()->grab().toImage();
    EXPECT_EQ(at(shown, 279, 100), Red);
    EXPECT_NE(at(shown, 278, 100), Red);
}

TEST_F(FormSizeTest, AFormMeasuresItselfInWholePixelsOfTwipsWhateverItsScale) {
    forms::Form f(desktop);
    f.setBorderStyle(BorderStyle::FixedSingle);
    f.setScaleMode(forms::ScaleMode::Pixels);
    f.setBounds(0, 0, 4300, 3000); // 286.7 pixels: the nearest whole pixel
    EXPECT_EQ(f.width(), 287 * TwipsPerPixel);
    EXPECT_EQ(f.height(), 3000);
    EXPECT_EQ(f.scaleWidth(), 281) << "the client area in the form's own scale, pixels";
    EXPECT_EQ(f.scaleHeight(), 175);

    f.setClientSize(200, 100);
    EXPECT_EQ(f.scaleWidth(), 200);
    EXPECT_EQ(f.scaleHeight(), 100);
    EXPECT_EQ(f.width(), 206 * TwipsPerPixel);
    EXPECT_EQ(f.height(), 125 * TwipsPerPixel);

    f.setScaleMode(forms::ScaleMode::Twips);
    EXPECT_EQ(f.scaleWidth(), 200 * TwipsPerPixel);
    EXPECT_EQ(f.width(), 206 * TwipsPerPixel);
}

TEST_F(FormSizeTest, ASizableFormDraggedToAnotherSizeReportsItsNewOuterSize) {
    forms::Form f(desktop);
    f.setBorderStyle(BorderStyle::Sizable);
    f.setBounds(0, 0, 6000, 4500);
    f.show();
    QCoreApplication::processEvents();
    f.qtWidget()->resize(f.qtWidget()->size() + QSize(20, 10)); // as the window system does
    QCoreApplication::processEvents();
    EXPECT_EQ(f.width(), 6000 + 20 * TwipsPerPixel);
    EXPECT_EQ(f.height(), 4500 + 10 * TwipsPerPixel);

    // A new border style keeps the outer size the user left.
    f.setBorderStyle(BorderStyle::FixedSingle);
    QCoreApplication::processEvents();
    EXPECT_EQ(f.width(), 6000 + 20 * TwipsPerPixel);
    EXPECT_EQ(f.scaleWidth(), 6000 + 14 * TwipsPerPixel);
}

TEST_F(FormSizeTest, AFixedFormCannotBeSizedByTheUser) {
    forms::Form f(desktop);
    f.setBorderStyle(BorderStyle::FixedDialog);
    f.setBounds(0, 0, 6000, 4500);
    EXPECT_EQ(f.qtWidget()->minimumSize(), QSize(394, 275));
    EXPECT_EQ(f.qtWidget()->maximumSize(), QSize(394, 275));
    f.setBorderStyle(BorderStyle::Sizable);
    EXPECT_EQ(f.qtWidget()->minimumSize(), QSize(0, 0));
    EXPECT_EQ(f.qtWidget()->size(), QSize(392, 273));
}

} // namespace
