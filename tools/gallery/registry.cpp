// The gallery's registry: every window in its main states, each built on the gallery's desktop.

#include "tools/gallery/registry.h"

#include "common/draw_progress.h"
#include "platform/files/files.h"
#include "platform/forms/canvas.h"
#include "platform/forms/controls.h"
#include "platform/forms/file_lists.h"
#include "platform/forms/form.h"
#include "platform/forms/help_window.h"
#include "platform/forms/image_control.h"
#include "platform/forms/menu.h"
#include "platform/forms/picture_box.h"
#include "tools/gallery/converter_pages.h"
#include "tools/gallery/installer_pages.h"
#include "tools/gallery/support_pages.h"
#include "tools/gallery/tile_pages.h"

#include <QCoreApplication>
#include <QFile>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace forms = platform::forms;
using forms::rgb;

namespace {

// What the screen shows behind the windows: the classic teal desktop, a few icons and a task bar.
QImage sampleDesktop() {
    // The size equals the screen size that GalleryDesktop reports, so a window that works out
    // positions from the screen meets an image of the same extent.
    QImage img(640, 480, QImage::Format_RGB32);
    img.fill(QColor(0, 128, 128));
    QPainter p(&img);
    p.setPen(Qt::NoPen);
    // Four icons 70 pixels apart, each a square with a label bar below. The blue part of the
    // square's colour falls from 160 to 70, so the icons differ.
    for (int i = 0; i < 4; ++i) {
        p.setBrush(QColor(255, 255, 160 - 30 * i));
        p.drawRect(24, 20 + 70 * i, 32, 32);
        p.setBrush(QColor(0, 0, 128));
        p.drawRect(14, 56 + 70 * i, 52, 12);
    }
    p.setBrush(QColor(192, 192, 192));
    // The bar takes the last 28 rows, 452 to 479. With no pen set, the rectangles fill exactly
    // their size, which keeps the white highlight on top one pixel high.
    p.drawRect(0, 452, 640, 28);
    p.setBrush(Qt::white);
    p.drawRect(0, 452, 640, 1);
    p.setBrush(QColor(192, 192, 192));
    // The pen comes back for the button's outline and its text, which would not be drawn without
    // one.
    p.setPen(Qt::black);
    p.drawRect(3, 456, 54, 20);
    p.drawText(QRect(3, 456, 54, 20), Qt::AlignCenter, u"Start"_s);
    return img;
}

} // namespace

namespace gallery {

GalleryDesktop::GalleryDesktop() : Desktop(u"vasto-gallery"_s) {}

// Handles the events that are waiting and returns; it does not wait for new ones.
void GalleryDesktop::doEvents() {
    QCoreApplication::processEvents();
}
// A fixed 640 x 480 screen in twips, whatever display the gallery runs on, so that layouts
// depending on the screen come out the same on each machine.
int GalleryDesktop::screenWidthTwips() const {
    return 640 * forms::TwipsPerPixel;
}
int GalleryDesktop::screenHeightTwips() const {
    return 480 * forms::TwipsPerPixel;
}
// Paints the desktop anew for each call and leaves the second member of the snapshot empty.
platform::system::Snapshot GalleryDesktop::snapshot() {
    return {sampleDesktop(), {}};
}
// The help window that openHelp returns is dropped here; the gallery's own help pages call
// openHelp themselves because they need that widget.
void GalleryDesktop::showHelp(const QString& hostPath, forms::HelpCommand command) {
    forms::openHelp(hostPath, command);
}
void GalleryDesktop::showHelpTopic(const QString& hostPath, const QString& topic) {
    forms::openHelpTopic(hostPath, topic);
}
// Returns at once instead of waiting for the form to be closed, since nobody is there to answer.
// Code that follows a modal window therefore runs on while it is still open, and a page must put
// any expected answer in place beforehand, as the installer's Form7 page does with browsePath.
void GalleryDesktop::runModal(forms::Form& form) {
    form.qtWidget()->show();
}
void GalleryDesktop::runShow(forms::Form& form) {
    form.qtWidget()->show();
}

// Prepares the drives that all pages share, below the host folder data. Parent folders are made
// before those inside them. What one page writes here is still there for the pages after it,
// whereas programs keep their settings in stores of their own.
Gallery::Gallery() {
    files = std::make_unique<platform::files::Files>(data.path());
    files->makeFolder(u"C:\\VASTO"_s);
    files->makeFolder(u"C:\\VASTO\\NewIcons"_s);
    files->makeFolder(u"C:\\VASTO\\Pictures"_s);
    // Each file holds the single byte x: enough to give the file lists names to show, but no
    // readable picture. A page that loads a picture has to write a real one first.
    for (const char* name :
         {"Vasto1.exe", "Vasto2.exe", "Settings.txt", "SUNSET.VTI", "house.bmp", "tree.ico"})
        files->writeAtomic(u"C:\\VASTO\\"_s + QLatin1String(name), QByteArray("x"));
    // Makes C:\VASTO the current folder of the emulated drives, not of the host process.
    files->chDir(u"C:\\VASTO"_s);
    // Kept as a host path, because both QFile and the help window open the file outside the
    // emulated drives.
    helpPath = files->toHost(u"C:\\VASTO\\vasto.hlp"_s);
    QFile help(helpPath);
    // If the file cannot be opened the constructor carries on without it, and the trouble shows
    // later, when the help pages are built. The named anchors are the topics, and the list of
    // class keywords links words to them; the search page looks for "label", which occurs in the
    // entry Label colours.
    if (help.open(QIODevice::WriteOnly))
        help.write(
            "<html><head><title>VASTO-TILE Help</title></head><body>"
            "<h1><a name=\"contents\">Contents</a></h1>"
            "<p><a href=\"#slots\">Icon slots</a><br><a href=\"#colours\">Label colours</a></p>"
            "<h1><a name=\"slots\">Icon slots</a></h1><p>Up to four VASTO-TILEs sit on the desktop.</p>"
            "<h1><a name=\"colours\">Label colours</a></h1><p>Each title strip has its own colours.</p>"
            "<ul class=\"keywords\"><li><a href=\"#slots\">Icon slot</a></li>"
            "<li><a href=\"#colours\">Label colours</a></li>"
            "<li><a href=\"#colours\">Title strip</a></li></ul></body></html>");
}
} // namespace gallery

// The sun covers 12 x 12 pixels from (30, 4) and the hill is an ellipse clipped by the picture's
// edges. Converter pages depend on these places: they click at (36, 10) in the sun and at (4, 4)
// in the sky, so moving the shapes changes what those pages show.
QImage gallery::samplePicture() {
    QImage img(48, 36, QImage::Format_ARGB32);
    img.fill(QColor(96, 160, 224));
    QPainter p(&img);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 208, 0));
    p.drawEllipse(30, 4, 12, 12);
    p.setBrush(QColor(0, 128, 0));
    p.drawEllipse(-10, 22, 70, 40);
    return img;
}

// Goes through the desktop the form belongs to, as a program would. The form's own widget may sit
// inside another, so window() is taken to get the one to render.
QWidget* gallery::shown(forms::Form& form) {
    form.desktop().show(form);
    return form.qtWidget()->window();
}
namespace {

using gallery::Entry;
using gallery::Gallery;
using gallery::samplePicture;

// The sampler: every control kind of the toolkit on one form, in twips.
class Sampler : public forms::Form {
public:
    // The controls are members with initialisers, so they all exist before this body runs; it
    // gives them their looks and places. Bounds are left, top, width and height, measured from the
    // parent container.
    Sampler(Gallery& g, bool enabled) : Form(g.desktop, u"Sampler"_s), files(*g.files) {
        setCaption(enabled ? u"Control Sampler"_s : u"Control Sampler (disabled)"_s);
        setBorderStyle(forms::BorderStyle::FixedSingle);
        // The rightmost controls end at 9480, for example Command4 at 8280 + 1200, which leaves a
        // margin of 120.
        setClientSize(9600, 6270);

        Label1.setCaption(u"Label: Choose how many VASTO-TILEs to set up."_s);
        Label1.setBounds(120, 120, 4500, 255);
        Text1.setText(u"Text box"_s);
        Text1.setBounds(120, 420, 2100, 300);
        Command1.setCaption(u"&Proceed"_s);
        Command1.setBounds(2340, 390, 1095, 360);
        SSCommand1.setCaption(u"3-D Button"_s);
        SSCommand1.setForeColor(rgb(128, 0, 0));
        SSCommand1.setFontBold(true);
        SSCommand1.setBounds(3540, 390, 1095, 360);

        Check1.setCaption(u"Check box, ticked"_s);
        Check1.setValue(1);
        Check1.setBounds(120, 840, 2100, 255);
        Check2.setCaption(u"Check box"_s);
        Check2.setBounds(120, 1110, 2100, 255);

        Frame1.setCaption(u"Option buttons"_s);
        Frame1.setBounds(2340, 840, 2295, 1200);
        // Tops are 270, 555 and 840 within the frame; the last button ends at 840 + 255 = 1095,
        // inside the frame's height of 1200.
        for (int i = 0; i < Option1.count(); ++i) {
            Option1[i].setCaption(u"Icon #%1"_s.arg(i + 1));
            Option1[i].setBounds(150, 270 + 285 * i, 1800, 255);
        }
        Option1[1].setValue(true);

        Panel1.setCaption(u"3-D Panel"_s);
        Panel1.setBounds(120, 1470, 2100, 570);

        Combo1.addItem(u"1"_s);
        Combo1.addItem(u"2"_s);
        // Combo1 accepts text that is not in its list; Combo2, a drop-down list, is set by
        // choosing an entry.
        Combo1.setText(u"Drop-down combo"_s);
        Combo1.setBounds(120, 2160, 2100, 315);
        Combo2.addItem(u"BitMap Files (*.BMP)"_s);
        Combo2.addItem(u"Icon Files (*.ICO)"_s);
        Combo2.setListIndex(0);
        Combo2.setBounds(2340, 2160, 2295, 315);

        List1.addItem(u"List box entry one"_s);
        List1.addItem(u"Entry two, chosen"_s);
        List1.addItem(u"Entry three"_s);
        // Indexes count from 0, so 1 chooses the second entry, the one whose text says so.
        List1.setListIndex(1);
        List1.setBounds(120, 2610, 2100, 870);

        // The range is set before the value, so that 30 already lies within it.
        HScroll1.setMax(100);
        HScroll1.setValue(30);
        HScroll1.setBounds(2340, 2610, 2295, 255);
        VScroll1.setMax(100);
        VScroll1.setValue(60);
        VScroll1.setBounds(4380, 2940, 255, 1320);

        Shape1.setShape(forms::ShapeKind::RoundedRectangle);
        Shape1.setBorderColor(rgb(255, 128, 0));
        Shape1.setBorderWidth(2);
        Shape1.setBounds(2340, 2940, 900, 540);
        Shape2.setShape(forms::ShapeKind::Oval);
        Shape2.setFillStyle(0);
        Shape2.setFillColor(rgb(0, 128, 128));
        Shape2.setBounds(3330, 2940, 900, 540);
        Line1.setBorderColor(rgb(0, 0, 128));
        Line1.setBorderWidth(2);
        // A line takes its two end points rather than bounds. It runs from the left of Shape1 to
        // the right edge of Shape2, 3330 + 900 = 4230.
        Line1.setPoints(2340, 3630, 4230, 3630);

        // Image1 and Image2 have the same picture and the same bounds; stretching is turned on for
        // this one alone, so the pair shows the difference.
        Image1.setStretch(true);
        Image1.setBounds(2340, 3780, 900, 480);
        Image1.setPicture(
            platform::pictures::Picture{samplePicture(), platform::pictures::Picture::Kind::Bitmap});
        Image2.setBounds(3330, 3780, 900, 480);
        Image2.setPicture(
            platform::pictures::Picture{samplePicture(), platform::pictures::Picture::Kind::Bitmap});

        Picture1.setBounds(120, 3600, 2100, 1050);
        // Must be on before anything is drawn, so that the box keeps the drawing and can repaint
        // it when the window is rendered.
        Picture1.setAutoRedraw(true);
        // From here on the box's drawing coordinates are pixels, while its bounds above are twips.
        Picture1.setScaleMode(forms::ScaleMode::Pixels);
        Picture1.setBackColor(rgb(255, 255, 255));
        // The 48 x 36 picture placed at (4, 4) ends at 52 across and 40 down, clear of the box
        // that starts at 56 and of the text at 46.
        Picture1.paintPicture(
            platform::pictures::Picture{samplePicture(), platform::pictures::Picture::Kind::Bitmap}, 4, 4);
        Picture1.line(60, 6, 130, 40, rgb(255, 0, 0), forms::LineKind::FilledBox);
        // Applies to the outline alone; the solid style is restored right after it, so later
        // drawing is not dashed.
        Picture1.setDrawStyle(forms::DrawStyle::DashDotDot);
        Picture1.line(56, 2, 134, 44, rgb(0, 0, 0), forms::LineKind::Box);
        Picture1.setDrawStyle(forms::DrawStyle::Solid);
        Picture1.setForeColor(rgb(0, 0, 128));
        // print() starts at the current position, so both coordinates are set first.
        Picture1.setCurrentX(4);
        Picture1.setCurrentY(46);
        Picture1.print(u"Kept drawing"_s);

        Progress.setBounds(120, 4770, 4515, 345);
        // Switched on here, ahead of the drawing, which is left to onLoad.
        Progress.setAutoRedraw(true);

        Drive1.setBounds(4800, 120, 2220, 315);
        Dir1.setBounds(4800, 510, 2220, 2040);
        // Nothing links the three lists on this form, so the folder list and the file list are
        // each given the path.
        Dir1.setPath(u"C:\\VASTO"_s);
        File1.setBounds(7140, 120, 2340, 2430);
        File1.setPath(u"C:\\VASTO"_s);

        LabelNote.setCaption(u"Labels can take colours, word-wrap and a border, as this one does."_s);
        LabelNote.setWordWrap(true);
        LabelNote.setBorderStyle(1);
        LabelNote.setBackColor(rgb(255, 255, 192));
        LabelNote.setBounds(4800, 2700, 4680, 570);

        Frame2.setCaption(u"Nested panel"_s);
        Frame2.setBounds(4800, 3420, 4680, 1695);
        Panel2.setCaption(u"Panel caption in colour"_s);
        Panel2.setForeColor(rgb(0, 0, 255));
        // Measured from Frame2, not from the form, as are the bounds of its other controls below.
        // Command2 ends at 3300 + 1200 = 4500, within the frame's 4680.
        Panel2.setBounds(150, 300, 2100, 450);
        Check3.setCaption(u"3-D check box"_s);
        Check3.setBounds(150, 900, 2000, 255);
        Command2.setCaption(u"OK"_s);
        Command2.setBounds(3300, 1140, 1200, 390);
        Command3.setCaption(u"Cancel"_s);
        Command3.setBounds(3300, 300, 1200, 390);

        Command4.setCaption(u"E&xit"_s);
        Command4.setBounds(8280, 5460, 1200, 390);
        Label2.setCaption(u"(Display for Program is set to 640 X 480)"_s);
        Label2.setForeColor(rgb(128, 0, 0));
        Label2.setBounds(120, 5520, 4500, 255);

        // Every control disabled itself: a disabled container alone leaves its controls' look.
        if (!enabled) disableAll(*this);
        // Runs when the form loads, not here. The callback is held by the form itself, so the
        // captured this remains valid as long as it can be called.
        onLoad = [this] { common::DrawProgress(Progress, 0.625f, true); };
    }

    // Disables each control and then goes into those that are containers themselves: for Frame1
    // the frame first, then its option buttons. The container passed in keeps its own state, so
    // the form stays enabled.
    static void disableAll(const forms::Container& container) {
        for (forms::Control* c : container.controls()) {
            c->setEnabled(false);
            if (auto* inner = dynamic_cast<const forms::Container*>(c)) disableAll(*inner);
        }
    }

    // Declared before Drive1, Dir1 and File1, whose initialisers use it; members are initialised
    // in this order, not in the order of use. It refers to the gallery's drives, which must
    // outlive the form.
    platform::files::Files& files;
    forms::Menu mnuFile{this, u"mnuFile"_s, u"&File"_s};
    // A parent menu has to be declared above its entries, because they take its address and attach
    // to it when constructed.
    forms::Menu mnuOpen{&mnuFile, u"mnuOpen"_s, u"&Open..."_s};
    forms::Menu mnuSep{&mnuFile, u"mnuSep"_s, u"-"_s};
    forms::Menu mnuExit{&mnuFile, u"mnuExit"_s, u"E&xit"_s};
    forms::Menu mnuHelp{this, u"mnuHelp"_s, u"&Help"_s};
    forms::Menu mnuContents{&mnuHelp, u"mnuContents"_s, u"&Contents"_s};

    forms::Label Label1{this, "Label1"};
    forms::TextBox Text1{this, "Text1"};
    forms::CommandButton Command1{this, "Command1"};
    forms::CommandButton SSCommand1{this, "SSCommand1"};
    forms::CheckBox Check1{this, "Check1"};
    forms::CheckBox Check2{this, "Check2"};
    forms::Frame Frame1{this, "Frame1"};
    // Three buttons with Frame1 as parent, so the frame must come first; the constructor's loop
    // takes the number from count().
    forms::ControlArray<forms::OptionButton> Option1{&Frame1, "Option1", 3};
    forms::Panel Panel1{this, "Panel1"};
    forms::ComboBox Combo1{this, "Combo1"};
    forms::ComboBox Combo2{this, "Combo2", -1, forms::ComboStyle::DropDownList};
    forms::ListBox List1{this, "List1"};
    forms::HScrollBar HScroll1{this, "HScroll1"};
    forms::VScrollBar VScroll1{this, "VScroll1"};
    forms::Shape Shape1{this, "Shape1"};
    forms::Shape Shape2{this, "Shape2"};
    forms::Line Line1{this, "Line1"};
    forms::Image Image1{this, "Image1"};
    forms::Image Image2{this, "Image2"};
    forms::PictureBox Picture1{this, "Picture1"};
    // The name given to the control differs from the member's, as it does for LabelNote below.
    forms::PictureBox Progress{this, "pic"};
    forms::DriveList Drive1{this, "Drive1", files};
    forms::FolderList Dir1{this, "Dir1", files};
    forms::FileList File1{this, "File1", files};
    forms::Label LabelNote{this, "Label3"};
    forms::Frame Frame2{this, "Frame2"};
    forms::Panel Panel2{&Frame2, "Panel2"};
    forms::CheckBox Check3{&Frame2, "Check3"};
    forms::CommandButton Command2{&Frame2, "Command2"};
    forms::CommandButton Command3{&Frame2, "Command3"};
    forms::CommandButton Command4{this, "Command4"};
    forms::Label Label2{this, "Label2"};
};

// The holder must take the form: the callers pass a fresh pointer and keep no copy, so without it
// the form would be destroyed on return and the widget with it. The gallery lets go of the holder
// once the window has been rendered and closed.
QWidget* showForm(std::shared_ptr<forms::Form> form, std::shared_ptr<void>& holder) {
    holder = form;
    form->show();
    return form->qtWidget()->window();
}

} // namespace

// Collects the toolkit's own pages and then those of each program. No window is built yet: an
// entry holds a function that runs when its turn comes. Names become file names, so they must be
// unique over the whole list, which main() checks before rendering.
std::vector<Entry> gallery::registry() {
    std::vector<Entry> entries = {
        {u"sampler"_s,
         [](Gallery& g, std::shared_ptr<void>& h) {
             return showForm(std::make_shared<Sampler>(g, true), h);
         }},
        {u"sampler-disabled"_s,
         [](Gallery& g, std::shared_ptr<void>& h) {
             return showForm(std::make_shared<Sampler>(g, false), h);
         }},
        {u"help-contents"_s,
         [](Gallery& g, std::shared_ptr<void>&) -> QWidget* {
             // The holder stays empty, as the window comes from openHelp and no form or program
             // has to be kept alive for it.
             return forms::openHelp(g.helpPath, forms::HelpCommand::Contents);
         }},
        {u"help-search"_s,
         [](Gallery& g, std::shared_ptr<void>&) -> QWidget* {
             forms::HelpWindow* w = forms::openHelp(g.helpPath, forms::HelpCommand::Search);
             // A null window is passed on untouched; main() then reports the page as having
             // nothing to render and continues with the next.
             if (w) w->setSearchText(u"label"_s);
             return w;
         }},
    };
    // Each program's pages under its own prefix: the programs' forms share names (Form3, Fsel).
    const struct {
        // Put before each page name, so the converter's Form2-empty is rendered to
        // picsmith-Form2-empty.png.
        const char* prefix;
        std::vector<gallery::ProgramPage> pages;
    } programs[] = {{"installer-", gallery::installerPages()},
                    {"support-", gallery::supportPages()},
                    {"picsmith-", gallery::converterPages()},
                    {"tile-", gallery::tilePages()}};
    // The table's order sets the order of rendering, after the four entries above.
    for (const auto& program : programs)
        for (const gallery::ProgramPage& page : program.pages)
            entries.push_back({QLatin1String(program.prefix) + page.name,
                               [build = page.build](Gallery& g, std::shared_ptr<void>& h) {
                                   // Adapts a program page to the registry's form by passing on
                                   // the gallery's desktop and drives. The build function is
                                   // captured by copy because the table it comes from is gone when
                                   // registry() returns.
                                   return build(g.desktop, *g.files, h);
                               }});
    return entries;
}
