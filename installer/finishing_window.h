#pragma once
// Finishing the installation: each slot's shortcut into the Startup folder, then a restart, the
// VASTO-TILEs at once, or quit.

#include "installer/installer.h"
#include "platform/forms/controls.h"
#include "platform/forms/form.h"
#include "platform/forms/image_control.h"
#include "platform/forms/picture_box.h"

#include <QList>

namespace installer {

using namespace Qt::StringLiterals;

class Form3 : public forms::Form {
public:
    explicit Form3(Installer& app);

    forms::Label Label1{this, u"Label1"_s};
    forms::PictureBox pic{this, u"pic"_s};
    forms::Image Image1{this, u"Image1"_s};
    forms::CommandButton SSCommand1{this, u"SSCommand1"_s};
    forms::Label Label2{this, u"Label2"_s};
    forms::CommandButton Command2{this, u"Command2"_s};
    forms::CommandButton Command1{this, u"Command1"_s};
    forms::CommandButton Command3{this, u"Command3"_s};

private:
    Installer& app;
    QString startupFolder;

    void Form_Load();
    void SSCommand1_Click();
    void Command2_Click();
    void Command1_Click();
    void Command3_Click();

    QList<int> slotsInPlay; // taken at load

    // The first slot in play: the chosen one in single-slot mode, else slot 1.
    int firstSlot() const;
    // After a restore, the slots the backup file held (those the restore gave a place). Otherwise each slot
    // from the first, counting currentSlot along, until currentSlot reaches slotCount or the slot is 4.
    QList<int> findSlotsInPlay() const;
};

} // namespace installer
