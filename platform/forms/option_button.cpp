#include "platform/forms/option_button.h"

#include "platform/forms/toolkit.h"

#include <QRadioButton>
#include <QSignalBlocker>
#include <algorithm>
#include <vector>

namespace platform::forms {

namespace {
// An option group is one stop for Tab: its selected button, or its first while none is selected.
void setGroupTabStop(const Container& c) {
    std::vector<OptionButton*> group;
    for (Control* k : c.controls())
        if (auto* o = dynamic_cast<OptionButton*>(k)) group.push_back(o);
    const auto selected =
        std::find_if(group.begin(), group.end(), [](OptionButton* o) { return o->value(); });
    OptionButton* stop = selected != group.end() ? *selected : group.empty() ? nullptr : group.front();
    for (OptionButton* o : group)
        o->qtWidget()->setFocusPolicy(o == stop ? Qt::StrongFocus : Qt::ClickFocus);
}
} // namespace

OptionButton::OptionButton(Container* c, const QString& name, int index)
    : ControlOf(c, name, index, make<WholeControlButton<QRadioButton>>(c)) {
    QRadioButton* w = widget();
    w->setAutoExclusive(false); // the group is kept here, per container
    setDefaultColors(syscolor::ButtonText, syscolor::ButtonFace);
    w->setAutoFillBackground(true);
    QObject::connect(w, &QRadioButton::clicked, [this] { userClick(); });
    setGroupTabStop(*c);
}

void OptionButton::setValue(bool on) {
    QRadioButton* w = widget();
    {
        QSignalBlocker block(w);
        w->setChecked(on);
    }
    if (on == value_) return;
    value_ = on;
    if (on) {
        for (Control* other : container()->controls()) {
            auto* o = dynamic_cast<OptionButton*>(other);
            if (!o || o == this || !o->value_) continue;
            o->value_ = false;
            QSignalBlocker block(o->qtWidget());
            o->widget()->setChecked(false);
        }
    }
    setGroupTabStop(*container());
    if (on) fire(onClick);
}

void OptionButton::applyColors() {
    Control::applyColors();
    keepIndicatorClassic();
}

void OptionButton::userClick() {
    setValue(true);
}

bool OptionButton::userKeyAction(int keyCode, int shiftState) {
    const bool back = keyCode == key::Left || keyCode == key::Up;
    if (!back && keyCode != key::Right && keyCode != key::Down)
        return Control::userKeyAction(keyCode, shiftState);
    std::vector<OptionButton*> group;
    for (Control* c : container()->controls())
        if (auto* o = dynamic_cast<OptionButton*>(c); o && (o == this || o->reachable())) group.push_back(o);
    const auto at = std::find(group.begin(), group.end(), this) - group.begin();
    const auto n = std::ssize(group);
    OptionButton* next = group[std::size_t((at + (back ? n - 1 : 1)) % n)];
    next->setFocus();
    next->userClick();
    return true;
}

} // namespace platform::forms
