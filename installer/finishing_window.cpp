#include "installer/finishing_window.h"

#include "common/center_form.h"
#include "common/draw_progress.h"
#include "installer/settings_backup.h"
#include "platform/core/error.h"
#include "platform/pictures/loader.h"
#include "platform/shell_links/link_file.h"
#include "platform/system/windows_folder.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace installer {

using forms::rgb;
using platform::skipOnError;

Form3::Form3(Installer& app) : Form(app.desktop, u"Form3"_s), app(app) {
    setCaption(u"Processing your Preferences.............."_s);
    app.giveHelp(*this, u"finishing"_s);
    setBorderStyle(forms::BorderStyle::FixedSingle);
    setMaxButton(false);
    setClientSize(7200, 5160);

    Label1.setBounds(240, 180, 6720, 255);
    Label1.setCaption(u"We are now processing your selections... Please wait"_s);
    Label1.setAlignment(forms::Alignment::Center);
    pic.setBounds(1612, 540, 3975, 345);
    pic.setAutoRedraw(true);
    pic.setAccessibleName(u"Progress"_s);
    Image1.setBounds(480, 1140, 1440, 1080);
    Image1.setAccessibleName(u"VASTO-TILE picture"_s);
    Image1.setStretch(true);
    // The picture is built into the program.
    skipOnError([&] { Image1.setPicture(platform::pictures::loadPicture(u":/installer/finishing.bmp"_s)); });
    SSCommand1.setBounds(2400, 1440, 4080, 495);
    SSCommand1.setCaption(u"Save your setting(s) to disk?"_s);
    SSCommand1.setForeColor(rgb(0, 128, 0));
    Label2.setBounds(240, 2460, 6720, 975);
    Label2.setCaption(u"Your new Icons will appear on your Desktop by pressing either of the numbered "
                      "buttons below"_s);
    Label2.setAlignment(forms::Alignment::Center);
    Label2.setWordWrap(true);
    Label2.setForeColor(0x000000C0);
    Label2.setFontSize(12);
    Label2.setFontBold(true);
    Command2.setBounds(240, 3600, 3120, 495);
    Command2.setCaption(u"1. Re-Boot your Computer"_s);
    Command2.setEnabled(false);
    Command1.setBounds(3600, 3600, 3360, 495);
    Command1.setCaption(u"2. Show me my VASTO-TILE's NOW"_s);
    Command1.setEnabled(false);
    Command1.setFontBold(true);
    Command3.setBounds(2760, 4380, 1680, 495);
    Command3.setCaption(u"QUIT"_s);

    onLoad = [this] { Form_Load(); };
    SSCommand1.onClick = [this] { SSCommand1_Click(); };
    Command2.onClick = [this] { Command2_Click(); };
    Command1.onClick = [this] { Command1_Click(); };
    Command3.onClick = [this] { Command3_Click(); };
}

int Form3::firstSlot() const {
    const bool chosen = app.singleSlotCode > 0 && app.singleSlot >= 2 && app.singleSlot <= 4;
    return chosen ? app.singleSlot : 1;
}

QList<int> Form3::findSlotsInPlay() const {
    QList<int> counting;
    if (app.restoredFromDisk == 1) {
        // A restore gives each slot of the file its place, and no other slot keeps one.
        for (int s = 1; s <= 4; ++s)
            if (app.readSlot(u"X%1"_s.arg(s)) != Absent) counting << s;
        return counting;
    }
    qint16 counted = app.currentSlot;
    for (int s = firstSlot();; ++s, ++counted) {
        counting << s;
        if (counted == app.slotCount || s == 4) break;
    }
    return counting;
}

// Every step runs with errors ignored: a shortcut that cannot be copied is passed over, and named
// once all are done.
void Form3::Form_Load() {
    skipOnError([&] { common::CenterForm(*this); });
    app.currentSlot = app.singleSlotCode != 0 ? app.singleSlot : 1;
    slotsInPlay = findSlotsInPlay();
    if (app.restoredFromDisk == 1) {
        app.restoredFromDisk = 0;
        SSCommand1.setEnabled(false);
    }
    startupFolder =
        (platform::system::windowsFolder() + u"\\"_s).toUpper() + u"start menu\\programs\\startup\\"_s;
    const QString address = app.readSlot(u"Address"_s);
    if (address == Absent) return;
    skipOnError([&] { app.files.chDir(address); });

    QStringList notMade;
    for (qsizetype i = 0; i < slotsInPlay.size(); ++i) {
        const int s = slotsInPlay[i];
        // No slots in play leaves the bar as it is, as a division by zero would.
        if (app.slotCount != 0)
            skipOnError([&] { common::DrawProgress(pic, float(i + 1) / float(slotsInPlay.size()), true); });
        const QString link = u"Vasto%1.exe.lnk"_s.arg(s);
        const QString source = inFolder(app.files.curDir(), link);
        bool there = true;
        try {
            app.files.copyFile(source, startupFolder + link, platform::shell_links::maxShellLinkFileSize);
        } catch (const platform::PlatformError& e) {
            notMade << u"%1 (%2: %3)"_s.arg(link, source, platform::standardErrorText(e.number()));
            there = app.files.fileExists(startupFolder + link); // an earlier installation's copy
        }
        // The key names the shortcut only while it is there.
        skipOnError([&] {
            if (there)
                app.writeSlot(u"Short%1"_s.arg(s), startupFolder + link);
            else
                app.store.deleteKey(SlotApp, SlotSection, u"Short%1"_s.arg(s));
        });
    }
    app.currentSlot = qint16(app.currentSlot + std::max<qsizetype>(0, slotsInPlay.size() - 1));
    // The copies are started at log-on through the desktop's autostart entry.
    app.shellLinks.syncStartup();
    Command1.setEnabled(true);
    Command2.setEnabled(true);
    if (!notMade.isEmpty())
        desktop().msgBox(u"These shortcuts could not be put into the Startup folder, so their VASTO-TILEs "
                         "will not appear when you log on:\r\n"_s +
                             notMade.join(u"\r\n"_s),
                         forms::mb::Exclamation, u"Shortcuts missing"_s);
}

void Form3::SSCommand1_Click() {
    if (!saveSettingsToDisk(app)) return;
    SSCommand1.setCaption(u"FILE SAVED"_s);
    SSCommand1.setEnabled(false);
}

void Form3::Command2_Click() {
    const QString text = QStringList{u"Please be sure that all other programs"_s,
                                     u"are closed before proceeding"_s,
                                     u"As this will re-boot your Computer"_s,
                                     u"and close ALL programs"_s,
                                     QString(),
                                     u"If you are in doubt, CANCEL and minimize this"_s,
                                     u"form and check before proceeding"_s}
                             .join(u"\r\n"_s);
    // The second button, Cancel, is the default, so pressing Enter at once does not restart the
    // computer.
    const int style = forms::mb::OkCancel + forms::mb::Critical + forms::mb::DefaultButton2;
    if (desktop().msgBox(text, style, u"Please check..."_s) != forms::mb::Ok) return;
    try {
        desktop().restartComputer();
    } catch (const platform::PlatformError& e) {
        // Ending now would look like a restart that is on its way; the window stays for the other choices.
        desktop().msgBox(e.text(), forms::mb::Exclamation);
        return;
    }
    // Reached only when the restart request raised no error.
    desktop().endProgram();
}

// Starts each slot's desktop icon program in slot order, then ends; a program that cannot be started
// is named, and the others start all the same.
void Form3::Command1_Click() {
    const QString address = app.readSlot(u"address"_s);
    if (address == Absent) desktop().endProgram();
    QStringList failed;
    // Uses the list taken at load; counting again now would start from the currentSlot that
    // Form_Load has moved on.
    for (const int s : slotsInPlay) {
        const QString program = inFolder(address, u"Vasto%1.exe"_s.arg(s));
        try {
            desktop().startProgram(app.files.toHost(program));
        } catch (const platform::PlatformError& e) {
            failed << program + u" ("_s + platform::standardErrorText(e.number()) + u")"_s;
        }
    }
    if (!failed.isEmpty())
        desktop().msgBox(u"These VASTO-TILE programs could not be started:\r\n"_s + failed.join(u"\r\n"_s),
                         forms::mb::Exclamation);
    // Ends after the message, so the user can read which programs failed before the window goes.
    desktop().endProgram();
}

void Form3::Command3_Click() {
    desktop().endProgram();
}

} // namespace installer
