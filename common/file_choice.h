#pragma once
// What the installer's file browser and Support's file picker share: a name joined to its folder,
// the ending that decides a file's class, the file-type filter and the drive list that the folder
// list follows.

#include <QString>
#include <QStringList>

namespace platform::files {
class Files;
}
namespace platform::forms {
class DriveList;
class FileList;
class FolderList;
} // namespace platform::forms

namespace common {

// A folder and a name inside it, with no doubled "\" at a drive's root.
QString inFolder(const QString& folder, const QString& name);

// The last three characters of a file name, upper-cased; no dot is looked for, so "XBMP" ends in BMP.
QString nameEnding(const QString& fileName);

// The file types of today's pictures, in the order in which every list of picture types offers them after
// its own: "PNG Files (*.PNG)" .. "SVG Files (*.SVG)".
QStringList todaysPictureTypes();

// Whether a file name ends as a picture of today's formats: in PNG, TIF or SVG, or in WEBP, HEIC, HEIF, AVIF
// or TIFF, in any letter case; as with the classic endings, no dot is looked for.
bool isTodaysPictureName(const QString& fileName);

// Gives the file list the pattern of a filter entry: the text between its first "(" and its first
// ")" ("BitMap Files (*.BMP)" gives "*.BMP"). An entry without one changes nothing.
void applyFilter(platform::forms::FileList& files, const QString& entry);

// Opens the folder list at the chosen drive's own current folder; throws when it cannot be read.
void openDriveFolder(const platform::forms::DriveList& drives, platform::forms::FolderList& folders,
                     const platform::files::Files& files);

// The same for a drive that the user chose: one that cannot be read is told ("Drive error!") and
// the drive list goes back to the drive of the folder list, which stays as it was.
void followDrive(platform::forms::DriveList& drives, platform::forms::FolderList& folders,
                 const platform::files::Files& files);

} // namespace common
