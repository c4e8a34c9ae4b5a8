#pragma once

#include "platform/forms/control_bases.h"

class QRadioButton;

namespace platform::forms {

// Option buttons are exclusive among the option buttons of their container.
class OptionButton : public ControlOf<QRadioButton, ButtonControl> {
public:
    OptionButton(Container* container, const QString& name, int index = -1);
    bool value() const { return value_; }
    void setValue(bool on); // selecting clears the others and raises Click
    void userClick() override;
    // The arrows move to the next or previous option button of the group and select it.
    bool userKeyAction(int keyCode, int shiftState) override;

protected:
    void applyColors() override;

private:
    bool value_ = false;
};

} // namespace platform::forms
