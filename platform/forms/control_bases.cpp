/*
 * Shared behaviour of buttons with a caption and of controls with a list. In lists lastIndex_ is
 * the chosen entry, or -1 for none; the program's choices go through chooseIndex(), the user's
 * through userChoose() and takeChoice(), while subclasses supply the entries and the display.
 */
#include "platform/forms/control_bases.h"

#include "platform/core/error.h"

#include <QAbstractButton>

using namespace Qt::StringLiterals;

namespace platform::forms {

QString ButtonControl::caption() const {
    return widget()->text();
}

void ButtonControl::setCaption(const QString& text) {
    widget()->setText(text);
    updateAccessibleName(Mnemonic::Marked);
}

// The disabled group is left out, so a disabled button keeps its palette's look.
void ButtonControl::keepIndicatorClassic() {
    QWidget* w = widget();
    QPalette p = w->palette();
    for (auto group : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(group, QPalette::Base, toQColor(syscolor::WindowBackground));
        p.setColor(group, QPalette::Text, toQColor(syscolor::WindowText));
    }
    w->setPalette(p);
}

QStringList ListControl::items() const {
    QStringList out;
    for (int i = 0; i < listCount(); ++i)
        out << list(i);
    return out;
}

// The display is set even when the choice stays the same, but the event needs a change. lastIndex_
// moves before the event, so the handler reads the new choice. A lowest of -1 lets -1 clear the
// choice; with 0 it throws.
void ListControl::chooseIndex(int i, int lowest, const std::function<void()>& event) {
    if (i < lowest || i >= listCount())
        throw PlatformError(err::InvalidPropertyValue, u"Invalid property value"_s);
    showIndex(i);
    if (i == lastIndex_) return;
    lastIndex_ = i;
    fire(event);
}

// A pick out of range is dropped silently, where chooseIndex() would throw.
void ListControl::userChoose(int i) {
    if (i < 0 || i >= listCount()) return;
    takeChoice(i);
}

void ListControl::takeChoice(int i) {
    if (i == lastIndex_)
        fire(onClick);
    else
        chooseIndex(i, -1, onClick);
}

int ListControl::insertionPoint(int at) const {
    return at < 0 || at > listCount() ? listCount() : at;
}

void ListControl::checkItem(int at) const {
    if (at < 0 || at >= listCount())
        throw PlatformError(err::InvalidCall, u"Invalid procedure call or argument"_s);
}

// With entry 4 chosen, an insertion at 4 makes it 5, a removal at 2 makes it 3, and a removal at 4
// leaves no choice.
void ListControl::shiftIndex(int at, int delta) {
    if (lastIndex_ < 0) return;
    if (delta < 0 && lastIndex_ == at)
        lastIndex_ = -1;
    else if (lastIndex_ >= at)
        lastIndex_ += delta;
}

} // namespace platform::forms
