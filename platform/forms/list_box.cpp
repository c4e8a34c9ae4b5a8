#include "platform/forms/list_box.h"

#include "platform/forms/toolkit.h"

#include <QSignalBlocker>

namespace platform::forms {

ListBox::ListBox(Container* c, const QString& name, int index)
    : ControlOf(c, name, index, make<ChoiceList>(c)) {
    ChoiceList* w = widget();
    setDefaultColors(syscolor::WindowText, syscolor::WindowBackground);
    watch(w->viewport());
    w->chosen = [this](int row) { userChoose(row); };
}

void ListBox::addItem(const QString& item, int at) {
    ChoiceList* w = widget();
    at = insertionPoint(at);
    QSignalBlocker block(w);
    w->insertItem(at, item);
    shiftIndex(at, 1);
    w->setCurrentRow(lastIndex_);
}

void ListBox::removeItem(int at) {
    ChoiceList* w = widget();
    checkItem(at);
    QSignalBlocker block(w);
    delete w->takeItem(at);
    shiftIndex(at, -1);
    w->setCurrentRow(lastIndex_);
}

void ListBox::clear() {
    QSignalBlocker block(widget());
    widget()->clear();
    lastIndex_ = -1;
}

QString ListBox::list(int i) const {
    ChoiceList* w = widget();
    return i >= 0 && i < w->count() ? w->item(i)->text() : QString();
}

int ListBox::listCount() const {
    return widget()->count();
}

void ListBox::showIndex(int i) {
    QSignalBlocker block(widget());
    widget()->setCurrentRow(i);
}

QString ListBox::text() const {
    return list(lastIndex_);
}

} // namespace platform::forms
