#pragma once
// The too-big notice of "Contain": cut the view to the size of the fit-mode view, or leave it.

#include "converter/converter.h"
#include "platform/forms/controls.h"
#include "platform/forms/form.h"

namespace converter {

using namespace Qt::StringLiterals;

class TooBigNotice : public forms::Form {
public:
    explicit TooBigNotice(Converter& app);

    forms::Label Label1{this, u"Label1"_s};
    forms::CommandButton SSCommand1{this, u"SSCommand1"_s};
    forms::CommandButton SSCommand2{this, u"SSCommand2"_s};
    forms::CommandButton SSCommand3{this, u"SSCommand3"_s};

private:
    Converter& app;

    void Form_KeyDown(int& keyCode, int shift);
    void SSCommand1_Click();
    void SSCommand2_Click();
    void SSCommand3_Click();
};

} // namespace converter
