/*
 * Gives a captioned group box and its container base the button-face colours, and has the controls
 * inside measured in the scale of their form.
 */
#include "platform/forms/frame.h"

#include "platform/forms/form.h"
#include "platform/forms/toolkit.h"

#include <QGroupBox>

namespace platform::forms {

ControlContainer::ControlContainer(Container* c, const QString& name, int index, QWidget* widget)
    : Control(c, name, index, widget) {
    setDefaultColors(syscolor::ButtonText, syscolor::ButtonFace);
    // A frame or panel paints its face over whatever lies behind it.
    widget->setAutoFillBackground(true);
}

// Asked of the form on each call, so a later setScaleMode() there also reaches the controls nested
// here.
ScaleMode ControlContainer::scaleMode() const {
    return form().scaleMode();
}

Frame::Frame(Container* c, const QString& name, int index)
    : ControlOf(c, name, index, make<OwnMouse<QGroupBox>>(c)) {}

QString Frame::caption() const {
    return widget()->title();
}

void Frame::setCaption(const QString& text) {
    widget()->setTitle(text);
    updateAccessibleName(Mnemonic::Marked);
}

} // namespace platform::forms
