/*
 * Wraps a QComboBox as an editable combo or a plain drop-down list. The chosen entry is kept in
 * lastIndex_, apart from Qt's own current index, which Qt may move by itself. Adding or removing
 * an entry therefore saves the text, edits the widget with its signals blocked, shifts lastIndex_
 * and then brings Qt back in step; Click and Change are fired by hand.
 */
#include "platform/forms/combo_box.h"

#include "platform/core/error.h"
#include "platform/forms/toolkit.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>

using namespace Qt::StringLiterals;

namespace platform::forms {

ComboBox::ComboBox(Container* c, const QString& name, int index, ComboStyle style)
    : ControlOf(c, name, index, make<QComboBox>(c)), style_(style) {
    QComboBox* w = widget();
    // Otherwise Enter in the edit field would add the typed text to the list.
    w->setInsertPolicy(QComboBox::NoInsert);
    setDefaultColors(syscolor::WindowText, syscolor::WindowBackground);
    setStyle(style);
    QObject::connect(w, &QComboBox::activated, [this](int i) { userChoose(i); });
}

void ComboBox::setStyle(ComboStyle s) {
    style_ = s;
    QComboBox* w = widget();
    QSignalBlocker block(w);
    w->setEditable(s == ComboStyle::DropDownCombo);
    if (QLineEdit* edit = w->lineEdit()) {
        watch(edit);
        // Typing raises textEdited, setEditText does not. Typed text is no choice, even when it
        // spells an entry.
        QObject::connect(edit, &QLineEdit::textEdited, [this] {
            lastIndex_ = -1;
            fire(onChange);
        });
    }
}

void ComboBox::addItem(const QString& item, int at) {
    QComboBox* w = widget();
    const QString keep = text();
    // Settled before the insertion, as shiftIndex() needs the real place: -1 with 3 entries
    // becomes 3 and leaves a chosen entry 1 alone.
    at = insertionPoint(at);
    QSignalBlocker block(w);
    w->insertItem(at, item);
    shiftIndex(at, 1);
    keepChoice(keep);
}

// After an entry came or went: the chosen entry and the text as they were. Only what the change
// moved is set again, so that the text box is not laid out anew, nor its cursor moved, at every entry.
void ComboBox::keepChoice(const QString& text) {
    QComboBox* w = widget();
    // Qt selects entry 0 by itself when the first one is added; with lastIndex_ at -1 this takes
    // that back. The index goes first because setting it rewrites the edit text.
    if (w->currentIndex() != lastIndex_) w->setCurrentIndex(lastIndex_);
    if (w->isEditable() && w->currentText() != text) w->setEditText(text);
}

void ComboBox::removeItem(int at) {
    QComboBox* w = widget();
    checkItem(at);
    const QString keep = text();
    QSignalBlocker block(w);
    w->removeItem(at);
    shiftIndex(at, -1);
    keepChoice(keep);
}

void ComboBox::clear() {
    QComboBox* w = widget();
    QSignalBlocker block(w);
    w->clear();
    lastIndex_ = -1;
    if (w->isEditable()) w->setEditText(QString());
}

QString ComboBox::list(int i) const {
    QComboBox* w = widget();
    return i >= 0 && i < w->count() ? w->itemText(i) : QString();
}

int ComboBox::listCount() const {
    return widget()->count();
}

void ComboBox::showIndex(int i) {
    QSignalBlocker block(widget());
    widget()->setCurrentIndex(i);
}

QString ComboBox::text() const {
    QComboBox* w = widget();
    if (w->isEditable()) return w->currentText();
    return lastIndex_ >= 0 ? w->itemText(lastIndex_) : QString();
}

void ComboBox::setText(const QString& t) {
    QComboBox* w = widget();
    const int match = w->findText(t, Qt::MatchFixedString);
    if (!w->isEditable()) {
        if (match < 0) throw PlatformError(err::ReadOnlyText, u"'Text' property is read-only"_s);
        setListIndex(match);
        return;
    }
    if (t == w->currentText()) return;
    {
        QSignalBlocker block(w);
        // The match ignores case, so the caller's spelling is written over the entry's afterwards.
        if (match >= 0) w->setCurrentIndex(match);
        w->setEditText(t);
    }
    lastIndex_ = match;
    fire(onChange);
}

// Unlike chooseIndex(), this fires Click for the entry already chosen too, once signals are
// unblocked.
void ComboBox::takeChoice(int i) {
    QComboBox* w = widget();
    {
        QSignalBlocker block(w);
        w->setCurrentIndex(i);
    }
    lastIndex_ = i;
    fire(onClick);
}

} // namespace platform::forms
