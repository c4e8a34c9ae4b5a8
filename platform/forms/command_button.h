#pragma once

#include "platform/forms/control_bases.h"

class QPushButton;

namespace platform::forms {

class CommandButton : public ControlOf<QPushButton, ButtonControl> {
public:
    CommandButton(Container* container, const QString& name, int index = -1);
    // The form's default button takes Enter wherever the focus is on a control that leaves Enter to
    // the form; its Cancel button takes Escape. A form has one of each: making a button the default
    // (or Cancel) one takes that from the button that was.
    bool isDefault() const;
    void setDefault(bool on);
    bool isCancel() const;
    void setCancel(bool on);
    // Enter and Space on the focused button press it.
    bool userKeyAction(int keyCode, int shiftState) override;

protected:
    void applyColors() override;
};

} // namespace platform::forms
