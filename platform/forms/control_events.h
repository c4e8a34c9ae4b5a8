#pragma once
// For the toolkit's own sources: the event filter of a control's widgets, and the enabled look of
// the controls in a disabled container.

#include <QObject>

class QKeyEvent;
class QMouseEvent;
class QWidget;

namespace platform::forms {

class Control;

// Turns the Qt input events of a control's widgets into the control's classic events.
class ControlEvents : public QObject {
public:
    explicit ControlEvents(Control& c);
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool mouseEvent(QWidget* w, QMouseEvent* e);
    bool keyEvent(QWidget* w, QKeyEvent* e);
    Control& control;
    bool forwarding = false;
};

// Disabling a container stops the input to its controls but leaves their look, as in the classic
// toolkit: keeps the look of everything inside the widget of a container that is being disabled.
void keepEnabledLookInside(QWidget& container);

} // namespace platform::forms
