#pragma once
// Assignment of preferences: a picture and a target for each slot in play.

#include "installer/installer.h"
#include "platform/forms/controls.h"
#include "platform/forms/form.h"

#include <array>
#include <map>
#include <vector>

namespace installer {

using namespace Qt::StringLiterals;

class Form2 : public forms::Form {
public:
    explicit Form2(Installer& app);

    // Which rows show: 1..4 rows 1 to n; 10, 20, 30, 40 only row n / 10, emptied, both Browse enabled.
    void ShowSlotRows(int n);
    // Whether the path was already accepted in this window (case matters).
    bool IsPathChosen(const QString& path) const;
    // Whether Load showed the rows that the installation now in play asks for: the single-slot code's
    // row, or rows 1 to the slot count of a normal installation.
    bool showsRowsInPlay() const { return rowsShownFor_ == rowsInPlay(); }

    forms::Label Label1{this, u"Label1"_s};
    forms::Label Label3{this, u"Label3"_s};
    forms::Label Label4{this, u"Label4"_s};
    forms::Label Label5{this, u"Label5"_s};
    forms::Label Label2{this, u"Label2"_s};
    forms::TextBox Text1{this, u"Text1"_s};
    forms::CommandButton Command1{this, u"Command1"_s};
    forms::TextBox Text2{this, u"Text2"_s};
    forms::CommandButton Command2{this, u"Command2"_s};
    forms::Label Label6{this, u"Label6"_s};
    forms::TextBox Text4{this, u"Text4"_s};
    forms::CommandButton Command4{this, u"Command4"_s};
    forms::TextBox Text3{this, u"Text3"_s};
    forms::CommandButton Command3{this, u"Command3"_s};
    forms::Label Label7{this, u"Label7"_s};
    forms::TextBox Text6{this, u"Text6"_s};
    forms::CommandButton Command6{this, u"Command6"_s};
    forms::TextBox Text5{this, u"Text5"_s};
    forms::CommandButton Command5{this, u"Command5"_s};
    forms::Label Label8{this, u"Label8"_s};
    forms::TextBox Text8{this, u"Text8"_s};
    forms::CommandButton Command8{this, u"Command8"_s};
    forms::TextBox Text7{this, u"Text7"_s};
    forms::CommandButton Command7{this, u"Command7"_s};
    forms::ListBox List1{this, u"List1"_s};
    forms::CommandButton Command10{this, u"Command10"_s};
    forms::CommandButton Command9{this, u"Command9"_s};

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
    int rowsShownFor_ = 0;

    int rowsInPlay() const;
    void Form_Load();
    void Command1_Click() { pictureBrowse(1); }
    void Command4_Click() { pictureBrowse(2); }
    void Command6_Click() { pictureBrowse(3); }
    void Command8_Click() { pictureBrowse(4); }
    void Command2_Click() { targetBrowse(1); }
    void Command3_Click() { targetBrowse(2); }
    void Command5_Click() { targetBrowse(3); }
    void Command7_Click() { targetBrowse(4); }
    void Command10_Click();
    void Command9_Click();

    void pictureBrowse(int r);
    void targetBrowse(int r);
    // What Browse does with the browser's answer.
    void pictureChosen(int r);
    void targetChosen(int r);
    // A file dropped on a row's box fills it as Browse would, once its Browse button is there.
    void Picture_OLEDragOver(int r, const QStringList& files, int& effect);
    void Picture_OLEDragDrop(int r, const QStringList& files);
    void Target_OLEDragOver(int r, const QStringList& files, int& effect);
    void Target_OLEDragDrop(int r, const QStringList& files);
    void accept(forms::TextBox& box);
    void saveRow(int n);

    // A path typed into a box is checked as a browsed one would be. Why a box's path cannot be
    // taken (empty when it can), and whether it can: what Browse put there, or a typed path that passes.
    QString refusalOf(int r, bool picture) const;
    bool boxChosen(int r, bool picture) const;
    // The rows of the installation in play.
    std::vector<int> rowNumbers() const;
    // After a box changed: the buttons that a browsed path would enable, and OK once every row in
    // play holds chosen paths (disabled while one does not).
    void boxChanged(int r, bool picture);
    // Enter in a box: its typed path is told when it cannot be taken, else the focus goes on.
    void boxEnter(int r, bool picture, int& ascii);

    std::map<const forms::TextBox*, QString> browsed_; // what Browse put in each box
};

} // namespace installer
