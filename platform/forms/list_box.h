#pragma once

#include "platform/forms/control_bases.h"

namespace platform::forms {

class ChoiceList;

class ListBox : public ControlOf<ChoiceList, ListControl> {
public:
    ListBox(Container* container, const QString& name, int index = -1);
    void addItem(const QString& item, int index = -1);
    void removeItem(int index);
    void clear();
    QString list(int index) const override;
    int listCount() const override;
    void setListIndex(int index) { chooseIndex(index, -1, onClick); } // -1 clears the choice
    QString text() const;                                             // the selected item

protected:
    void showIndex(int index) override;
};

} // namespace platform::forms
