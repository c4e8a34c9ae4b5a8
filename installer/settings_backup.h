#pragma once
// The settings backup file Settings.txt: a line with the marker "RM", then one record for each slot
// that has a picture, in the comma-separated form of sequential files (quoted texts, plain numbers,
// CR LF, Windows-1252).

namespace installer {

class Installer;

// The writer behind the finishing window's "Save your setting(s) to disk?": writes the slot settings
// to Settings.txt in the install folder (or where the user chooses when no install folder is
// recorded). A setting that the file cannot hold, or a write that fails, is told and leaves any
// earlier file as it was. True when the file was written.
bool saveSettingsToDisk(Installer& app);

// "Input Settings from Disk": replaces the slot settings with those of a backup file, then goes on to
// the finishing window or back to the main window as the user chooses.
void inputSettingsFromDisk(Installer& app);

} // namespace installer
