/*
 * Builds the pages that show the installer's windows, from the first window to placement and
 * finishing. Each page starts an InstallerRun with its own settings and then brings the program to
 * the step it needs: helpers write pictures to the gallery's drives, fill in slot settings and set
 * the slot count and current slot, and after that the window is fetched. That order matters,
 * because a window asked for too early could be set up from the earlier state.
 */
#include "tools/gallery/installer_pages.h"

#include "common/draw_progress.h"
#include "installer/about_window.h"
#include "installer/assignment_window.h"
#include "installer/file_browser.h"
#include "installer/finishing_window.h"
#include "installer/image_preparation_window.h"
#include "installer/image_sizing_window.h"
#include "installer/installer.h"
#include "installer/label_colour_window.h"
#include "installer/main_window.h"
#include "installer/placement_window.h"
#include "installer/slot_chooser.h"
#include "platform/shell_links/shell_links.h"

#include <QColor>
#include <QImage>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace gallery {

namespace {

namespace forms = platform::forms;

// One installer with its own settings, started on the gallery's desktop.
struct InstallerRun : OwnSettings {
    // The slots to appear installed are written to the store before start(), so the program comes
    // up with them: {1, 2} writes X1 and X2, an empty list writes nothing.
    InstallerRun(forms::Desktop& desktop, platform::files::Files& files,
                 const std::vector<int>& installedSlots)
        : links(files), app(desktop, files, store, links) {
        for (int n : installedSlots)
            store.write(installer::SlotApp, installer::SlotSection, u"X%1"_s.arg(n), u"600"_s);
        app.start();
    }
    // Members are constructed in the order they are declared, and app takes links in its
    // constructor, so links must stay above it. It is also destroyed after app.
    platform::shell_links::ShellLinks links;
    installer::Installer app;
};

using Build = std::function<QWidget*(InstallerRun&)>;

// The slot list is kept in the page and passed to InstallerRun when the page is built; left out,
// it is empty and no slot is installed.
ProgramPage page(const QString& name, Build build, std::vector<int> installedSlots = {}) {
    return runPage<InstallerRun>(name, std::move(build), std::move(installedSlots));
}

// A small bitmap in the install folder, for the browser's preview.
void writeTile(platform::files::Files& files) {
    // 40 x 30 pixels, blue above and green in the rows 18 to 29.
    QImage img(40, 30, QImage::Format_RGB32);
    img.fill(QColor(96, 160, 224));
    for (int y = 18; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            img.setPixel(x, y, qRgb(0, 128, 0));
    img.save(files.toHost(u"C:\\VASTO\\TILE.BMP"_s), "BMP");
}

// Modes 0 and 2 select a file; any other value, 3 on these pages, types a name instead.
QWidget* browser(InstallerRun& r, int mode) {
    installer::Installer& app = r.app;
    writeTile(app.files);
    // Set before browse() is called, so that the window is fetched with its mode already known.
    app.browseMode = qint16(mode);
    installer::frmBrowse& b = app.browse();
    if (mode == 0) {
        b.Label1.setCaption(u"Find the Picture you wish to use.."_s);
        b.File1.setFileName(u"TILE.BMP"_s);
    } else if (mode == 2) {
        // Settings.txt is one of the placeholder files the gallery puts in C:\VASTO.
        b.File1.setFileName(u"Settings.txt"_s);
    } else {
        b.label3.setText(u"backup"_s);
    }
    return shown(b);
}

// A landscape to be sized: sky, sun, hills and a lake.
void writeLandscape(platform::files::Files& files, const QString& path) {
    // Painted from back to front: sky, sun, two hills, then the lake over their feet. The hills
    // reach past the edges and are clipped, so their curves run out of the picture.
    QImage img(480, 360, QImage::Format_RGB32);
    QPainter p(&img);
    // The gradient ends at row 220; below it the last colour simply continues to row 359.
    QLinearGradient sky(0, 0, 0, 220);
    sky.setColorAt(0, QColor(40, 90, 200));
    sky.setColorAt(1, QColor(170, 210, 250));
    p.fillRect(img.rect(), sky);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 210, 60));
    p.drawEllipse(340, 40, 70, 70);
    p.setBrush(QColor(40, 130, 50));
    p.drawEllipse(-120, 180, 460, 260);
    p.setBrush(QColor(70, 160, 60));
    p.drawEllipse(200, 200, 420, 240);
    p.setBrush(QColor(50, 110, 190));
    p.drawEllipse(120, 290, 260, 60);
    p.end();
    // The format is named because the path may end in .VTI, a suffix from which Qt could not tell
    // how to write the image.
    img.save(files.toHost(path), "BMP");
}

// The image-sizing window on slot 1 of two, whose picture is `picture`.
installer::Form4& sizing(InstallerRun& r, const QString& picture, const QString& title = {}) {
    // Both slots point at the same file. The form is returned rather than shown, so that a page
    // can go on working its controls before it takes the top-level widget.
    installer::Installer& app = r.app;
    writeLandscape(app.files, picture);
    app.writeSlot(u"Image1"_s, picture);
    app.writeSlot(u"Image2"_s, picture);
    // Without a title Tit1 is not written at all, which differs from storing an empty one.
    if (!title.isEmpty()) app.writeSlot(u"Tit1"_s, title);
    app.slotCount = 2;
    app.currentSlot = 1;
    return app.form4();
}

// Prepared images and titles for slots 1 .. count, as the image-sizing step leaves them; with the
// title strips' colours when `coloured`.
installer::Installer& preparedSlots(InstallerRun& r, int count, bool coloured) {
    // Skies, titles and colours come in threes and are picked by (n - 1) % 3, so a fourth slot
    // would repeat the first.
    const QColor skies[] = {QColor(96, 160, 224), QColor(240, 160, 64), QColor(160, 96, 200)};
    for (int n = 1; n <= count; ++n) {
        // The width grows with the slot number, 96 pixels for slot 1 and 120 for slot 2, so that
        // the blocks can be told apart by size too. The sun is placed from the right edge and the
        // hill spans the whole width, so the drawing fits each size.
        QImage img(72 + 24 * n, 64, QImage::Format_RGB32);
        img.fill(skies[(n - 1) % 3]);
        QPainter p(&img);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 224, 0));
        p.drawEllipse(img.width() - 28, 6, 18, 18);
        p.setBrush(QColor(0, 128, 0));
        p.drawEllipse(-20, 36, img.width() + 40, 60);
        p.end();
        // Holds bitmap data despite the suffix, so the format must be given.
        img.save(r.app.files.toHost(u"C:\\VASTO\\TILE%1.VTI"_s.arg(n)), "BMP");
    }
    const QString titles[] = {u"My Letters"_s, u"Games"_s, u"Pictures"_s};
    // One row for each slot, as decimal text: the first goes under IFC, the second under IBC.
    const char* colours[][2] = {{"16777215", "16711680"}, {"255", "65535"}, {"0", "65280"}};
    for (int n = 1; n <= count; ++n) {
        // Puts the slot number into the key, so Image%1 becomes Image2 for slot 2, and writes to
        // the store directly.
        const auto write = [&](const QString& key, const QString& value) {
            r.store.write(installer::SlotApp, installer::SlotSection, key.arg(n), value);
        };
        write(u"Image%1"_s, u"C:\\VASTO\\TILE%1.VTI"_s.arg(n));
        write(u"Tit%1"_s, titles[(n - 1) % 3]);
        // Uncoloured slots get no colour keys at all, so the label colour window starts without
        // stored colours.
        if (coloured) {
            write(u"IFC%1"_s, QString::fromLatin1(colours[(n - 1) % 3][0]));
            write(u"IBC%1"_s, QString::fromLatin1(colours[(n - 1) % 3][1]));
        }
    }
    // Set before the caller fetches a window from the returned installer.
    r.app.slotCount = qint16(count);
    r.app.currentSlot = 1;
    return r.app;
}

// A negative quickPick leaves the options untouched; otherwise it is an index counted from 0, so 2
// clicks the third option.
QWidget* labelColours(InstallerRun& r, int quickPick) {
    installer::Form8& w = preparedSlots(r, 1, false).form8();
    if (quickPick >= 0) w.Option1[quickPick].userClick();
    return shown(w);
}

} // namespace

std::vector<ProgramPage> installerPages() {
    // Shared by three pages that differ in the installed slots alone. It takes Form1 as start()
    // left it and does not show it again.
    const Build main = [](InstallerRun& r) { return r.app.form1().qtWidget()->window(); };
    return {
        page(u"Form1-none-installed"_s, main),
        page(u"Form1-two-installed"_s, main, {1, 2}),
        page(u"Form1-all-installed"_s, main, {1, 2, 3, 4}),
        page(u"Form9"_s, [](InstallerRun& r) { return shown(r.app.form9()); }),
        page(u"frmBrowse-picture"_s, [](InstallerRun& r) { return browser(r, 0); }),
        page(u"frmBrowse-target"_s, [](InstallerRun& r) { return browser(r, 2); }),
        page(u"frmBrowse-save"_s, [](InstallerRun& r) { return browser(r, 3); }),
        page(u"Form2-two-slots"_s,
             [](InstallerRun& r) {
                 // The count precedes form2(), so the window is fetched for two slots.
                 r.app.slotCount = 2;
                 installer::Form2& w = r.app.form2();
                 // Row 1 done, row 2 waiting for its picture.
                 w.Text1.setText(u"C:\\VASTO\\TILE.BMP"_s);
                 w.Text2.setText(u"C:\\VASTO\\Settings.txt"_s);
                 // The texts are set here without going through the browser, so the buttons are
                 // enabled by hand to match.
                 w.Command2.setEnabled(true);
                 w.Command4.setEnabled(true);
                 return shown(w);
             }),
        page(u"Form4-first-picture"_s,
             [](InstallerRun& r) {
                 return sizing(r, u"C:\\VASTO\\Pictures\\LAKE.BMP"_s).qtWidget()->window();
             }),
        page(u"Form4-prepared"_s,
             [](InstallerRun& r) {
                 // Writes the landscape over the gallery's one-byte placeholder SUNSET.VTI, giving
                 // the slot a real picture.
                 return sizing(r, u"C:\\VASTO\\SUNSET.VTI"_s, u"Sunset"_s).qtWidget()->window();
             }),
        page(u"Form4-saved"_s,
             [](InstallerRun& r) {
                 installer::Form4& w = sizing(r, u"C:\\VASTO\\Pictures\\LAKE.BMP"_s);
                 // Scroll positions and both names come before the click on Command2, which acts
                 // on what the window holds at that moment.
                 w.HScroll1.userDragThumb({320});
                 w.VScroll1.userDragThumb({200});
                 w.Text1.setText(u"lake"_s);
                 w.Text2.setText(u"Summer Lake"_s);
                 w.Command2.userClick();
                 return w.qtWidget()->window();
             }),
        page(u"Form7"_s,
             [](InstallerRun& r) {
                 // The picture must be on the drive before browsePath names it.
                 writeLandscape(r.app.files, u"C:\\VASTO\\Pictures\\LAKE.BMP"_s);
                 // The gallery's browser does not wait: the answer is there before it opens.
                 r.app.browsePath = u"C:\\VASTO\\Pictures\\LAKE.BMP"_s;
                 return shown(r.app.form7());
             }),
        page(u"Form8-start"_s, [](InstallerRun& r) { return labelColours(r, -1); }),
        page(u"Form8-quick-pick"_s, [](InstallerRun& r) { return labelColours(r, 2); }),
        page(u"Form6-two-blocks"_s,
             [](InstallerRun& r) {
                 installer::Form6& w = preparedSlots(r, 2, true).form6();
                 // Shown first, so that the clicks and moves below act on an open window; its
                 // widget is kept for the return.
                 QWidget* window = shown(w);
                 w.Command1.userClick();
                 // Block 1 dragged to (150, 90) and fixed; block 2 on its way.
                 w.Command3.userClick();
                 // Positions are in twips, 15 to the pixel: 150 * 15 = 2250 across and 90 * 15 =
                 // 1350 down.
                 w.Picture1.userMouseMove(forms::mouse::Left, 0, 150 * 15, 90 * 15);
                 w.Pic1.userDblClick();
                 w.Command3.userClick();
                 // No double click follows, so the second block is left unfixed.
                 w.Picture1.userMouseMove(forms::mouse::Left, 0, 330 * 15, 200 * 15);
                 return window;
             }),
        page(u"Form3-half"_s,
             [](InstallerRun& r) {
                 installer::Form3& w = preparedSlots(r, 2, true).form3();
                 // Drawn straight into the window's picture box, so the bar stands at half with no
                 // installation running.
                 common::DrawProgress(w.pic, 0.5f, true);
                 return shown(w);
             }),
        page(u"Form5-two-in-use"_s, [](InstallerRun& r) { return shown(r.app.form5()); }, {1, 2}),
    };
}

} // namespace gallery
