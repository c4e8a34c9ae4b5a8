#pragma once

#include "platform/forms/control_bases.h"

class QLineEdit;

namespace platform::forms {

class TextBox : public ControlOf<QLineEdit> {
public:
    TextBox(Container* container, const QString& name, int index = -1);
    QString text() const;
    void setText(const QString& text); // Change when it differs
    // The most a user may type or paste; a longer text from the program stays whole, and the user
    // may shorten it but not lengthen it. 0: no limit.
    int maxLength() const { return maxLength_; }
    void setMaxLength(int n);
    Alignment alignment() const { return align_; }
    void setAlignment(Alignment a);
    int borderStyle() const { return border_; }
    void setBorderStyle(int style);
    bool locked() const;
    int selStart() const;
    void setSelStart(int pos);
    int selLength() const;
    void setSelLength(int n);

    std::function<void()> onChange;

protected:
    void applyColors() override;

private:
    void fitLimit(qsizetype length);
    Alignment align_ = Alignment::Left;
    int border_ = 1;
    int maxLength_ = 0;
};

} // namespace platform::forms
