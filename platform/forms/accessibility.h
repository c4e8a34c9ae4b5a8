#pragma once
// What a screen reader is told about the toolkit's widgets where Qt's own account is wrong for them:
// an option button is a radio button (its group is kept per container, so Qt calls it a check box);
// a combo box is named by its label, not by its value; the help window is a window, its text is
// text; a message box is an alert; a picture is an image (a canvas where the keyboard points at it).

namespace platform::forms {

// Makes the accounts above known to the accessibility layer; once, before the first window.
void installAccessibleInterfaces();

} // namespace platform::forms
