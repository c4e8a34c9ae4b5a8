#pragma once
// The settings backup file Settings.txt: a line with the marker "RM", then one record for each slot
// that has a picture, in the comma-separated form of sequential files (quoted texts, plain numbers,
// CR LF, Windows-1252).

#include <QByteArray>
#include <QString>
#include <functional>
#include <vector>

namespace installer {

using namespace Qt::StringLiterals;

class Installer;

inline const QString BackupMarker = u"RM"_s;

// One slot's record: its nine fields in the order of the file.
struct SlotRecord {
    QString slot; // "1" to "4"; a record with another slot field restores nothing
    QString image;
    QString oper;
    QString title;
    qint32 typeColor = 0;
    qint32 backColor = 0;
    qint32 y = 0; // the vertical position comes before the horizontal one
    qint32 x = 0;
    QString shortcut;
};

// A backup file read and checked whole, before any setting is replaced.
struct BackupReading {
    enum class Outcome { Read, WrongFile, DamagedRecord, MissingPicture };
    Outcome outcome = Outcome::Read;
    std::vector<SlotRecord> records; // every record, when the file was read
    int line = 0;                    // the line at fault, counted from 1
    QString fault;                   // what is wrong with a damaged record
    QString slot;                    // the slot field of the record whose picture is missing
};

// Reads the file's bytes. Records are checked in file order: the first damaged record, or the first
// record whose picture does not exist, ends the reading. Blank lines are passed over.
BackupReading ReadSettingsBackup(const QByteArray& data,
                                 const std::function<bool(const QString&)>& fileExists);

// The writer behind the finishing window's "Save your setting(s) to disk?": writes the slot settings
// to Settings.txt in the install folder (or where the user chooses when no install folder is
// recorded). A setting that the file cannot hold, or a write that fails, is told and leaves any
// earlier file as it was. True when the file was written.
bool SaveSettingsToDisk(Installer& app);

// "Input Settings from Disk": replaces the slot settings with those of a backup file, then goes on to
// the finishing window or back to the main window as the user chooses.
void InputSettingsFromDisk(Installer& app);

} // namespace installer
