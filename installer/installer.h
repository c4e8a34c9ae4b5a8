#pragma once
// The installer program: its platform services, its program-wide values and its forms.

#include "common/file_choice.h"
#include "common/slot_settings.h"
#include "platform/files/files.h"
#include "platform/forms/desktop.h"
#include "platform/forms/form.h"
#include "platform/settings/store.h"
#include "platform/shell_links/shell_links.h"

#include <QString>
#include <QtGlobal>

namespace installer {

using namespace Qt::StringLiterals;

namespace forms = platform::forms;

class Form1;
class Form2;
class Form3;
class Form4;
class Form5;
class Form6;
class Form7;
class Form8;
class Form9;
class frmBrowse;

using common::SlotApp;
using common::SlotSection;
// The installer reads every slot key with this default and takes it to mean "absent".
inline const QString Absent = u"Z"_s;

using common::inFolder;

// The file browser's modes, as callers set browseMode: a picture (any value below TargetMode), a
// target (a folder or a document), or the place and name of a file to save.
inline constexpr qint16 PictureMode = 0;
inline constexpr qint16 TargetMode = 2;
inline constexpr qint16 SaveMode = 3;

// The slot that a slot value names: 1..4, or the codes 10, 20, 30, 40 of single-slot mode; 0 for any
// other value.
int slotOf(int value);

class Installer {
public:
    Installer(forms::Desktop& desktop, platform::files::Files& files, platform::settings::Store& store,
              platform::shell_links::ShellLinks& shellLinks);
    ~Installer();
    Installer(const Installer&) = delete;
    Installer& operator=(const Installer&) = delete;

    // Shows the main window; its load runs the start-up. Returns at once (the event loop drives the
    // rest); a start-up that ended the program leaves no window.
    void start();

    forms::Desktop& desktop;
    platform::files::Files& files;
    platform::settings::Store& store;
    platform::shell_links::ShellLinks& shellLinks;

    // F1 in the window opens the help file at this topic.
    void giveHelp(forms::Form& form, const QString& topic);

    // Slot settings, read with the default "Z".
    QString readSlot(const QString& key) const;
    void writeSlot(const QString& key, const QString& value);

    // Program-wide values of the installation.
    qint16 slotCount = 0;        // slots in play
    qint16 currentSlot = 0;      // the slot being worked on, from 1
    qint16 singleSlotCode = 0;   // ten times the chosen slot in single-slot mode, else 0
    qint16 singleSlot = 0;       // the slot of single-slot mode, 0 when none
    qint16 restoredFromDisk = 0; // 1 while the settings just came from the backup file
    QString helpFilePath;
    bool helpFilePresent = false;

    // How callers drive the file browser and read its answer.
    qint16 browseMode = PictureMode; // below TargetMode a picture
    QString browsePath;              // the choice; empty after Cancel
    qint16 browseIsTarget = 0;

    // The size in pixels of the image being prepared.
    qint16 imageWidth = 0;
    qint16 imageHeight = 0;

    // The forms: made (and loaded) on first touch by calling the slot (`form2()`), fresh again after a
    // close; `form2.loaded()` says whether one is loaded now, without loading one.
    forms::FormSlot<Form1> form1;
    forms::FormSlot<Form2> form2;
    forms::FormSlot<Form3> form3;
    forms::FormSlot<Form4> form4;
    forms::FormSlot<Form5> form5;
    forms::FormSlot<Form6> form6;
    forms::FormSlot<Form7> form7;
    forms::FormSlot<Form8> form8;
    forms::FormSlot<Form9> form9;
    forms::FormSlot<frmBrowse> browse;
};

} // namespace installer
