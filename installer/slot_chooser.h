/*
 * Declares a window whose answer travels through the shared Installer object and not through a
 * return value. The upper row of boxes only reports the slots in use; the lower row of options
 * takes the choice.
 */
#pragma once
// The slot chooser: which one VASTO-TILE "Make more Icons" processes.

#include "installer/installer.h"
#include "platform/forms/controls.h"
#include "platform/forms/form.h"

#include <array>

namespace installer {

using namespace Qt::StringLiterals;

class Form5 : public forms::Form {
public:
    explicit Form5(Installer& app);

    forms::Label Label1{this, u"Label1"_s};
    forms::Shape Shape1{this, u"Shape1"_s};
    forms::CheckBox SSCheck1{this, u"SSCheck1"_s};
    forms::CheckBox SSCheck2{this, u"SSCheck2"_s};
    forms::CheckBox SSCheck3{this, u"SSCheck3"_s};
    forms::CheckBox SSCheck4{this, u"SSCheck4"_s};
    forms::Line Line1{this, u"Line1"_s};
    forms::Label Label2{this, u"Label2"_s};
    forms::Label Label3{this, u"Label3"_s};
    // Indexed from 0 while slots count from 1, so element 2 stands for slot 3.
    std::array<forms::OptionButton, 4> SSOption1{
        forms::OptionButton{this, u"SSOption1"_s, 0}, forms::OptionButton{this, u"SSOption1"_s, 1},
        forms::OptionButton{this, u"SSOption1"_s, 2}, forms::OptionButton{this, u"SSOption1"_s, 3}};
    forms::CommandButton SSCommand2{this, u"SSCommand2"_s};
    forms::CommandButton SSCommand1{this, u"SSCommand1"_s};

    // The display-only check box of a slot, 1 to 4.
    forms::CheckBox& check(int slot);

private:
    // Held by reference, so the Installer must outlive this window.
    Installer& app;

    void Form_Load();
    void SSCommand2_Click();
    void SSCommand1_Click();
};

} // namespace installer
