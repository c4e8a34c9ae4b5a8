#pragma once

#include "platform/forms/control_bases.h"

class QCheckBox;

namespace platform::forms {

class CheckBox : public ControlOf<QCheckBox, ButtonControl> {
public:
    CheckBox(Container* container, const QString& name, int index = -1);
    int value() const { return value_; } // 0 unchecked, 1 checked, 2 grayed
    void setValue(int v);                // Click when it changes
    void userClick() override;           // ticks or clears it

protected:
    void applyColors() override;

private:
    int value_ = 0;
};

} // namespace platform::forms
