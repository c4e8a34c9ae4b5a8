/*
 * Prepares the shortcut files, finds out how many slots are already set up and lets the user
 * choose how many to install, or one slot to go through alone. StartUp does the preparation and
 * can run more than once, so its steps must bear repetition. The choice travels to the later
 * windows in the shared Installer object: slotCount and currentSlot describe the run, and a
 * singleSlotCode above 0 restricts it to singleSlot. Both ways of choosing end in showAssignment,
 * which opens the next window.
 */
#include "installer/main_window.h"

#include "common/center_form.h"
#include "common/file_exists.h"
#include "common/help.h"
#include "common/version_check.h"
#include "installer/about_window.h"
#include "installer/assignment_window.h"
#include "installer/image_preparation_window.h"
#include "installer/image_sizing_window.h"
#include "installer/label_colour_window.h"
#include "installer/settings_backup.h"
#include "installer/slot_chooser.h"
#include "platform/core/error.h"
#include "platform/forms/val.h"
#include "platform/shell_links/link_file.h"

using namespace Qt::StringLiterals;

namespace installer {

namespace {

const QString LinkGroup = u"test2"_s;
// The same group as LinkGroup, written as a path; the trailing backslash lets a file name be
// appended directly.
const QString LinkFolder = u"C:\\WINDOWS\\Start Menu\\Programs\\Test2\\"_s;
// The shortcut files of the install folder, in the order they are copied and removed.
const QStringList LinkNames = {u"VRemoval.exe"_s, u"Vasto1.exe"_s, u"Vasto2.exe"_s, u"Vasto3.exe"_s,
                               u"Vasto4.exe"_s};

} // namespace

Form1::Form1(Installer& app) : Form(app.desktop, u"Form1"_s), app(app) {
    app.giveHelp(*this, u"main"_s);
    setCaption(u"Welcome to the VASTO-TILE Installation Program"_s);
    setBorderStyle(forms::BorderStyle::FixedSingle);
    setMaxButton(false);
    setWidth(FullWidth);
    setHeight(5295);

    Label1.setBounds(120, 120, 3975, 1335);
    Label1.setBorderStyle(1);
    Label1.setAlignment(forms::Alignment::Center);
    Label1.setWordWrap(true);
    Label1.setFontSize(12);
    Label1.setFontBold(true);

    Label2.setBounds(1200, 1560, 1695, 255);
    Label2.setCaption(u"Selection Box"_s);
    Label2.setAlignment(forms::Alignment::Center);

    Combo1.setBounds(1200, 1830, 1695, 420);
    Combo1.setText(u"Select"_s);
    Combo1.setFontSize(13.5);
    Combo1.setFontBold(true);
    Combo1.setForeColor(0x008080FF);
    Combo1.setLabelledBy({&Label2});

    Label3.setBounds(120, 2400, 3975, 615);
    Label3.setCaption(u"You are only allowed 4 Icons. The starting number is shown above."_s);
    Label3.setAlignment(forms::Alignment::Center);
    Label3.setWordWrap(true);
    Label3.setFontBold(true);

    Frame1.setBounds(120, 3060, 3975, 735);
    Frame1.setVisible(false);
    SSCommand1.setBounds(600, 210, 2775, 435);
    SSCommand1.setCaption(u"Make more Icons"_s);
    SSCommand1.setForeColor(forms::rgb(255, 0, 0));

    Command2.setBounds(360, 3960, 1575, 495);
    Command2.setCaption(u"Proceed"_s);
    // Combo1_Click turns this on once a number above 0 is chosen.
    Command2.setEnabled(false);
    Command2.setDefault(true);
    Command1.setBounds(2280, 3960, 1575, 495);
    Command1.setCaption(u"QUIT"_s);

    Label4.setBounds(4275, 120, 2655, 4335);
    Label4.setBorderStyle(1);
    Label4.setAlignment(forms::Alignment::Center);
    Label4.setWordWrap(true);
    Label4.setFontSize(12);
    Label4.setFontBold(true);
    Label4.setForeColor(forms::rgb(255, 255, 255));
    Label4.setBackColor(forms::rgb(255, 0, 0));

    onLoad = [this] { Form_Load(); };
    Combo1.onClick = [this] { Combo1_Click(); };
    Command2.onClick = [this] { Command2_Click(); };
    Command1.onClick = [this] { Command1_Click(); };
    SSCommand1.onClick = [this] { SSCommand1_Click(); };
    mnuPre.onClick = [this] { mnuPre_Click(); };
    MnuDell.onClick = [this] { MnuDell_Click(); };
    mnuInput.onClick = [this] { mnuInput_Click(); };
    mnuContents.onClick = [this] { mnuContents_Click(); };
    mnuIndex.onClick = [this] { mnuIndex_Click(); };
    mnuAbout.onClick = [this] { mnuAbout_Click(); };
}

void Form1::Form_Load() {
    StartUp();
}

void Form1::StartUp() {
    common::endIfOlderThanWindows95(desktop());
    app.helpFilePath = inFolder(app.files.curDir(), u"vasto.hlp"_s);
    app.helpFilePresent = common::FileExists(app.files, app.helpFilePath);
    // The finishing step and the backup need the install folder recorded, also on a first installation.
    if (app.readSlot(u"Address"_s) == Absent) app.writeSlot(u"Address"_s, app.files.curDir());
    PrepareLinks();
    desktop().doEvents();
    CountInstalledSlots();
    desktop().doEvents();
    common::CenterForm(*this);
    MnuDell.setEnabled(app.slotCount != 0);
    Frame1.setVisible(app.slotCount > 0);
    // Cleared first, because a second StartUp would otherwise add the numbers again. They are
    // added in order from 0, which makes each number its own list index: two installed slots
    // select entry 2, reading "2".
    Combo1.clear();
    for (int n = 0; n <= 4; ++n)
        Combo1.addItem(QString::number(n));
    Combo1.setListIndex(app.slotCount);
    ShowSlotGuidance();
}

// Makes the links in a passing Start menu group, copies them into the install folder, then clears
// the group away. The removal has to come last, since the copies are read from the group.
void Form1::PrepareLinks() {
    const QString here = app.files.curDir();
    // Vasto1.exe.lnk stands for the whole set: once it is in the install folder, later start-ups
    // skip this work.
    if (common::FileExists(app.files, inFolder(here, u"Vasto1.exe.lnk"_s))) return;

    auto& links = app.shellLinks;
    links.fCreateShellFolder(u"Test2"_s);
    // A name noted here is still copied below and is reported only if that copy fails too; the
    // list then merely decides which reason the message gives.
    QStringList notMade; // links the library answered 0 for
    if (!links.fCreateShellLink(LinkGroup, u"VRemoval.exe"_s, u"C:\\windows\\VRemoval.exe"_s, QString()))
        notMade << u"VRemoval.exe"_s;
    for (int n = 1; n <= 4; ++n) {
        const QString program = u"Vasto%1.exe"_s.arg(n);
        if (!links.fCreateShellLink(LinkGroup, program, inFolder(here, program), QString()))
            notMade << program;
    }

    // Every copy is tried; the files that could not be made are told in one message and the start-up
    // goes on.
    QStringList failures;
    for (const QString& name : LinkNames) {
        const QString file = name + u".lnk"_s;
        const QString target = inFolder(here, file);
        try {
            app.files.copyFile(LinkFolder + file, target, platform::shell_links::maxShellLinkFileSize);
        } catch (const platform::PlatformError& e) {
            failures << target + u": "_s +
                            (notMade.contains(name)
                                 ? u"the shortcut could not be made in "_s + LinkFolder.chopped(1)
                                 : e.text());
        }
    }

    // The group folder is removed only when empty, so its links go first.
    for (const QString& name : LinkNames)
        links.fRemoveShellLink(LinkGroup, name);
    try {
        app.files.removeFolder(u"C:\\WINDOWS\\Start Menu\\Programs\\test2"_s);
    } catch (const platform::PlatformError&) {
        // A group folder that is not there, or not empty, is left as it is.
    }

    if (!failures.isEmpty())
        desktop().msgBox(u"These shortcut files could not be made:\r\n"_s + failures.join(u"\r\n"_s),
                         forms::mb::Exclamation);
}

// A count of the x settings present, not the highest number: x1 and x3 alone give 2.
void Form1::CountInstalledSlots() {
    app.slotCount = 0;
    for (int n = 1; n <= 4; ++n)
        if (app.readSlot(u"x%1"_s.arg(n)) != Absent) ++app.slotCount;
}

// Needs slotCount up to date. Counts of 1 to 4 narrow the window, while 0 keeps it wide with the
// advice in Label4. For 4, the caption set first is replaced at the end.
void Form1::ShowSlotGuidance() {
    const int count = app.slotCount;
    if (count >= 1 && count <= 3)
        Label1.setCaption(u"You already have"_s + QLatin1Char(' ') + QString::number(count) +
                          u" icon(s) installed. Select the next number from the box below."_s);
    else
        Label1.setCaption(u"Select the total number of VASTO-TILE's you wish to install in the box "
                          "below. You are only allowed 4 total."_s);
    if (count < 1 || count > 4) {
        setWidth(FullWidth);
        Label4.setCaption(u"Select the total number of VASTO-TILE Icons you will need. If you later "
                          "want to add more, you will have to do the addittional icons "
                          "\"One-at-a-time\""_s);
        return;
    }
    setWidth(NarrowWidth);
    if (count == 4)
        Label1.setCaption(u"You have installed all VASTO-TILEs. You can only select an icon already "
                          "installed and change it?"_s);
}

// A number above 0 starts the run at slot 1. Choosing 0 clears slotCount and switches Proceed off,
// but leaves currentSlot alone.
void Form1::Combo1_Click() {
    const int chosen = int(forms::val(Combo1.text()));
    Command2.setEnabled(chosen > 0);
    if (chosen > 0) app.currentSlot = 1;
    app.slotCount = qint16(chosen);
}

void Form1::Command2_Click() {
    showAssignment();
}

void Form1::Command1_Click() {
    desktop().endProgram();
}

// "Make more Icons": one slot, chosen in the slot chooser, goes through the installation alone.
void Form1::SSCommand1_Click() {
    // The chooser answers in singleSlotCode; no choice leaves an earlier single-slot mode as it was.
    const qint16 before = app.singleSlotCode;
    desktop().showModal(app.form5());
    const qint16 s = app.singleSlotCode;
    // A fresh answer lies between 1 and 4, while a mode already in force is kept as ten times its
    // slot. Slot 3 is stored as 30, so when the chooser is opened again and left without a choice,
    // 30 fails this range and is put back.
    if (s < 1 || s > 4) {
        app.singleSlotCode = before;
        return;
    }
    // With slotCount and currentSlot both set to s, the run begins and ends at that slot; the
    // later windows test singleSlotCode only for being above 0.
    app.singleSlot = s;
    app.currentSlot = s;
    app.slotCount = s;
    app.singleSlotCode = qint16(10 * s);
    showAssignment();
}

// The main window stays usable behind the installation. An assignment window still open from an
// earlier choice would go on with that choice's rows, and its OK save empty pictures and targets for
// the slots of the new one: a new choice closes the windows of the installation under way first.
void Form1::showAssignment() {
    // An assignment window that already shows the rows of the present choice is kept, and the call
    // at the end shows it again.
    if (app.form2.loaded() && !app.form2().showsRowsInPlay()) {
        if (app.form8.loaded()) app.form8().close();
        if (app.form4.loaded()) app.form4().close();
        app.form2().close();
    }
    desktop().show(app.form2());
}

void Form1::mnuPre_Click() {
    desktop().showModal(app.form7());
}

void Form1::MnuDell_Click() {
    // No is the default button, so pressing Enter by reflex deletes nothing.
    const int noDefault = forms::mb::YesNo + forms::mb::Critical + forms::mb::DefaultButton2;
    if (desktop().msgBox(u"Are you SURE that you wish\r\nto DELETE all your settings?"_s, noDefault,
                         u"Be sure!"_s) == forms::mb::No)
        return;
    // Read before the section is deleted, because the batch has to write it back. Without a
    // recorded folder the command stops here and changes nothing.
    const QString address = app.readSlot(u"Address"_s);
    if (address == Absent) return;
    // Only the install folder outlives the section, also when the store fails half way.
    platform::settings::Batch batch;
    // The deletion must precede the write, or it would take the new Address entry with it.
    batch.deleteSection(SlotApp, SlotSection);
    batch.write(SlotApp, SlotSection, u"Address"_s, address);
    app.store.apply(batch);
    desktop().doEvents();

    // StartUp recounts slotCount but does not reset the other two; a leftover singleSlotCode would
    // keep the later windows in single-slot mode.
    app.slotCount = 0;
    app.singleSlotCode = 0;
    app.currentSlot = 0;
    Frame1.setVisible(false);
    setWidth(FullWidth);

    if (desktop().msgBox(u"Do you wish to delete ALL\r\nReferences on your Computer?\r\nIf you do, you will "
                         "have to\r\nRe-install all your VASTO-TILES?"_s,
                         noDefault, u"Be careful?"_s) == forms::mb::Yes) {
        // By now the settings are deleted whatever the answer; this only removes the four links
        // from the startup group.
        for (int n = 1; n <= 4; ++n)
            app.shellLinks.fRemoveShellLink(u"startup"_s, u"Vasto%1.exe"_s.arg(n));
        desktop().doEvents();
    }
    // With the x settings gone this counts no slots, disables the delete command and selects 0 in
    // the box.
    StartUp();
}

void Form1::mnuInput_Click() {
    inputSettingsFromDisk(app);
}

// Relies on the path and presence recorded by the last StartUp.
void Form1::mnuContents_Click() {
    common::ShowHelpContents(desktop(), app.files, app.helpFilePath, app.helpFilePresent);
}

void Form1::mnuIndex_Click() {
    common::ShowHelpIndex(desktop(), app.files, app.helpFilePath, app.helpFilePresent);
}

void Form1::mnuAbout_Click() {
    desktop().showModal(app.form9());
}

} // namespace installer
