/*
 * Backs a file browser built from a drive list, a folder list and a file list. A chosen drive
 * moves the folder list, a filter entry narrows the file list, and a name's last letters decide
 * its class.
 */
#include "common/file_choice.h"

#include "platform/core/error.h"
#include "platform/files/files.h"
#include "platform/forms/desktop.h"
#include "platform/forms/file_lists.h"
#include "platform/forms/form.h"

using namespace Qt::StringLiterals;

namespace common {

namespace forms = platform::forms;

QString inFolder(const QString& folder, const QString& name) {
    return folder.endsWith(QLatin1Char('\\')) ? folder + name : folder + QLatin1Char('\\') + name;
}

QString nameEnding(const QString& fileName) {
    return fileName.right(3).toUpper();
}

QStringList todaysPictureTypes() {
    return {u"PNG Files (*.PNG)"_s,   u"WebP Files (*.WEBP)"_s,       u"HEIC Files (*.HEIC;*.HEIF)"_s,
            u"AVIF Files (*.AVIF)"_s, u"TIFF Files (*.TIF;*.TIFF)"_s, u"SVG Files (*.SVG)"_s};
}

bool isTodaysPictureName(const QString& fileName) {
    // Two lists because nameEnding sees three characters: a name ending in "tiff" gives "IFF", so
    // the longer endings are matched on four.
    static const QStringList three = {u"PNG"_s, u"TIF"_s, u"SVG"_s};
    static const QStringList four = {u"WEBP"_s, u"HEIC"_s, u"HEIF"_s, u"AVIF"_s, u"TIFF"_s};
    return three.contains(nameEnding(fileName)) || four.contains(fileName.right(4).toUpper());
}

void applyFilter(forms::FileList& files, const QString& entry) {
    const qsizetype open = entry.indexOf(QLatin1Char('('));
    const qsizetype close = entry.indexOf(QLatin1Char(')'));
    // Also covers a missing ")". In "PNG Files (*.PNG)" the brackets are at 10 and 16, so five
    // characters from 11 are taken.
    if (open < 0 || close <= open) return;
    files.setPattern(entry.mid(open + 1, close - open - 1));
}

void openDriveFolder(const forms::DriveList& drives, forms::FolderList& folders,
                     const platform::files::Files& files) {
    // Takes the first character only, so the drive text must not be empty.
    folders.setPath(files.curDir(drives.drive().at(0)));
}

void followDrive(forms::DriveList& drives, forms::FolderList& folders, const platform::files::Files& files) {
    try {
        openDriveFolder(drives, folders, files);
    } catch (const platform::PlatformError&) {
        drives.form().desktop().msgBox(u"Drive error!"_s, forms::mb::Exclamation, u"Error"_s);
        drives.setDrive(folders.path());
    }
}

} // namespace common
