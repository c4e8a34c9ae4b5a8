/*
 * Declares a small form with one label and one button, set up by its constructor, with private
 * handlers for loading and for the click.
 */
#pragma once
// The About box of the installer.

#include "installer/installer.h"
#include "platform/forms/controls.h"
#include "platform/forms/form.h"

namespace installer {

using namespace Qt::StringLiterals;

class Form9 : public forms::Form {
public:
    explicit Form9(Installer& app);

    forms::Label Label1{this, u"Label1"_s};
    forms::CommandButton SSCommand1{this, u"SSCommand1"_s};

private:
    void Form_Load();
    void SSCommand1_Click();
};

} // namespace installer
