#pragma once
// The image-preparation window: any picture, chosen with the file browser, sized, named and saved as
// NAME.VTI in the install folder; the slot settings stay as they are.

#include "installer/sizing_form.h"

namespace installer {

using namespace Qt::StringLiterals;

class Form7 : public SizingForm {
public:
    explicit Form7(Installer& app);

    // The name checks, then the image is made and saved.
    void ProcessImage() override;

private:
    void Form_Load();
    void Form_Activate();
    void SSCommand1_Click();
    void Command1_Click();

    void nameIsFree() override;
};

} // namespace installer
