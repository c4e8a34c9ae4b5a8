#pragma once

#include "platform/forms/control_bases.h"

class QLabel;

namespace platform::forms {

class Label : public ControlOf<QLabel> {
public:
    Label(Container* container, const QString& name, int index = -1);
    QString caption() const override;
    void setCaption(const QString& text);
    Alignment alignment() const { return align_; }
    void setAlignment(Alignment a);
    bool wordWrap() const;
    void setWordWrap(bool on);
    bool autoSize() const { return autoSize_; }
    void setAutoSize(bool on);
    int borderStyle() const { return border_; } // 0 none, 1 fixed single
    void setBorderStyle(int style);
    bool transparent() const { return transparent_; } // BackStyle 0
    void setTransparent(bool on);

protected:
    bool clicksOnRelease() const override { return true; }
    void applyColors() override;

private:
    void fit();
    Alignment align_ = Alignment::Left;
    bool autoSize_ = false, transparent_ = false;
    int border_ = 0;
};

} // namespace platform::forms
