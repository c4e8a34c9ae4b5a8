#pragma once
// What the suite's programs need in the data folder, made at a program's start where it is missing.

#include "common/suite_files.h"

#include <QString>
#include <QStringList>

namespace platform::files {
class Files;
}

namespace common {

// The install folder that the suite prepares and its programs start in.
QString defaultInstallFolder(); // "C:\VASTO"

// Makes what is missing: the install folder with the tile program under its four names (Vasto1.exe ..
// Vasto4.exe) and Support.exe beside them, the help files, the sample pictures in its folder Pictures
// (only when that folder is new, so pictures the user removed stay removed), and the Paint program.
// A link that points nowhere (the programs were moved) is made again; whatever else is there is kept.
// Returns one line for each thing that could not be made, naming it and why.
QStringList prepareInstallFolder(platform::files::Files& files, const SuiteFiles& suite);

// C:\WINDOWS\PBRUSH.EXE, the Paint program that the converter starts: a link to the first paint program
// of this desktop on the search path, made again when the one it named is gone. With none there is no
// Paint program, and the converter says so.
void linkPaintProgram(const platform::files::Files& files);

} // namespace common
