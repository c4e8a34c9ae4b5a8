#include "tools/gallery/support_pages.h"

#include "common/slot_settings.h"
#include "platform/files/files.h"
#include "platform/settings/store.h"
#include "support/file_picker.h"
#include "support/preference_editor.h"
#include "support/support_program.h"

#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace gallery {

namespace {

namespace forms = platform::forms;

// One slot editor with its own settings: slot 2 as the installer leaves it, and the demonstration icon.
struct SupportRun {
    SupportRun(forms::Desktop& desktop, platform::files::Files& files, const QString& commandLine)
        : store(settings.filePath(u"settings.db"_s)), app(desktop, files, store, commandLine) {
        store.write(common::SlotApp, common::SlotSection, u"Image2"_s, u"C:\\VASTO\\SUNSET.VTI"_s);
        store.write(common::SlotApp, common::SlotSection, u"Oper2"_s, u"C:\\VASTO\\Vasto1.exe"_s);
        store.write(common::SlotApp, common::SlotSection, u"TiT2"_s, u"Sunset"_s);
        store.write(common::SlotApp, common::DemoSection, u"image"_s, u"C:\\VASTO\\DEMO.VTI"_s);
        store.write(common::SlotApp, common::DemoSection, u"oper"_s, u"C:\\VASTO\\Settings.txt"_s);
        store.write(common::SlotApp, common::DemoSection, u"Tit"_s, u"Demo tile"_s);
    }
    QTemporaryDir settings;
    platform::settings::Store store;
    support::SupportProgram app;
};

QWidget* editor(forms::Desktop& d, platform::files::Files& f, std::shared_ptr<void>& holder,
                const QString& commandLine, bool saved) {
    auto run = std::make_shared<SupportRun>(d, f, commandLine);
    holder = run;
    run->app.start();
    support::Form3& w = run->app.form3();
    if (saved) w.Label5.setVisible(true);
    return w.qtWidget()->window();
}

// A prepared image and a document in the install folder, for the picker's preview and lists.
void writePickerFiles(platform::files::Files& files) {
    samplePicture()
        .convertToFormat(QImage::Format_RGB32)
        .save(files.toHost(u"C:\\VASTO\\MEADOW.VTI"_s), "BMP");
    files.writeAtomic(u"C:\\VASTO\\README.DOC"_s, QByteArray("doc"));
}

QWidget* picker(forms::Desktop& d, platform::files::Files& f, std::shared_ptr<void>& holder, int mode) {
    writePickerFiles(f);
    auto run = std::make_shared<SupportRun>(d, f, u"2"_s);
    holder = run;
    run->app.pickerMode = mode;
    support::Fsel5& p = run->app.picker();
    p.filFiles.setFileName(mode == support::PickPicture ? u"MEADOW.VTI"_s : u"README.DOC"_s);
    d.show(p);
    return p.qtWidget()->window();
}

} // namespace

std::vector<ProgramPage> supportPages() {
    return {
        {u"Form3-slot"_s, [](forms::Desktop& d, platform::files::Files& f,
                             std::shared_ptr<void>& h) { return editor(d, f, h, u"2"_s, false); }},
        {u"Form3-slot-saved"_s, [](forms::Desktop& d, platform::files::Files& f,
                                   std::shared_ptr<void>& h) { return editor(d, f, h, u"2"_s, true); }},
        {u"Form3-demo"_s, [](forms::Desktop& d, platform::files::Files& f,
                             std::shared_ptr<void>& h) { return editor(d, f, h, u"9"_s, false); }},
        {u"Fsel5-picture"_s, [](forms::Desktop& d, platform::files::Files& f,
                                std::shared_ptr<void>& h) { return picker(d, f, h, support::PickPicture); }},
        {u"Fsel5-target"_s, [](forms::Desktop& d, platform::files::Files& f,
                               std::shared_ptr<void>& h) { return picker(d, f, h, support::PickTarget); }},
    };
}

} // namespace gallery
