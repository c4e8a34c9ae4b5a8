#pragma once
// Assignment of preferences: a picture and a target for each slot in play.

#include "installer/installer.h"
#include "platform/forms/controls.h"
#include "platform/forms/form.h"

#include <array>

namespace installer {

class Form2 : public forms::Form {
public:
    explicit Form2(Installer& app);

    // Which rows show: 1..4 rows 1 to n; 10, 20, 30, 40 only row n / 10, emptied, both Browse enabled.
    void ShowSlotRows(int n);
    // Whether the path was already accepted in this window (case matters).
    bool IsPathChosen(const QString& path) const;

    forms::Label Label1{this, QStringLiteral("Label1")};
    forms::Label Label3{this, QStringLiteral("Label3")};
    forms::Label Label4{this, QStringLiteral("Label4")};
    forms::Label Label5{this, QStringLiteral("Label5")};
    forms::Label Label2{this, QStringLiteral("Label2")};
    forms::TextBox Text1{this, QStringLiteral("Text1")};
    forms::CommandButton Command1{this, QStringLiteral("Command1")};
    forms::TextBox Text2{this, QStringLiteral("Text2")};
    forms::CommandButton Command2{this, QStringLiteral("Command2")};
    forms::Label Label6{this, QStringLiteral("Label6")};
    forms::TextBox Text4{this, QStringLiteral("Text4")};
    forms::CommandButton Command4{this, QStringLiteral("Command4")};
    forms::TextBox Text3{this, QStringLiteral("Text3")};
    forms::CommandButton Command3{this, QStringLiteral("Command3")};
    forms::Label Label7{this, QStringLiteral("Label7")};
    forms::TextBox Text6{this, QStringLiteral("Text6")};
    forms::CommandButton Command6{this, QStringLiteral("Command6")};
    forms::TextBox Text5{this, QStringLiteral("Text5")};
    forms::CommandButton Command5{this, QStringLiteral("Command5")};
    forms::Label Label8{this, QStringLiteral("Label8")};
    forms::TextBox Text8{this, QStringLiteral("Text8")};
    forms::CommandButton Command8{this, QStringLiteral("Command8")};
    forms::TextBox Text7{this, QStringLiteral("Text7")};
    forms::CommandButton Command7{this, QStringLiteral("Command7")};
    forms::ListBox List1{this, QStringLiteral("List1")};
    forms::CommandButton Command10{this, QStringLiteral("Command10")};
    forms::CommandButton Command9{this, QStringLiteral("Command9")};

    // One slot's row.
    struct Row {
        forms::Label* label;
        forms::TextBox* picture;
        forms::CommandButton* pictureBrowse;
        forms::TextBox* target;
        forms::CommandButton* targetBrowse;
        void setVisible(bool on) const {
            for (forms::Control* c :
                 std::array<forms::Control*, 5>{label, picture, pictureBrowse, target, targetBrowse})
                c->setVisible(on);
        }
    };
    const Row& row(int slot) const { return rows_.at(std::size_t(slot - 1)); }

private:
    Installer& app;
    std::array<Row, 4> rows_;

    void Form_Load();
    void Command1_Click() { PictureBrowse(1); }
    void Command4_Click() { PictureBrowse(2); }
    void Command6_Click() { PictureBrowse(3); }
    void Command8_Click() { PictureBrowse(4); }
    void Command2_Click() { TargetBrowse(1); }
    void Command3_Click() { TargetBrowse(2); }
    void Command5_Click() { TargetBrowse(3); }
    void Command7_Click() { TargetBrowse(4); }
    void Command10_Click();
    void Command9_Click();

    void PictureBrowse(int r);
    void TargetBrowse(int r);
    void Accept(forms::TextBox& box);
    void SaveRow(int n);
};

} // namespace installer
