#pragma once
// The installer's main window: how many VASTO-TILEs to set up.

#include "installer/installer.h"
#include "platform/forms/controls.h"
#include "platform/forms/form.h"
#include "platform/forms/menu.h"

namespace installer {

class Form1 : public forms::Form {
public:
    explicit Form1(Installer& app);

    // The start-up sequence; run again after the settings were deleted or restored.
    void StartUp();

    forms::Label Label1{this, QStringLiteral("Label1")};
    forms::Label Label2{this, QStringLiteral("Label2")};
    forms::ComboBox Combo1{this, QStringLiteral("Combo1")};
    forms::Label Label3{this, QStringLiteral("Label3")};
    forms::Frame Frame1{this, QStringLiteral("Frame1")};
    forms::CommandButton SSCommand1{&Frame1, QStringLiteral("SSCommand1")};
    forms::CommandButton Command2{this, QStringLiteral("Command2")};
    forms::CommandButton Command1{this, QStringLiteral("Command1")};
    forms::Label Label4{this, QStringLiteral("Label4")};

    forms::Menu mnuSpecial{this, QStringLiteral("mnuSpecial"), QStringLiteral("Special services")};
    forms::Menu mnuPre{&mnuSpecial, QStringLiteral("mnuPre"), QStringLiteral("Prepare Images")};
    forms::Menu mnuSep1{&mnuSpecial, QStringLiteral("mnuSep1"), QStringLiteral("-")};
    forms::Menu MnuDell{&mnuSpecial, QStringLiteral("MnuDell"), QStringLiteral("Delete all Settings")};
    forms::Menu mnuSep2{&mnuSpecial, QStringLiteral("mnuSep2"), QStringLiteral("-")};
    forms::Menu mnuInput{&mnuSpecial, QStringLiteral("mnuInput"), QStringLiteral("Input Settings from Disk")};
    forms::Menu mnuHelp{this, QStringLiteral("mnuHelp"), QStringLiteral("Help")};
    forms::Menu mnuContents{&mnuHelp, QStringLiteral("mnuContents"), QStringLiteral("Contens")};
    forms::Menu mnuIndex{&mnuHelp, QStringLiteral("mnuIndex"), QStringLiteral("Index")};
    forms::Menu mnuSep3{&mnuHelp, QStringLiteral("mnuSep3"), QStringLiteral("-")};
    forms::Menu mnuAbout{&mnuHelp, QStringLiteral("mnuAbout"), QStringLiteral("About")};

    // Outer widths in twips: as designed, and narrowed once slots are installed (hides Label4).
    static constexpr int FullWidth = 7170;
    static constexpr int NarrowWidth = 4290;

private:
    Installer& app;

    void Form_Load();
    void Combo1_Click();
    void Command2_Click();
    void Command1_Click();
    void mnuContents_Click();
    void mnuIndex_Click();
    void mnuAbout_Click();

    void PrepareLinks();
    void CountInstalledSlots();
    void ShowSlotGuidance();
};

} // namespace installer
