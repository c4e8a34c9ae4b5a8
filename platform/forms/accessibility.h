#pragma once
// What a screen reader is told about the toolkit's widgets where Qt's own account is wrong for them:
// an option button is a radio button (its group is kept per container, so Qt calls it a check box);
// a combo box is named by its label, not by its value; the help window is a window, its text is
// text; a message box is an alert; a picture is an image (a canvas where the keyboard points at it).

class QString;
class QWidget;

namespace platform::forms {

// Makes the accounts above known to the accessibility layer; once, before the first window.
void installAccessibleInterfaces();

// Has a screen reader say the text now, as a change that a sighted user sees on the window: a
// notification inside the window, invisible, that shows with the text as its name (Qt 6.4 has no
// announcement event of its own).
void announce(QWidget* window, const QString& text);
// The notification inside the widget, made by the first announcement; null before.
QWidget* announcer(const QWidget* window);

} // namespace platform::forms
