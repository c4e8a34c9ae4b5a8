#pragma once

#include "platform/forms/frame.h"

namespace platform::forms {

class PanelWidget;

// A raised 3-D panel with a centred caption, holding controls.
class Panel : public ControlOf<PanelWidget, ControlContainer> {
public:
    Panel(Container* container, const QString& name, int index = -1);
    QString caption() const override;
    void setCaption(const QString& text);
    Alignment alignment() const { return align_; }
    void setAlignment(Alignment a);

private:
    QLabel* label_;
    Alignment align_ = Alignment::Center;
};

} // namespace platform::forms
