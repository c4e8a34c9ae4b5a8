/*
 * Supplies the converter's entries for the gallery, each a page name paired with a function that
 * brings a running converter into the state to be drawn. A ConverterRun prepares a picture folder
 * and starts the converter; the page's function then works the forms by setting folders and file
 * names and sending clicks and drags, and returns the widget to render. The files object comes
 * from outside the run, so a function that needs a further picture writes it there itself before
 * choosing it by name.
 */
#include "tools/gallery/converter_pages.h"

#include "converter/chopped_image.h"
#include "converter/converter.h"
#include "converter/crop_tool.h"
#include "converter/cursor_converter.h"
#include "converter/main_window.h"
#include "converter/mask_selector.h"
#include "converter/notice_window.h"
#include "converter/save_location.h"
#include "converter/too_big_notice.h"
#include "platform/pictures/writers.h"

#include <QPainter>

using namespace Qt::StringLiterals;

namespace gallery {

namespace {

namespace forms = platform::forms;

// One converter with its own settings, started on the gallery's desktop, its main window at a picture
// folder with the sample picture in it.
struct ConverterRun : OwnSettings {
    // What the converter may look for is put in place before start(): the folder, the sample
    // picture and, unless the page asks for the notice, the setting NONE. Written after start(),
    // that setting would come too late for anything start() reads.
    ConverterRun(forms::Desktop& desktop, platform::files::Files& files, bool notice)
        : app(desktop, files, store) {
        // The folder is made only when missing, since files is handed in and may already hold it;
        // the sample is written again either way.
        if (!files.folderExists(u"C:\\VASTO\\Pictures"_s)) files.makeFolder(u"C:\\VASTO\\Pictures"_s);
        platform::pictures::saveBmp(samplePicture(), files, u"C:\\VASTO\\Pictures\\sample.bmp"_s);
        if (!notice) app.writeSetting(converter::NoticeSetting, u"NONE"_s);
        app.start();
    }
    converter::Form2& main() { return app.form2(); }
    // The sample picture loaded from the file list.
    converter::Form2& loaded() {
        // The folder is set before the file name, because the name is given without a path and is
        // meant for the list of that folder.
        converter::Form2& w = main();
        w.Dir1.setPath(u"C:\\VASTO\\Pictures"_s);
        w.File1.setFileName(u"sample.bmp"_s);
        return w;
    }
    // The base with its store is built before this member and destroyed after it, so the store
    // outlives the converter that was given it.
    converter::Converter app;
};

using Build = std::function<QWidget*(ConverterRun&)>;

// Notice stays false unless a page asks for it; Form6-notice is the one that does.
ProgramPage page(const QString& name, Build build, bool notice = false) {
    return runPage<ConverterRun>(name, std::move(build), notice);
}

// The sample picture, large enough to chop a part out of.
QImage largeSample() {
    // Ignoring the aspect ratio makes the result exactly 192 x 144, so fixed coordinates used on
    // it stay valid whatever shape the sample has.
    return samplePicture().scaled(192, 144, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// The crop tool with the large sample loaded from a file; chopped: a rectangle dragged over it, the
// result beside it.
QWidget* cropTool(ConverterRun& r, bool chopped) {
    // Form2-large-picture uses the same file name for a 560 x 400 picture, so the file is written
    // here each time instead of relying on one left by another page.
    platform::pictures::saveBmp(largeSample(), r.app.files, u"C:\\VASTO\\Pictures\\large.bmp"_s);
    converter::Form1& tool = r.app.form1();
    tool.Dir2.setPath(u"C:\\VASTO\\Pictures"_s);
    tool.File1.setFileName(u"large.bmp"_s);
    if (chopped) {
        // The drag runs from (20, 40) to (124, 116), 104 across and 76 down, with one move on the
        // way before the release at the end point.
        tool.Picture1.userMouseDown(forms::mouse::Left, 0, 20, 40);
        tool.Picture1.userMouseMove(forms::mouse::Left, 0, 80, 80);
        tool.Picture1.userMouseMove(forms::mouse::Left, 0, 124, 116);
        tool.Picture1.userMouseUp(forms::mouse::Left, 0, 124, 116);
    }
    return shown(tool);
}

// A 32 x 32 arrow on a transparent ground, as a cursor holds it.
QImage arrow() {
    QImage img(32, 32, QImage::Format_ARGB32);
    // A new QImage has undefined pixels, so it is cleared before the arrow is painted.
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::white);
    // drawPolygon joins the last point (20, 16) back to the tip at (2, 2), so the outline closes
    // without repeating the tip.
    p.drawPolygon(QPolygon({QPoint(2, 2), QPoint(2, 24), QPoint(8, 18), QPoint(13, 28), QPoint(17, 26),
                            QPoint(12, 16), QPoint(20, 16)}));
    return img;
}

// The states build on each other: Saved takes all the steps of Converted and then one more click.
enum class CursorState { Idle, Converted, Saved };

QWidget* cursorConverter(ConverterRun& r, CursorState state) {
    platform::pictures::saveIco(arrow(), r.app.files, u"C:\\VASTO\\Pictures\\arrow.ico"_s);
    converter::Form3& w = r.app.form3();
    w.Dir2.setPath(u"C:\\VASTO\\Pictures"_s);
    // Idle stops with the folder open and arrow.ico written, but no file chosen.
    if (state == CursorState::Idle) return shown(w);
    w.Combo2.setListIndex(1);
    w.File1.setFileName(u"arrow.ico"_s);
    w.SSCommand1.userClick();
    w.Text3.setText(u"arrow"_s);
    if (state == CursorState::Saved) w.SSCommand4.userClick();
    return shown(w);
}

} // namespace

// Names must be unique: the gallery's main gives up with status 1, before rendering anything, when
// two entries share one.
std::vector<ProgramPage> converterPages() {
    return {
        page(
            u"Form6-notice"_s, [](ConverterRun& r) { return shown(r.app.form6()); }, true),
        page(u"Form2-empty"_s, [](ConverterRun& r) { return shown(r.main()); }),
        page(u"Form2-picture"_s, [](ConverterRun& r) { return shown(r.loaded()); }),
        page(u"Form2-large-picture"_s,
             [](ConverterRun& r) {
                 // Shown at its own size, it shows in the view's frame alone.
                 const QImage large = samplePicture().scaled(560, 400);
                 platform::pictures::saveBmp(large, r.app.files, u"C:\\VASTO\\Pictures\\large.bmp"_s);
                 converter::Form2& w = r.main();
                 w.Dir1.setPath(u"C:\\VASTO\\Pictures"_s);
                 w.File1.setFileName(u"large.bmp"_s);
                 return shown(w);
             }),
        page(u"Form2-fit-mode"_s,
             [](ConverterRun& r) {
                 converter::Form2& w = r.loaded();
                 w.Option1.setValue(true);
                 return shown(w);
             }),
        page(u"Form2-converted"_s,
             [](ConverterRun& r) {
                 converter::Form2& w = r.loaded();
                 w.SSCommand3.userClick();
                 w.Text2.setText(u"sunny"_s);
                 return shown(w);
             }),
        page(u"Form2-full-res"_s,
             [](ConverterRun& r) {
                 // The option and SSCommand7 come before SSCommand3, so that its click finds both
                 // already applied.
                 converter::Form2& w = r.loaded();
                 w.Option1.setValue(true);
                 w.SSCommand7.userClick();
                 w.SSCommand3.userClick();
                 return shown(w);
             }),
        page(u"Fsel"_s,
             [](ConverterRun& r) {
                 converter::Fsel& d = r.app.fsel();
                 d.txtFileName.setText(u"sunny.ico"_s);
                 return shown(d);
             }),
        page(u"Form22"_s,
             [](ConverterRun& r) {
                 converter::Form22& s = r.app.form22();
                 s.Picture1.setPicture(samplePicture());
                 // Only a press is sent, with no move or release, unlike the crop tool's full
                 // drag.
                 s.Picture1.userMouseDown(forms::mouse::Left, 0, 36, 10);
                 return shown(s);
             }),
        page(u"Form22-preview"_s,
             [](ConverterRun& r) {
                 converter::Form22& s = r.app.form22();
                 s.Picture1.setPicture(samplePicture());
                 s.Picture1.userMouseDown(forms::mouse::Left, 0, 4, 4);
                 s.Command3.userClick();
                 return shown(s);
             }),
        page(u"TooBigNotice"_s, [](ConverterRun& r) { return shown(r.app.tooBigNotice()); }),
        page(u"Form1-file"_s, [](ConverterRun& r) { return cropTool(r, false); }),
        page(u"Form1-selection"_s, [](ConverterRun& r) { return cropTool(r, true); }),
        page(u"Form5"_s,
             [](ConverterRun& r) {
                 converter::Form5& w = r.app.form5();
                 // The part covers columns 20 to 169 and rows 40 to 129, inside the 192 x 144
                 // sample; an area reaching past the edge would be padded with blank pixels.
                 w.Picture1.setPicture(largeSample().copy(20, 40, 150, 90));
                 w.Picture1.setVisible(true);
                 return shown(w);
             }),
        page(u"Form3-idle"_s, [](ConverterRun& r) { return cursorConverter(r, CursorState::Idle); }),
        page(u"Form3-converted"_s,
             [](ConverterRun& r) { return cursorConverter(r, CursorState::Converted); }),
        page(u"Form3-saved"_s, [](ConverterRun& r) { return cursorConverter(r, CursorState::Saved); }),
    };
}

} // namespace gallery
