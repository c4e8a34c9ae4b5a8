/*
 * Holds the converter's shared state and the helpers its windows have in common. The Converter
 * ties the desktop, files and settings store to one slot per form; each slot gets a function that
 * builds its form with a reference back to the Converter, which is how the forms reach the shared
 * values and each other. Starting it touches the main form's slot, and the other forms are made
 * when first called for.
 */
#include "converter/converter.h"

#include "common/help.h"
#include "converter/chopped_image.h"
#include "converter/crop_tool.h"
#include "converter/cursor_converter.h"
#include "converter/main_window.h"
#include "converter/mask_selector.h"
#include "converter/notice_window.h"
#include "converter/save_location.h"
#include "converter/too_big_notice.h"
#include "platform/forms/controls.h"
#include "platform/forms/file_lists.h"

namespace converter {

void showRememberedFolder(const QString& folder, forms::FolderList& list, forms::CheckBox& box) {
    // The "0" that stands for a missing setting is one character long and so ends here.
    if (!isRemembered(folder)) {
        box.setValue(0);
        return;
    }
    // Only this step is skipped on an error, so the box is ticked even when the folder is gone.
    skipOnError([&] { list.setPath(folder); });
    box.setValue(1);
}

bool PathExists(const platform::files::Files& files, const QString& path) {
    QString p = path;
    p.replace(QLatin1Char('/'), QLatin1Char('\\'));
    const qsizetype cut = std::max(p.lastIndexOf(QLatin1Char('\\')), p.lastIndexOf(QLatin1Char(':')));
    QString folder = p.left(cut + 1);
    const QString pattern = p.mid(cut + 1);
    if (folder.isEmpty()) folder = files.curDir();
    try {
        // A path that ends in "\" names the folder itself.
        if (pattern.isEmpty()) return files.folderExists(folder);
        if (!files.listFiles(folder, pattern).isEmpty()) return true;
        const QStringList folders = files.listFolders(folder);
        // Files are tried first; folder names are then matched against the same pattern, so a
        // folder of that name counts too.
        return std::any_of(folders.begin(), folders.end(), [&](const QString& name) {
            return platform::files::Files::matchesPattern(name, pattern);
        });
    } catch (const platform::PlatformError&) {
        // A folder that cannot be read counts as holding no match.
        return false;
    }
}

QString refusedFileName(const QString& file, const QString& name) {
    using platform::files::Files;
    // Device names are tested separately, and an empty result means the name is accepted.
    if (Files::isWindowsName(name) && !Files::isDeviceName(name)) return {};
    return file + u" cannot be named\r\n  "_s + name +
           u"\r\n\r\nA name may not hold any of  \\ / : * ? \" < > |\r\n"
           "nor be a device name such as CON, PRN, AUX, NUL, COM1 or LPT1."_s;
}

bool clipboardHoldsPicture(forms::Desktop& desktop) {
    if (desktop.clipboardHasImage()) return true;
    desktop.msgBox(u"Clipboard DOES NOT contain an Image"_s, forms::mb::Exclamation, u"NOTICE"_s);
    return false;
}

void putOnClipboard(forms::Desktop& desktop, const QImage& image) {
    desktop.clipboardClear();
    desktop.clipboardSetImage(image);
}

Converter::Converter(forms::Desktop& desktop, platform::files::Files& files, platform::settings::Store& store)
    : desktop(desktop), files(files), store(store), form2([this] { return std::make_unique<Form2>(*this); }),
      form6([this] { return std::make_unique<Form6>(*this); }),
      fsel([this] { return std::make_unique<Fsel>(*this); }),
      form22([this] { return std::make_unique<Form22>(*this); }),
      form1([this] { return std::make_unique<Form1>(*this); }),
      form5([this] { return std::make_unique<Form5>(*this); }),
      form3([this] { return std::make_unique<Form3>(*this); }),
      tooBigNotice([this] { return std::make_unique<TooBigNotice>(*this); }) {}

// Defaulted here, where the form classes are complete; the header only declares them, and
// destroying the slots can need their full types.
Converter::~Converter() = default;

void Converter::start() {
    desktop.dispatch([this] {
        Form2& main = form2();
        // Making the form has already run its load, which may have ended the program, so this is
        // asked after form2() and before showing.
        if (!desktop.ended()) desktop.show(main);
    });
}

QString Converter::readSetting(const Setting& s) const {
    return store.read(s.app, s.section, s.key, NoSetting);
}

void Converter::writeSetting(const Setting& s, const QString& value) {
    store.write(s.app, s.section, s.key, value);
}

void Converter::rememberFolder(const Setting& s, QString& value, const QString& folder, bool remember) {
    skipOnError([&] {
        if (remember) {
            // Set before the write, so the folder still holds for this run if the store fails.
            value = folder;
            writeSetting(s, value);
        } else {
            // The next read then gives NoSetting, which isRemembered rejects. Deleting the whole
            // application harms no other setting, since each has its own; `value` keeps its old
            // text.
            store.deleteApplication(s.app);
        }
    });
}

void Converter::helpKey(int& keyCode, const QString& topic) {
    common::helpKey(keyCode, desktop, files, helpFilePath, helpFilePresent, topic);
}

} // namespace converter
