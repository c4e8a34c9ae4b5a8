#pragma once

#include "platform/forms/control_bases.h"

class QComboBox;

namespace platform::forms {

enum class ComboStyle { DropDownCombo = 0, DropDownList = 2 };

class ComboBox : public ControlOf<QComboBox, ListControl> {
public:
    ComboBox(Container* container, const QString& name, int index = -1,
             ComboStyle style = ComboStyle::DropDownCombo);
    ComboStyle style() const { return style_; }
    void setStyle(ComboStyle s);

    void addItem(const QString& item, int index = -1);
    void removeItem(int index);
    void clear();
    QString list(int index) const override;
    int listCount() const override;
    void setListIndex(int index) { chooseIndex(index, -1, onClick); } // -1 clears the choice

    QString text() const;
    // A drop-down combo takes any text (Change when it differs); a drop-down list selects the item
    // of that text.
    void setText(const QString& text);

    std::function<void()> onChange; // the edit field's text changed

protected:
    void showIndex(int index) override;
    // Click on every choice from the list.
    void takeChoice(int index) override;

private:
    void keepChoice(const QString& text);
    ComboStyle style_;
    QString lastText_;
};

} // namespace platform::forms
