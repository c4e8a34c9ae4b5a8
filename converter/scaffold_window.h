#pragma once
// What the converter shows until its own windows are built: a plain notice and a way out.

#include "converter/converter.h"
#include "platform/forms/controls.h"
#include "platform/forms/form.h"

namespace converter {

class ScaffoldWindow : public forms::Form {
public:
    explicit ScaffoldWindow(Converter& app);

    forms::Label Label1{this, QStringLiteral("Label1")};
    forms::CommandButton Command1{this, QStringLiteral("Command1")};

private:
    void Command1_Click();
};

} // namespace converter
