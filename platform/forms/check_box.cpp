/*
 * Keeps the stored value and the Qt check box in step: a user's click arrives through Qt's signal,
 * a program's change through setValue, and either fires onClick only if the stored value changes.
 */
#include "platform/forms/check_box.h"

#include "platform/forms/toolkit.h"

#include <QCheckBox>
#include <QSignalBlocker>
#include <algorithm>

namespace platform::forms {

CheckBox::CheckBox(Container* c, const QString& name, int index)
    : ControlOf(c, name, index, make<WholeControlButton<QCheckBox>>(c)) {
    QCheckBox* w = widget();
    setDefaultColors(syscolor::ButtonText, syscolor::ButtonFace);
    w->setAutoFillBackground(true);
    // Qt has already toggled the box when it reports the click.
    QObject::connect(w, &QCheckBox::clicked, [this, w] {
        const int now = w->checkState() == Qt::Checked ? 1 : w->checkState() == Qt::PartiallyChecked ? 2 : 0;
        if (now != value_) {
            value_ = now;
            fire(onClick);
        }
    });
}

void CheckBox::setValue(int v) {
    // Out-of-range values go to the nearest end: -1 clears the box, 7 grays it.
    v = std::clamp(v, 0, 2);
    QCheckBox* w = widget();
    {
        QSignalBlocker block(w);
        w->setTristate(v == 2);
        w->setCheckState(v == 1 ? Qt::Checked : v == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
    }
    if (v == value_) return;
    // Stored before the event, so a handler that sets the same value again returns above without a
    // second Click.
    value_ = v;
    fire(onClick);
}

void CheckBox::applyColors() {
    Control::applyColors();
    keepIndicatorClassic();
}

void CheckBox::userClick() {
    // A grayed box becomes checked: 2 gives 1, then 0.
    setValue(value_ == 1 ? 0 : 1);
}

} // namespace platform::forms
