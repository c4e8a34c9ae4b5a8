#pragma once
// What the converter shows until its own windows are built: a plain notice and a way out.

#include "converter/converter.h"
#include "platform/forms/controls.h"
#include "platform/forms/form.h"

namespace converter {

using namespace Qt::StringLiterals;

class ScaffoldWindow : public forms::Form {
public:
    explicit ScaffoldWindow(Converter& app);

    forms::Label Label1{this, u"Label1"_s};
    forms::CommandButton Command1{this, u"Command1"_s};

private:
    void Command1_Click();
};

} // namespace converter
