#pragma once
// The installer's file browser: a picture, a target (folder or document) or the place of a file to
// save, chosen through the drive, folder and file lists.

#include "installer/installer.h"
#include "platform/forms/controls.h"
#include "platform/forms/file_lists.h"
#include "platform/forms/form.h"
#include "platform/forms/image_control.h"

namespace installer {

using namespace Qt::StringLiterals;

class frmBrowse : public forms::Form {
public:
    explicit frmBrowse(Installer& app);

    // The file-name classes: the last three characters of the name, upper-cased, no dot looked for.
    static bool isPictureName(const QString& fileName);
    static bool isTargetName(const QString& fileName);

    forms::Label Label1{this, u"Label1"_s};
    forms::DriveList Drive1;
    forms::FolderList Dir1;
    forms::FileList File1;
    forms::Label Label4{this, u"Label4"_s};
    forms::ComboBox Combo1{this, u"Combo1"_s};
    forms::TextBox Text1{this, u"Text1"_s};
    forms::Label Label2{this, u"Label2"_s};
    forms::TextBox label3{this, u"label3"_s};
    forms::Image Image1{this, u"Image1"_s};
    forms::Shape Shape1{this, u"Shape1"_s};
    forms::Label Label5{this, u"Label5"_s};
    forms::CommandButton SSCommand2{this, u"SSCommand2"_s};
    forms::CommandButton SSCommand1{this, u"SSCommand1"_s};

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
};

} // namespace installer
