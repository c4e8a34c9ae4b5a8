#pragma once

#include "platform/forms/control_bases.h"

namespace platform::forms {

class ChoiceList;

class ListBox : public ControlOf<ChoiceList, ListControl> {
public:
    ListBox(Container* container, const QString& name, int index = -1);
    void addItem(const QString& item, int index = -1) override;
    void removeItem(int index) override;
    void clear() override;
    QString list(int index) const override;
    int listCount() const override;
    QString text() const; // the selected item

    void userChoose(int index);

protected:
    void showIndex(int index) override;
};

} // namespace platform::forms
