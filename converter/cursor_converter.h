#pragma once
// The cursor and icon converter: a cursor or icon drawn on a white 32 x 32 bitmap, which is saved
// in the fixed folder, put on the clipboard or worked on in the Paint program.

#include "converter/converter.h"
#include "platform/forms/controls.h"
#include "platform/forms/file_lists.h"
#include "platform/forms/form.h"
#include "platform/forms/picture_box.h"

namespace converter {

using namespace Qt::StringLiterals;

// Where the bitmaps go, and the Paint program.
inline const QString ConvertedCursorsFolder = u"C:\\Converted_Cursors\\"_s;
inline const QString PaintProgram = u"C:\\WINDOWS\\PBRUSH.EXE"_s;

class Form3 : public forms::Form {
public:
    explicit Form3(Converter& app);

    // The loaded cursor or icon first, so that every other control lies above a large one.
    forms::PictureBox Picture1{this, u"Picture1"_s};
    // The file-selection group.
    forms::Label Label6{this, u"Label6"_s};
    forms::TextBox Text2{this, u"Text2"_s};
    forms::FileList File1;
    forms::Label Label5{this, u"Label5"_s};
    forms::TextBox Text1{this, u"Text1"_s};
    forms::FolderList Dir2;
    forms::ComboBox Combo2{this, u"Combo2"_s, -1, forms::ComboStyle::DropDownList};
    forms::DriveList Drive2;
    forms::CheckBox SSCheck1{this, u"SSCheck1"_s};
    // The explanation, the conversion and its result.
    forms::Label Label4{this, u"Label4"_s};
    forms::Shape Shape1{this, u"Shape1"_s};
    forms::CommandButton SSCommand1{this, u"SSCommand1"_s};
    forms::PictureBox Picture3{this, u"Picture3"_s};
    forms::Label Label3{this, u"Label3"_s};
    forms::Label Label1{this, u"Label1"_s};
    forms::TextBox Text3{this, u"Text3"_s};
    forms::CommandButton SSCommand4{this, u"SSCommand4"_s};
    forms::CommandButton SSCommand5{this, u"SSCommand5"_s};
    forms::Label Label2{this, u"Label2"_s};
    forms::CommandButton SSCommand6{this, u"SSCommand6"_s};
    forms::CommandButton SSCommand2{this, u"SSCommand2"_s};
    forms::CommandButton SSCommand3{this, u"SSCommand3"_s};

private:
    Converter& app;

    // The handlers, by control and event.
    void Form_Load();
    void Form_KeyDown(int& keyCode, int shift);
    void File1_Click();
    void SSCommand1_Click();
    void SSCommand4_Click();
    void Text3_KeyPress(int& ascii);
    void SSCommand5_Click();
    void SSCommand6_Click();
    void SSCommand2_Click();
    void SSCommand3_Click();
    void Drive2_Change();
    void Dir2_Change();
    void Combo2_Click();
    void Text1_KeyPress(int& ascii);
};

// Copies the width x height pixels at (0, 0) of the converter's loaded picture to (0, 0) of its
// bitmap, unscaled; what falls outside either is clipped away.
void CopyIconToBitmap(Form3& form, int width, int height);

} // namespace converter
