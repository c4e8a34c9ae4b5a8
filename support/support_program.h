#pragma once
// The slot editor program: its platform services, its program-wide values and its forms.

#include "platform/files/files.h"
#include "platform/forms/desktop.h"
#include "platform/forms/form.h"
#include "platform/settings/store.h"

#include <QString>

#include <functional>

namespace common {
struct SuiteFiles;
}

namespace support {

namespace forms = platform::forms;

class Form3;
class Fsel5;

// What the file picker is asked for.
inline constexpr int PickPicture = 1;
inline constexpr int PickTarget = 2;

// A command line that names nothing to edit (none at all, or anything but "1" .. "4" and "9"): the user
// is told why, and the answer is true. Asked before the settings store is opened, so such a start reads
// and writes nothing, not even a store or a data folder that is not there yet.
bool refuseCommandLine(forms::Desktop& desktop, const QString& commandLine);

// Support's whole run: a refused command line ends it at once (exit code 0 without an argument, 2 for
// an argument that names nothing to edit); otherwise the editor opens on the data folder's store
// (prepared from the suite's files when given, as common::runProgram says) and eventLoop runs while
// it shows.
int runSupport(forms::Desktop& desktop, const QString& dataFolder, const QString& commandLine,
               const std::function<int()>& eventLoop, const common::SuiteFiles* suite = nullptr);

class SupportProgram {
public:
    // commandLine: the program's one argument, empty when it was started without one.
    SupportProgram(forms::Desktop& desktop, platform::files::Files& files, platform::settings::Store& store,
                   QString commandLine);
    ~SupportProgram();
    SupportProgram(const SupportProgram&) = delete;
    SupportProgram& operator=(const SupportProgram&) = delete;

    // Shows the preference editor; its load runs the start-up. Returns at once; a start-up that
    // ended the program leaves no window.
    void start();

    forms::Desktop& desktop;
    platform::files::Files& files;
    platform::settings::Store& store;
    const QString commandLine;

    // F1 in the window opens the help file at this topic.
    void giveHelp(forms::Form& form, const QString& topic);

    // The slot settings, read with the default "0".
    QString readSetting(const QString& section, const QString& key) const;

    // Program-wide values of the editor and its file picker.
    QString slotArgument;  // the command-line argument, unchanged
    QString addressFolder; // "Address" of the demonstration section, default "0"
    int pickerMode = 0;    // PickPicture or PickTarget
    QString pickerResult;  // empty when nothing was chosen
    // The help file: "Support.hlp" in the folder current when the program starts, and whether it is
    // there.
    const QString helpFilePath;
    const bool helpFilePresent;

    // The forms: made (and loaded) on first touch by calling the slot (`form3()`), fresh again after a
    // close; `picker.loaded()` says whether one is loaded now, without loading one.
    forms::FormSlot<Form3> form3;
    forms::FormSlot<Fsel5> picker;
};

} // namespace support
