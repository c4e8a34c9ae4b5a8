/*
 * Checks a typed file name before a save: first that it is there and acceptable, with its
 * extension added, then that an existing file may be replaced. A refusal is told or asked in a
 * message box, and the focus goes back to the name box.
 */
#include "converter/save_name.h"

#include "common/file_exists.h"
#include "converter/converter.h"

namespace converter {

using namespace Qt::StringLiterals;

namespace {

// Compares the last four characters, so the extension must be four long with its dot: "SUN.ICO"
// stays, "sun" becomes "sun.ico".
void addExtension(const NameBox& name) {
    if (name.box.text().right(4).toUpper() == name.extension.toUpper()) return;
    name.box.setText(name.box.text() + name.extension);
    if (name.extensionAdded) name.extensionAdded();
}

} // namespace

bool nameToSaveUnder(forms::Desktop& desktop, const NameBox& name) {
    if (name.box.text().isEmpty()) {
        desktop.msgBox(name.prompt, forms::mb::OkOnly, u"PLEASE"_s);
        name.box.setFocus();
        return false;
    }
    if (name.extensionFirst) addExtension(name);
    // A name with a folder in it would put the file somewhere else than the window says.
    if (const QString refused = refusedFileName(name.fileKind, name.box.text()); !refused.isEmpty()) {
        desktop.msgBox(name.refusalNote.isEmpty() ? refused : refused + u"\r\n"_s + name.refusalNote,
                       forms::mb::Exclamation);
        name.box.setText(QString());
        name.box.setFocus();
        return false;
    }
    if (!name.extensionFirst) addExtension(name);
    return true;
}

bool mayWrite(forms::Desktop& desktop, const platform::files::Files& files, forms::TextBox& box,
              const QString& path) {
    if (!common::FileExists(files, path)) return true;
    const int answer = desktop.msgBox(u"Do you wish to overwrite\r\n  "_s + path,
                                      forms::mb::YesNo + forms::mb::Question, u"Cannot be undone"_s);
    // Any answer but No lets the write go ahead.
    if (answer != forms::mb::No) return true;
    box.setText(QString());
    box.setFocus();
    return false;
}

// Only the literal goes through arg(), so a percent sign in the error text or the outcome stays
// untouched.
QString nothingWritten(const platform::PlatformError& e, const QString& outcome) {
    return e.text() + u" (error %1). "_s.arg(e.number()) + outcome;
}

} // namespace converter
