#pragma once
// The chopped-image window: the result of a chop from a large picture, to be taken (OK) or thrown
// away (Cancel).

#include "converter/converter.h"
#include "platform/forms/controls.h"
#include "platform/forms/form.h"
#include "platform/forms/picture_box.h"

namespace converter {

using namespace Qt::StringLiterals;

class Form5 : public forms::Form {
public:
    explicit Form5(Converter& app);

    forms::PictureBox Picture1{this, u"Picture1"_s};
    forms::Label Label1{this, u"Label1"_s};
    forms::Shape Shape1{this, u"Shape1"_s};
    forms::CommandButton SSCommand1{this, u"SSCommand1"_s};
    forms::CommandButton SSCommand2{this, u"SSCommand2"_s};

private:
    Converter& app;

    void Form_KeyDown(int& keyCode, int shift);
    void SSCommand1_Click();
    void SSCommand2_Click();
};

} // namespace converter
