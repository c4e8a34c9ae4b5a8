#pragma once
// The About box of the installer.

#include "installer/installer.h"
#include "platform/forms/controls.h"
#include "platform/forms/form.h"

namespace installer {

class Form9 : public forms::Form {
public:
    explicit Form9(Installer& app);

    forms::Label Label1{this, QStringLiteral("Label1")};
    forms::CommandButton SSCommand1{this, QStringLiteral("SSCommand1")};

private:
    void Form_Load();
    void SSCommand1_Click();
};

} // namespace installer
