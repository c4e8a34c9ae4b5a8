#pragma once
// The transparent-colour selector: a click on the picture picks the colour that the icon leaves
// transparent; "Preview" shows the picture with that colour left out.

#include "converter/converter.h"
#include "platform/forms/controls.h"
#include "platform/forms/form.h"
#include "platform/forms/picture_box.h"
#include "platform/pictures/image_list.h"

namespace converter {

using namespace Qt::StringLiterals;

class Form22 : public forms::Form {
public:
    explicit Form22(Converter& app);

    forms::PictureBox Picture1{this, u"Picture1"_s};
    forms::PictureBox Picture2{this, u"Picture2"_s};
    forms::Label Label2{this, u"Label2"_s};
    forms::PictureBox Picture3{this, u"Picture3"_s};
    forms::Label Label3{this, u"Label3"_s};
    forms::Label Label1{this, u"Label1"_s};
    forms::CommandButton Command3{this, u"Command3"_s};
    forms::CommandButton Command1{this, u"Command1"_s};
    forms::CommandButton Command2{this, u"Command2"_s};

    platform::pictures::ImageList ImageList1;

    // The colour the user clicked, 0 until then.
    double pickedColor = 0;

    // The pointing hand beside the picture.
    static QImage handPicture();

private:
    Converter& app;

    void Form_Load();
    void Form_KeyDown(int& keyCode, int shift);
    void Picture1_MouseDown(int button, int shift, double x, double y);
    void Command3_Click();
    void Command1_Click();
    void Command2_Click();
    void Znotes();
};

} // namespace converter
