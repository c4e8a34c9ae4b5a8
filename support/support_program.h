#pragma once
// The slot editor program: its platform services, its program-wide values and its forms.

#include "platform/files/files.h"
#include "platform/forms/desktop.h"
#include "platform/forms/form.h"
#include "platform/settings/store.h"

#include <QString>

namespace support {

namespace forms = platform::forms;

class ScaffoldWindow;

class SupportProgram {
public:
    // commandLine: the program's one argument, empty when it was started without one.
    SupportProgram(forms::Desktop& desktop, platform::files::Files& files, platform::settings::Store& store,
                   QString commandLine);
    ~SupportProgram();
    SupportProgram(const SupportProgram&) = delete;
    SupportProgram& operator=(const SupportProgram&) = delete;

    // Shows the first window; returns at once.
    void start();

    forms::Desktop& desktop;
    platform::files::Files& files;
    platform::settings::Store& store;
    const QString commandLine;

    // Program-wide values of the editor and its file picker.
    QString slotArgument;  // the command-line argument, unchanged
    QString addressFolder; // "Address" of the demonstration section, default "0"
    int pickerMode = 0;    // 1 picture, 2 target
    QString pickerResult;  // empty when nothing was chosen

    ScaffoldWindow& scaffold();

private:
    forms::FormSlot<ScaffoldWindow> scaffold_;
};

} // namespace support
