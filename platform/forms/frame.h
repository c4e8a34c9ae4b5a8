#pragma once

#include "platform/forms/control_bases.h"

class QGroupBox;
class QLabel;

namespace platform::forms {

// A control that holds controls, placed in its form's scale: the frame and the panel.
class ControlContainer : public Control, public Container {
public:
    Form& form() const override { return Control::form(); }
    QWidget* containerWidget() const override { return qtWidget(); }
    ScaleMode scaleMode() const override;
    using Container::fromPixels;
    using Container::toPixels;

protected:
    ControlContainer(Container* container, const QString& name, int index, QWidget* widget);
    bool clicksOnRelease() const override { return true; }
};

// A frame with a caption, holding controls.
class Frame : public ControlOf<QGroupBox, ControlContainer> {
public:
    Frame(Container* container, const QString& name, int index = -1);
    QString caption() const override;
    void setCaption(const QString& text);
};

} // namespace platform::forms
