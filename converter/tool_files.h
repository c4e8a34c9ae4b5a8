#pragma once
// What the crop tool and the cursor converter share: the Force Folder box of their file-selection
// group, the path of the chosen file, the limit on its size and the loading of it.

#include "converter/converter.h"
#include "platform/pictures/picture.h"

#include <QString>
#include <initializer_list>

namespace platform::forms {
class ComboBox;
class Control;
class DriveList;
class FileList;
class FolderList;
class Label;
class TextBox;
} // namespace platform::forms

namespace converter {

// What a reader calls the file-selection group: the file name and Force Folder boxes by their labels,
// the lists by what they hold.
void nameFileGroup(const forms::Label& nameLabel, forms::TextBox& name, forms::FileList& files,
                   const forms::Label& folderLabel, forms::TextBox& folder, forms::FolderList& folders,
                   forms::ComboBox& types, forms::DriveList& drives);

// Shows or hides the controls together.
void showControls(std::initializer_list<forms::Control*> controls, bool on);

// The largest file the tools take, in bytes.
inline constexpr qint64 MaxToolFileSize = 350000;

// Force Folder, key by key: a typed ";" becomes ":" and a "/" becomes "\". Enter in a box that holds
// text opens that text, in capitals, in the folder list (followed by "\" unless it ends in "/"),
// refreshes the list and empties the box; a folder that cannot be opened leaves the list where it was.
void forceFolderKeyPress(forms::TextBox& box, forms::FolderList& folders, int& ascii);

// The chosen file: the list's folder and the chosen name while the name box holds that name, else
// the name box's text.
QString chosenFile(const forms::FileList& files, const QString& nameBoxText);

// A file over the limit, or one whose length cannot be read, is told ("This file is too big for
// this form") and refused: true.
bool refuseTooBigFile(Converter& app, const QString& path);

// The picture in the file; an empty one for a file that is no picture or cannot be read.
platform::pictures::Picture loadToolPicture(Converter& app, const QString& path);

} // namespace converter
