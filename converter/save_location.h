#pragma once
// The save-location dialog: where an icon goes and as which kind, with the remembered save folder.
// OK destroys it; Cancel only hides it, so that the next showing keeps what was on screen.

#include "converter/converter.h"
#include "platform/forms/controls.h"
#include "platform/forms/file_lists.h"
#include "platform/forms/form.h"

namespace converter {

using namespace Qt::StringLiterals;

// The icon kinds, in the order of the kind list: only the first writes a bitmap.
inline const QString EverySizeIcon = u"Icon, every size (16 to 256)"_s;
inline const QStringList IconKinds = {u"32x32 Display Icon"_s, u"Programmers Icon"_s, u"Cursor Icon"_s,
                                      EverySizeIcon};

class Fsel : public forms::Form {
public:
    explicit Fsel(Converter& app);

    forms::Label lblFileName{this, u"lblFileName"_s};
    forms::TextBox txtFileName{this, u"txtFileName"_s};
    forms::CommandButton cmdOK{this, u"cmdOK"_s};
    forms::CommandButton cmdCancel{this, u"cmdCancel"_s};
    forms::Label Label3{this, u"Label3"_s};
    forms::ComboBox Combo1{this, u"Combo1"_s};
    forms::Label Label1{this, u"Label1"_s};
    forms::TextBox DirTxt{this, u"DirTxt"_s};
    forms::FolderList dirDirectory;
    forms::CheckBox SSCheck1{this, u"SSCheck1"_s};
    forms::Label Label2{this, u"Label2"_s};
    forms::Label lblDrive{this, u"lblDrive"_s};
    forms::DriveList Drive1;

private:
    Converter& app;

    void Form_Load();
    void Form_Activate();
    void Form_KeyDown(int& keyCode, int shift);
    void Drive1_Change();
    void dirDirectory_Change();
    void DirTxt_KeyPress(int& ascii);
    void cmdOK_Click();
    void cmdCancel_Click();
};

} // namespace converter
