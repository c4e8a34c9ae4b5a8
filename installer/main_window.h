/*
 * Declares the main form with its controls and menus as direct members, so they live exactly as
 * long as the form. Other code can construct it and call StartUp; the event handlers are private
 * and are attached by the constructor. The user's choices are kept in the shared Installer, not
 * here.
 */
#pragma once
// The installer's main window: how many VASTO-TILEs to set up.

#include "installer/installer.h"
#include "platform/forms/controls.h"
#include "platform/forms/form.h"
#include "platform/forms/menu.h"

namespace installer {

using namespace Qt::StringLiterals;

class Form1 : public forms::Form {
public:
    explicit Form1(Installer& app);

    // The start-up sequence; run again after the settings were deleted or restored.
    void StartUp();

    forms::Label Label1{this, u"Label1"_s};
    forms::Label Label2{this, u"Label2"_s};
    forms::ComboBox Combo1{this, u"Combo1"_s};
    forms::Label Label3{this, u"Label3"_s};
    forms::Frame Frame1{this, u"Frame1"_s};
    // Frame1 must stay declared above this button: members are constructed in declaration order,
    // and the parent has to exist first. The menu entries below follow their parents for the same
    // reason.
    forms::CommandButton SSCommand1{&Frame1, u"SSCommand1"_s};
    forms::CommandButton Command2{this, u"Command2"_s};
    forms::CommandButton Command1{this, u"Command1"_s};
    forms::Label Label4{this, u"Label4"_s};

    forms::Menu mnuSpecial{this, u"mnuSpecial"_s, u"Special services"_s};
    forms::Menu mnuPre{&mnuSpecial, u"mnuPre"_s, u"Prepare Images"_s};
    forms::Menu mnuSep1{&mnuSpecial, u"mnuSep1"_s, u"-"_s};
    forms::Menu MnuDell{&mnuSpecial, u"MnuDell"_s, u"Delete all Settings"_s};
    forms::Menu mnuSep2{&mnuSpecial, u"mnuSep2"_s, u"-"_s};
    forms::Menu mnuInput{&mnuSpecial, u"mnuInput"_s, u"Input Settings from Disk"_s};
    forms::Menu mnuHelp{this, u"mnuHelp"_s, u"Help"_s};
    forms::Menu mnuContents{&mnuHelp, u"mnuContents"_s, u"Contens"_s};
    forms::Menu mnuIndex{&mnuHelp, u"mnuIndex"_s, u"Index"_s};
    forms::Menu mnuSep3{&mnuHelp, u"mnuSep3"_s, u"-"_s};
    forms::Menu mnuAbout{&mnuHelp, u"mnuAbout"_s, u"About"_s};

    // Outer widths in twips: as designed, and narrowed once slots are installed (hides Label4).
    static constexpr int FullWidth = 7170;
    // Label4 starts at 4275, which leaves at most 15 twips for it within 4290, borders included.
    static constexpr int NarrowWidth = 4290;

private:
    // Held by reference and not owned: the Installer must outlive the form.
    Installer& app;

    void Form_Load();
    void Combo1_Click();
    void Command2_Click();
    void Command1_Click();
    void SSCommand1_Click();
    void mnuPre_Click();
    void MnuDell_Click();
    void mnuInput_Click();
    void mnuContents_Click();
    void mnuIndex_Click();
    void mnuAbout_Click();

    void PrepareLinks();
    void CountInstalledSlots();
    void ShowSlotGuidance();
    void showAssignment();
};

} // namespace installer
