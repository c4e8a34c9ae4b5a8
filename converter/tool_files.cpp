/*
 * Helpers for choosing and loading a picture file in the tools. They turn platform errors into
 * plain results, such as a refusal or an empty picture, so callers need not catch them.
 */
#include "converter/tool_files.h"

#include "common/file_choice.h"
#include "platform/core/error.h"
#include "platform/forms/controls.h"
#include "platform/forms/file_lists.h"
#include "platform/pictures/loader.h"

using namespace Qt::StringLiterals;

namespace converter {

void nameFileGroup(const forms::Label& nameLabel, forms::TextBox& name, forms::FileList& files,
                   const forms::Label& folderLabel, forms::TextBox& folder, forms::FolderList& folders,
                   forms::ComboBox& types, forms::DriveList& drives) {
    name.setLabelledBy({&nameLabel});
    files.setAccessibleName(u"Files"_s);
    folder.setLabelledBy({&folderLabel});
    folders.setAccessibleName(u"Folders"_s);
    types.setAccessibleName(u"File type"_s);
    drives.setAccessibleName(u"Drives"_s);
}

void showControls(std::initializer_list<forms::Control*> controls, bool on) {
    for (forms::Control* c : controls)
        c->setVisible(on);
}

// Changing ascii changes the character that is typed; 0 swallows the Enter.
void forceFolderKeyPress(forms::TextBox& box, forms::FolderList& folders, int& ascii) {
    if (ascii == ';') ascii = ':';
    if (ascii == '/') ascii = '\\';
    if (ascii != forms::key::Return) return;
    ascii = 0;
    const QString typed = box.text();
    if (typed.isEmpty()) return;
    // A failed path is skipped, so the refresh and the emptying below still run.
    platform::skipOnError([&] {
        folders.setPath(typed.endsWith(QLatin1Char('/')) ? typed.toUpper() : typed.toUpper() + u"\\"_s);
    });
    folders.refresh();
    box.setText(QString());
}

// With "sun.bmp" selected in C:\Pics, the same text in the box gives C:\Pics\sun.bmp; any other
// text is returned as typed.
QString chosenFile(const forms::FileList& files, const QString& nameBoxText) {
    const QString name = files.fileName();
    return nameBoxText == name ? common::inFolder(files.path(), name) : nameBoxText;
}

bool refuseTooBigFile(Converter& app, const QString& path) {
    // The -1 survives a failed reading and fails the test below, so an unreadable file is refused.
    // Lengths from 0 to exactly 350000 pass.
    qint64 length = -1;
    try {
        length = app.files.fileLength(path);
    } catch (const platform::PlatformError&) {
    }
    if (length >= 0 && length <= MaxToolFileSize) return false;
    app.desktop.msgBox(u"This file is too big for this form\r\nTry and cut it's size down!"_s,
                       forms::mb::OkOnly, u"Try another size"_s);
    return true;
}

// Callers must check for an empty picture, since a platform error is not passed on.
platform::pictures::Picture loadToolPicture(Converter& app, const QString& path) {
    try {
        return platform::pictures::loadPicture(app.files, path);
    } catch (const platform::PlatformError&) {
        return {};
    }
}

} // namespace converter
