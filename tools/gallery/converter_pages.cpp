#include "tools/gallery/converter_pages.h"

#include "converter/converter.h"
#include "converter/main_window.h"
#include "converter/mask_selector.h"
#include "converter/notice_window.h"
#include "converter/save_location.h"
#include "platform/pictures/writers.h"
#include "platform/settings/store.h"

#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace gallery {

namespace {

namespace forms = platform::forms;

// One converter with its own settings, started on the gallery's desktop, its main window at a picture
// folder with the sample picture in it.
struct ConverterRun {
    ConverterRun(forms::Desktop& desktop, platform::files::Files& files, bool notice)
        : store(settings.filePath(u"settings.db"_s)), app(desktop, files, store) {
        if (!files.folderExists(u"C:\\VASTO\\Pictures"_s)) files.makeFolder(u"C:\\VASTO\\Pictures"_s);
        platform::pictures::saveBmp(samplePicture(), files.toHost(u"C:\\VASTO\\Pictures\\sample.bmp"_s));
        if (!notice) app.writeSetting(converter::NoticeSetting, u"NONE"_s);
        app.start();
    }
    converter::Form2& main() { return app.form2(); }
    // The sample picture loaded from the file list.
    converter::Form2& loaded() {
        converter::Form2& w = main();
        w.Dir1.setPath(u"C:\\VASTO\\Pictures"_s);
        w.File1.setFileName(u"sample.bmp"_s);
        return w;
    }
    QTemporaryDir settings;
    platform::settings::Store store;
    converter::Converter app;
};

using Build = std::function<QWidget*(ConverterRun&)>;

ProgramPage page(const QString& name, Build build, bool notice = false) {
    return {name, [=](forms::Desktop& d, platform::files::Files& f, std::shared_ptr<void>& h) {
                auto run = std::make_shared<ConverterRun>(d, f, notice);
                h = run;
                return build(*run);
            }};
}

QWidget* window(forms::Form& form) {
    form.desktop().show(form);
    return form.qtWidget()->window();
}

} // namespace

std::vector<ProgramPage> converterPages() {
    return {
        page(u"Picsmith-Form6-notice"_s, [](ConverterRun& r) { return window(r.app.form6()); }, true),
        page(u"Picsmith-Form2-empty"_s, [](ConverterRun& r) { return window(r.main()); }),
        page(u"Picsmith-Form2-picture"_s, [](ConverterRun& r) { return window(r.loaded()); }),
        page(u"Picsmith-Form2-fit-mode"_s,
             [](ConverterRun& r) {
                 converter::Form2& w = r.loaded();
                 w.Option1.setValue(true);
                 return window(w);
             }),
        page(u"Picsmith-Form2-converted"_s,
             [](ConverterRun& r) {
                 converter::Form2& w = r.loaded();
                 w.SSCommand3_Click();
                 w.Text2.setText(u"sunny"_s);
                 return window(w);
             }),
        page(u"Picsmith-Form2-full-res"_s,
             [](ConverterRun& r) {
                 converter::Form2& w = r.loaded();
                 w.Option1.setValue(true);
                 w.SSCommand7.userClick();
                 w.SSCommand3_Click();
                 return window(w);
             }),
        page(u"Picsmith-Fsel"_s,
             [](ConverterRun& r) {
                 converter::Fsel& d = r.app.fsel();
                 d.txtFileName.setText(u"sunny.ico"_s);
                 return window(d);
             }),
        page(u"Picsmith-Form22"_s,
             [](ConverterRun& r) {
                 converter::Form22& s = r.app.form22();
                 s.Picture1.setPicture(samplePicture());
                 s.Picture1.userMouseDown(forms::mouse::Left, 0, 36, 10);
                 return window(s);
             }),
        page(u"Picsmith-Form22-preview"_s,
             [](ConverterRun& r) {
                 converter::Form22& s = r.app.form22();
                 s.Picture1.setPicture(samplePicture());
                 s.Picture1.userMouseDown(forms::mouse::Left, 0, 4, 4);
                 s.Command3.userClick();
                 return window(s);
             }),
    };
}

} // namespace gallery
