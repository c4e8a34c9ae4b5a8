#pragma once
// The converter program: its platform services, its program-wide values, its settings and its forms.

#include "platform/core/error.h"
#include "platform/files/files.h"
#include "platform/forms/desktop.h"
#include "platform/forms/form.h"
#include "platform/settings/store.h"

#include <QString>
#include <QtGlobal>

namespace platform::forms {
class CheckBox;
class FolderList;
} // namespace platform::forms

namespace converter {

using namespace Qt::StringLiterals;

namespace forms = platform::forms;

class Form1;
class Form2;
class Form3;
class Form5;
class Form6;
class Form22;
class Fsel;
class TooBigNotice;

// One value of the converter settings: each lives in an application of its own.
struct Setting {
    QString app;
    QString section;
    QString key;
};
inline const Setting PictureFolderSetting{u"Picsmth.INI"_s, u"Picsmith_files"_s, u"Dir1"_s};
inline const Setting SaveFolderSetting{u"Picsmth2.INI"_s, u"Picsmith2_files"_s, u"Dir3"_s};
inline const Setting CursorFolderSetting{u"Picsmth3.INI"_s, u"Picsmith3_files"_s, u"Dir4"_s};
inline const Setting NoticeSetting{u"Picsmth4.INI"_s, u"Picsmith4_files"_s, u"Dir4"_s};
// What a missing setting reads as; any value shorter than two characters counts as none.
inline const QString NoSetting = u"0"_s;
inline bool isRemembered(const QString& value) {
    return value.size() >= 2;
}
// A remembered folder opens in the folder list and ticks the remember box; no remembered value clears
// the box. A remembered folder that is gone leaves the list where it is.
void showRememberedFolder(const QString& folder, forms::FolderList& list, forms::CheckBox& box);

// A step of a handler whose failing steps are skipped: a platform error ends the step only.
using platform::skipOnError;

// Whether any directory entry, a folder included, matches the path; its last part may hold * and ?.
bool PathExists(const platform::files::Files& files, const QString& path);

// What the file system cannot take as the name of a file that the converter writes: the lines that
// say so, the first naming the kind of file ("An icon file"); empty when the name will do.
QString refusedFileName(const QString& file, const QString& name);

// Whether the clipboard holds a picture; when it does not, the user is told so.
bool clipboardHoldsPicture(forms::Desktop& desktop);
// Empties the clipboard and puts the picture on it.
void putOnClipboard(forms::Desktop& desktop, const QImage& image);

class Converter {
public:
    Converter(forms::Desktop& desktop, platform::files::Files& files, platform::settings::Store& store);
    ~Converter();
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Shows the main window; its load runs the start-up. Returns at once; a start-up that ended the
    // program leaves no window.
    void start();

    forms::Desktop& desktop;
    platform::files::Files& files;
    platform::settings::Store& store;

    QString readSetting(const Setting& s) const;
    void writeSetting(const Setting& s, const QString& value);
    // A folder chosen beside a remember box: ticked, it is kept in `value` and written to the setting;
    // cleared, the setting's whole application is deleted. A failure is ignored.
    void rememberFolder(const Setting& s, QString& value, const QString& folder, bool remember);

    // A key pressed in a window: F1 opens the help file at that window's topic and goes no further;
    // any other key is left alone.
    void helpKey(int& keyCode, const QString& topic);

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
    qint16 saveEverySize = 0; // the kind chosen is the icon of every size, from the picture itself
    qint16 pasteIntoChop = 0;
    qint16 maskChosen = 0;
    QString pictureFolder;
    QString rememberedSaveFolder;
    QString noticeSetting;

    // The crop tool and the cursor converter.
    qint16 imageLoaded = 0; // the crop tool holds a picture that may be chopped
    qint16 chopPending = 0; // a chopped result is not on the clipboard yet
    qint16 chopAccepted = 0;
    qint16 chopCancelled = 0;
    QString chopFilePath; // the file last chosen in the crop tool; kept for the whole run
    QString cursorFolder;

    // The forms: made (and loaded) on first touch by calling the slot (`form2()`), fresh again after a
    // close; `form1.peek()` is the crop tool if it is open now, without making one.
    forms::FormSlot<Form2> form2;
    forms::FormSlot<Form6> form6;
    forms::FormSlot<Fsel> fsel;
    forms::FormSlot<Form22> form22;
    forms::FormSlot<Form1> form1;
    forms::FormSlot<Form5> form5;
    forms::FormSlot<Form3> form3;
    forms::FormSlot<TooBigNotice> tooBigNotice;
};

} // namespace converter
