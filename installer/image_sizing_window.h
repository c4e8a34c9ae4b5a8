#pragma once
// The image-sizing window: slot by slot, the slot's picture is sized with the two scroll bars, named,
// titled and saved as NAME.VTI in the install folder; the slot's image keys are written.

#include "installer/sizing_form.h"

namespace installer {

using namespace Qt::StringLiterals;

class Form4 : public SizingForm {
public:
    explicit Form4(Installer& app);

    // The four checks, then the image is made, saved and recorded for the slot.
    void ProcessImage() override;
    // Opens the current slot afresh in the window that is already open, with the slot's picture as it
    // is now (the assignment's OK pressed again after another picture was chosen).
    void showForSlot();

    forms::Label Label9{this, u"Label9"_s};
    forms::Label Label6{this, u"Label6"_s};
    forms::TextBox Text2{this, u"Text2"_s};
    forms::Label Label7{this, u"Label7"_s};
    forms::CommandButton Command4{this, u"Command4"_s};

private:
    qint16 alreadyPrepared = 0; // the slot's picture is a prepared image and no bar has moved since
    QString slotPicturePath;
    QString slotTitle;
    qint16 finishRequested = 0;

    void Form_Load();
    void Text2_KeyPress(int& ascii);
    void SSCommand1_Click();
    void Command1_Click();
    void Command4_Click();

    void barChanged() override;
    void nameIsFree() override;

    int unprocessedSlot() const;
    void ReadSlotPicture();
    void ShowSizingInstructions(int prepared);
    void SaveSlotImageKeys();
};

} // namespace installer
