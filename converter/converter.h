#pragma once
// The converter program: its platform services, its program-wide values and its forms.

#include "platform/files/files.h"
#include "platform/forms/desktop.h"
#include "platform/forms/form.h"
#include "platform/settings/store.h"

#include <QString>
#include <QtGlobal>

namespace converter {

namespace forms = platform::forms;

class ScaffoldWindow;

class Converter {
public:
    Converter(forms::Desktop& desktop, platform::files::Files& files, platform::settings::Store& store);
    ~Converter();
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Checks the Windows version and shows the first window; returns at once. A version below 4 is
    // told and ends the program, leaving no window.
    void start();

    forms::Desktop& desktop;
    platform::files::Files& files;
    platform::settings::Store& store;

    // Program-wide values of the converter; flags hold 0 or 1.
    qint16 copiedToClipboard = 0;
    qint16 chopOnClipboard = 0;
    double maskColor = 0; // RGB number of the transparent colour; 0 for none
    QString helpFilePath;
    bool helpFilePresent = false;
    qint16 fitModeOn = 0;
    qint16 fullResOn = 0;
    qint16 convertedOnce = 0;
    qint16 containDeclined = 0;
    QString saveFolder; // ends in "\"; empty when the save-location dialog was cancelled
    qint16 iconUnsaved = 0;
    qint16 saveInIconFormat = 0;
    qint16 pasteIntoChop = 0;
    qint16 maskChosen = 0;
    QString pictureFolder;
    QString rememberedSaveFolder;
    QString noticeSetting;

    ScaffoldWindow& scaffold();

private:
    forms::FormSlot<ScaffoldWindow> scaffold_;
};

} // namespace converter
