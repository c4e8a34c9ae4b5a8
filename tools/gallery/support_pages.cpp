/*
 * Builds the gallery pages for the slot editor and its file picker, each from a fresh SupportRun
 * handed to runPage. The run's constructor fills the settings store, then the page's lambda brings
 * the program to the wanted state and returns the widget to show. Editor pages start the program
 * first; picker pages go straight to the picker without calling start().
 */
#include "tools/gallery/support_pages.h"

#include "common/slot_settings.h"
#include "platform/files/files.h"
#include "support/file_picker.h"
#include "support/preference_editor.h"
#include "support/support_program.h"

using namespace Qt::StringLiterals;

namespace gallery {

namespace {

namespace forms = platform::forms;

// One slot editor with its own settings: slot 2 as the installer leaves it, and the demonstration icon.
struct SupportRun : OwnSettings {
    SupportRun(forms::Desktop& desktop, platform::files::Files& files, const QString& commandLine)
        : app(desktop, files, store, commandLine) {
        // The digit at the end of these keys is the slot number, so they serve the pages whose
        // command line is "2"; the demonstration keys below carry no number.
        store.write(common::SlotApp, common::SlotSection, u"Image2"_s, u"C:\\VASTO\\SUNSET.VTI"_s);
        store.write(common::SlotApp, common::SlotSection, u"Oper2"_s, u"C:\\VASTO\\Vasto1.exe"_s);
        store.write(common::SlotApp, common::SlotSection, u"TiT2"_s, u"Sunset"_s);
        store.write(common::SlotApp, common::DemoSection, u"image"_s, u"C:\\VASTO\\DEMO.VTI"_s);
        store.write(common::SlotApp, common::DemoSection, u"oper"_s, u"C:\\VASTO\\Settings.txt"_s);
        store.write(common::SlotApp, common::DemoSection, u"Tit"_s, u"Demo tile"_s);
    }
    // The store comes from the base class, which is built before this member, so app can take a
    // reference to it. The constructor's body fills the store only after app exists, but before a
    // page's lambda uses it.
    support::SupportProgram app;
};

ProgramPage editor(const QString& name, const QString& commandLine, bool saved) {
    return runPage<SupportRun>(
        name,
        [saved](SupportRun& r) {
            r.app.start();
            support::Form3& w = r.app.form3();
            // Nothing is saved here: the page only turns the label on, after start() has run.
            if (saved) w.Label5.setVisible(true);
            return w.qtWidget()->window();
        },
        commandLine);
}

// A prepared image and a document in the install folder, for the picker's preview and lists.
void writePickerFiles(platform::files::Files& files) {
    // The format is named because QImage would otherwise choose it from the suffix, and .VTI is
    // not one it knows.
    samplePicture()
        .convertToFormat(QImage::Format_RGB32)
        .save(files.toHost(u"C:\\VASTO\\MEADOW.VTI"_s), "BMP");
    files.writeAtomic(u"C:\\VASTO\\README.DOC"_s, QByteArray("doc"));
}

ProgramPage picker(const QString& name, int mode) {
    return runPage<SupportRun>(
        name,
        [mode](SupportRun& r) {
            writePickerFiles(r.app.files);
            // The files and the mode are set before picker() is called, and the name is chosen
            // last, so that it refers to a file already there.
            r.app.pickerMode = mode;
            support::Fsel5& p = r.app.picker();
            p.filFiles.setFileName(mode == support::PickPicture ? u"MEADOW.VTI"_s : u"README.DOC"_s);
            return shown(p);
        },
        u"2"_s);
}

} // namespace

std::vector<ProgramPage> supportPages() {
    return {
        editor(u"Form3-slot"_s, u"2"_s, false),         editor(u"Form3-slot-saved"_s, u"2"_s, true),
        editor(u"Form3-demo"_s, u"9"_s, false),         picker(u"Fsel5-picture"_s, support::PickPicture),
        picker(u"Fsel5-target"_s, support::PickTarget),
    };
}

} // namespace gallery
