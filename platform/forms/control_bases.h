#pragma once
// What several control kinds share: the typed Qt widget, a button's caption, a list's chosen index.

#include "platform/forms/control.h"

#include <QStringList>

class QAbstractButton;

namespace platform::forms {

// Text alignment: 0 left, 1 right, 2 centre.
enum class Alignment { Left = 0, Right = 1, Center = 2 };

// A control over a widget of the Qt class W (or one derived from it), which widget() hands out as
// that class.
template <class W, class Base = Control> class ControlOf : public Base {
protected:
    ControlOf(Container* container, const QString& name, int index, W* widget)
        : Base(container, name, index, widget) {}
    W* widget() const { return static_cast<W*>(this->qtWidget()); }
};

// Command buttons, check boxes and option buttons: a caption with an underlined letter.
class ButtonControl : public ControlOf<QAbstractButton> {
public:
    QString caption() const override;
    void setCaption(const QString& text);

protected:
    using ControlOf::ControlOf;
    // The box or circle of a check box or option button stays white with a black mark, whatever the
    // control's own colours.
    void keepIndicatorClassic();
};

// Entries and the chosen one (ListIndex, -1: none), shared by combo and list boxes and the drive,
// folder and file lists.
class ListControl : public Control {
public:
    virtual QString list(int index) const = 0; // empty outside the list
    virtual int listCount() const = 0;
    int listIndex() const { return lastIndex_; }
    QStringList items() const;

    // The user chose the entry at the index; nothing for one outside the list.
    void userChoose(int index);

protected:
    using Control::Control;
    // What the user's choice of an entry in the list does: by default Click, even on the entry already
    // chosen, where the program's ListIndex raises it only on a change.
    virtual void takeChoice(int index);
    // Shows the index in the widget, raising nothing.
    virtual void showIndex(int index) = 0;
    // Chooses the entry at the index, shown at once: fails with 380 below `lowest` or past the end;
    // `event` when the choice changes.
    void chooseIndex(int index, int lowest, const std::function<void()>& event);
    // Where an item added at `at` goes: the end for an index outside the list.
    int insertionPoint(int at) const;
    // Fails with 5 for an index outside the list.
    void checkItem(int at) const;
    // Keeps the chosen index on the same item after an insert (delta 1) or removal (-1) at `at`.
    void shiftIndex(int at, int delta);
    int lastIndex_ = -1;
};

} // namespace platform::forms
