#pragma once
// The file picker of the preference editor: a new picture or a new target for the slot, chosen
// through the drive, folder and file lists or typed.

#include "platform/forms/controls.h"
#include "platform/forms/file_lists.h"
#include "platform/forms/form.h"
#include "platform/forms/image_control.h"
#include "support/support_program.h"

namespace support {

using namespace Qt::StringLiterals;

class Fsel5 : public forms::Form {
public:
    explicit Fsel5(SupportProgram& app);

    forms::Label Label2{this, u"Label2"_s};
    forms::Label Label6{this, u"Label6"_s};
    forms::TextBox txtFileName{this, u"txtFileName"_s};
    forms::Label Label5{this, u"Label5"_s};
    forms::FileList filFiles;
    forms::Label Label1{this, u"Label1"_s};
    forms::FolderList dirDirectory;
    forms::Label lblDrive{this, u"lblDrive"_s};
    forms::DriveList drvDrive;
    forms::Label lblFileType{this, u"lblFileType"_s};
    forms::ComboBox cboFileType{this, u"cboFileType"_s, -1, forms::ComboStyle::DropDownList};
    forms::Image Image1{this, u"Image1"_s};
    forms::CommandButton cmdOK{this, u"cmdOK"_s};
    forms::CommandButton cmdCancel{this, u"cmdCancel"_s};
    forms::Label Label3{this, u"Label3"_s};

private:
    SupportProgram& app;
    int folderChosen = 0; // 1 after a click in the folder list, 0 after one in the file list

    void Form_Load();
    void cboFileType_Click();
    void drvDrive_Change();
    void dirDirectory_Change();
    void dirDirectory_Click();
    void filFiles_Click();
    void txtFileName_KeyDown(int& keyCode, int shift);
    void cmdOK_Click();
    void cmdCancel_Click();
};

} // namespace support
