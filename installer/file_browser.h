#pragma once
// The installer's file browser: a picture, a target (folder or document) or the place of a file to
// save, chosen through the drive, folder and file lists.

#include "installer/installer.h"
#include "platform/forms/controls.h"
#include "platform/forms/file_lists.h"
#include "platform/forms/form.h"
#include "platform/forms/image_control.h"

namespace installer {

class frmBrowse : public forms::Form {
public:
    explicit frmBrowse(Installer& app);

    // The file-name classes: the last three characters of the name, upper-cased, no dot looked for.
    static bool isPictureName(const QString& fileName);
    static bool isTargetName(const QString& fileName);

    forms::Label Label1{this, QStringLiteral("Label1")};
    forms::DriveList Drive1;
    forms::FolderList Dir1;
    forms::FileList File1;
    forms::Label Label4{this, QStringLiteral("Label4")};
    forms::ComboBox Combo1{this, QStringLiteral("Combo1")};
    forms::TextBox Text1{this, QStringLiteral("Text1")};
    forms::Label Label2{this, QStringLiteral("Label2")};
    forms::TextBox label3{this, QStringLiteral("label3")};
    forms::Image Image1{this, QStringLiteral("Image1")};
    forms::Shape Shape1{this, QStringLiteral("Shape1")};
    forms::Label Label5{this, QStringLiteral("Label5")};
    forms::CommandButton SSCommand2{this, QStringLiteral("SSCommand2")};
    forms::CommandButton SSCommand1{this, QStringLiteral("SSCommand1")};

private:
    Installer& app;

    void Form_Load();
    void Combo1_Click();
    void Drive1_Change();
    void Dir1_Change();
    void Dir1_Click();
    void File1_Click();
    void SSCommand2_Click();
    void SSCommand1_Click();

    // The folder list at the chosen drive's own current folder.
    void pointDir1AtDrive();
};

} // namespace installer
