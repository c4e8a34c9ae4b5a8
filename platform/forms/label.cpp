#include "platform/forms/label.h"

#include "platform/forms/toolkit.h"

#include <QLabel>

namespace platform::forms {

namespace {
// A label takes its own mouse, as a picture box does.
using LabelWidget = OwnMouse<QLabel>;
} // namespace

Qt::Alignment qtAlignment(Alignment a) {
    switch (a) {
    case Alignment::Right:
        return Qt::AlignRight;
    case Alignment::Center:
        return Qt::AlignHCenter;
    default:
        return Qt::AlignLeft;
    }
}

Label::Label(Container* c, const QString& name, int index) : ControlOf(c, name, index, make<LabelWidget>(c)) {
    widget()->setTextFormat(Qt::PlainText);
    widget()->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setDefaultColors(syscolor::ButtonText, syscolor::ButtonFace);
    applyColors();
}

QString Label::caption() const {
    return widget()->text();
}

void Label::setCaption(const QString& text) {
    widget()->setText(text);
    updateAccessibleName();
    fit();
}

void Label::setAlignment(Alignment a) {
    align_ = a;
    widget()->setAlignment(qtAlignment(a) | Qt::AlignTop);
}

bool Label::wordWrap() const {
    return widget()->wordWrap();
}

void Label::setWordWrap(bool on) {
    widget()->setWordWrap(on);
    fit();
}

void Label::setAutoSize(bool on) {
    autoSize_ = on;
    fit();
}

void Label::setBorderStyle(int style) {
    border_ = style;
    widget()->setFrameStyle(style ? QFrame::Panel | QFrame::Sunken : QFrame::NoFrame);
    fit();
}

void Label::setTransparent(bool on) {
    transparent_ = on;
    applyColors();
}

void Label::applyColors() {
    Control::applyColors();
    qtWidget()->setAutoFillBackground(!transparent_);
}

// An auto-sized label grows to its text: downwards when it wraps, else sideways.
void Label::fit() {
    if (!autoSize_) return;
    applyFont();
    QLabel* w = widget();
    if (w->wordWrap())
        w->resize(w->width(), w->heightForWidth(w->width()));
    else
        w->resize(w->sizeHint());
}

} // namespace platform::forms
