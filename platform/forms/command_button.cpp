/*
 * A push button whose clicks, from Qt or from Enter, end in userClick(). The default and Cancel
 * roles are not stored here: the form is asked who holds them and told when that changes.
 */
#include "platform/forms/command_button.h"

#include "platform/forms/form.h"
#include "platform/forms/toolkit.h"

#include <QPushButton>

namespace platform::forms {

CommandButton::CommandButton(Container* c, const QString& name, int index)
    : ControlOf(c, name, index, make<QPushButton>(c)) {
    widget()->setAutoDefault(false);
    setDefaultColors(syscolor::ButtonText, syscolor::ButtonFace);
    QObject::connect(widget(), &QPushButton::clicked, [this] { userClick(); });
}

bool CommandButton::isDefault() const {
    return form().defaultButton() == this;
}

void CommandButton::setDefault(bool on) {
    // Switching off acts only on the button that holds the role, so another button keeps it.
    if (on)
        form().setDefaultButton(this);
    else if (isDefault())
        form().setDefaultButton(nullptr);
}

bool CommandButton::isCancel() const {
    return form().cancelButton() == this;
}

void CommandButton::setCancel(bool on) {
    if (on)
        form().setCancelButton(this);
    else if (isCancel())
        form().setCancelButton(nullptr);
}

// Space is the button's own (pressed on the key, clicked on its release); Enter clicks at once.
bool CommandButton::userKeyAction(int keyCode, int shiftState) {
    // Tested before the base class, which would offer Enter to the form's default button instead
    // of the focused one.
    if (keyCode == key::Return && !(shiftState & (shift::Ctrl | shift::Alt))) {
        userClick();
        return true;
    }
    return Control::userKeyAction(keyCode, shiftState);
}

void CommandButton::applyColors() {
    Control::applyColors();
    // The base turns the fill on for a back colour that was set; a button paints its own face, and
    // the fill would show around it.
    qtWidget()->setAutoFillBackground(false);
}

} // namespace platform::forms
