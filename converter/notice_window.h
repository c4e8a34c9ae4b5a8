#pragma once
// The information notice of the converter's start-up: how to reach the help, until switched off.

#include "converter/converter.h"
#include "platform/forms/controls.h"
#include "platform/forms/form.h"

namespace converter {

using namespace Qt::StringLiterals;

class Form6 : public forms::Form {
public:
    explicit Form6(Converter& app);

    forms::Label Label1{this, u"Label1"_s};
    forms::Label Label2{this, u"Label2"_s};
    forms::CheckBox SSCheck1{this, u"SSCheck1"_s};
    forms::CommandButton SSCommand1{this, u"SSCommand1"_s};

private:
    Converter& app;

    void Form_KeyDown(int& keyCode, int shift);
    void SSCommand1_Click();
};

} // namespace converter
