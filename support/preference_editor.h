#pragma once
// The preference editor: one VASTO-TILE's picture, target and title, read from the slot settings and
// written back.

#include "platform/forms/controls.h"
#include "platform/forms/form.h"
#include "support/support_program.h"

#include <optional>

namespace support {

using namespace Qt::StringLiterals;

// Where the values of one slot argument live: the section and the key names; the picture and the
// target are read and written under one name, the title under two that differ in case.
struct SlotKeys {
    QString section;
    QString picture;
    QString target;
    QString titleRead, titleWrite;
};

// The keys of "1" .. "4" and of "9", the demonstration icon; nothing for any other text.
std::optional<SlotKeys> slotKeysOf(const QString& slotArgument);

class Form3 : public forms::Form {
public:
    explicit Form3(SupportProgram& app);

    forms::Label Label1{this, u"Label1"_s};
    forms::Label Label2{this, u"Label2"_s};
    forms::TextBox Text1{this, u"Text1"_s};
    forms::CommandButton Command3{this, u"Command3"_s};
    forms::Label Label3{this, u"Label3"_s};
    forms::TextBox Text2{this, u"Text2"_s};
    forms::CommandButton Command4{this, u"Command4"_s};
    forms::Label Label4{this, u"Label4"_s};
    forms::TextBox Text3{this, u"Text3"_s};
    forms::CommandButton Command2{this, u"Command2"_s};
    forms::Label Label5{this, u"Label5"_s};
    forms::CommandButton Command1{this, u"Command1"_s};
    forms::CommandButton Command5{this, u"Command5"_s};
    forms::Shape Shape1{this, u"Shape1"_s};
    forms::Label Label6{this, u"Label6"_s};

private:
    SupportProgram& app;
    SlotKeys slotKeys; // of the slot argument, chosen at load

    void Form_Load();
    void Command3_Click();
    void Command4_Click();
    void Command2_Click();
    void Command1_Click();
    void Command5_Click();
    void Text1_OLEDragOver(const QStringList& files, int& effect);
    void Text1_OLEDragDrop(const QStringList& files);
    void Text2_OLEDragOver(const QStringList& files, int& effect);
    void Text2_OLEDragDrop(const QStringList& files);

    // Shows the file picker for a picture or a target; its answer, when there is one, goes into the box.
    void pick(int mode, forms::TextBox& box);
    // Makes the demonstration section's "Address" the current folder, when it names one.
    void enterAddressFolder();
};

} // namespace support
