/*
 * Puts the classic controls on top of Qt widgets. A constructor makes the widget, and the property
 * methods then read and write it through casts that rely on the type made there. Where an event
 * depends on a change, the control keeps its own copy of the state beside the widget's, such as
 * value_, lastIndex_ or settled_. Setters block the widget's signals, bring the widget up to date,
 * compare with that copy and then fire, so one change is not reported twice. User input arrives
 * through Qt signals or the user... methods and ends in the same copies.
 */
#include "platform/forms/controls.h"

#include "platform/core/error.h"
#include "platform/forms/form.h"
#include "platform/forms/toolkit.h"

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

namespace platform::forms {

namespace {

// Gives the horizontal part alone, with left for a value outside the enum; callers add the
// vertical flag that suits their widget.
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

// The widget becomes a child of the container's widget, so by Qt's parent rule it is deleted with
// that widget at the latest.
template <class W> W* make(Container* c) {
    return new W(c->containerWidget());
}

// The box or circle of a check box or option button stays white with a black mark, whatever the
// control's own colours.
void keepIndicatorClassic(QWidget* w) {
    // The Disabled colour group is left as it was, so a disabled box can still look greyed.
    QPalette p = w->palette();
    for (auto group : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(group, QPalette::Base, toQColor(syscolor::WindowBackground));
        p.setColor(group, QPalette::Text, toQColor(syscolor::WindowText));
    }
    w->setPalette(p);
}

// A label takes its own mouse, as a picture box does.
using LabelWidget = OwnMouse<QLabel>;

// A check box or option button takes a click anywhere on the control, as the classic ones do, not
// only on its box or circle and its caption.
template <class B> class WholeControlButton : public B {
public:
    using B::B;

protected:
    // Qt asks this for the press and again for the release, so a press that is let go outside the
    // control makes no click.
    bool hitButton(const QPoint& pos) const override { return this->rect().contains(pos); }
};

} // namespace

// ---- Label

Label::Label(Container* c, const QString& name, int index) : Control(c, name, index, make<LabelWidget>(c)) {
    auto* w = static_cast<QLabel*>(qtWidget());
    // QLabel guesses the format by default, and a caption that looks like HTML would be drawn as
    // markup.
    w->setTextFormat(Qt::PlainText);
    w->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setDefaultColors(syscolor::ButtonText, syscolor::ButtonFace);
    applyColors();
}

QString Label::caption() const {
    return static_cast<QLabel*>(qtWidget())->text();
}

// An auto-sized label has to be measured again after whatever changes its size: the text here,
// wrapping and the border in their own setters.
void Label::setCaption(const QString& text) {
    static_cast<QLabel*>(qtWidget())->setText(text);
    updateAccessibleName();
    fit();
}

void Label::setAlignment(Alignment a) {
    align_ = a;
    static_cast<QLabel*>(qtWidget())->setAlignment(qtAlignment(a) | Qt::AlignTop);
}

bool Label::wordWrap() const {
    return static_cast<QLabel*>(qtWidget())->wordWrap();
}

void Label::setWordWrap(bool on) {
    static_cast<QLabel*>(qtWidget())->setWordWrap(on);
    fit();
}

void Label::setAutoSize(bool on) {
    autoSize_ = on;
    fit();
}

// A value other than 0 gives the sunken panel. The frame takes room of its own, hence the new fit.
void Label::setBorderStyle(int style) {
    border_ = style;
    static_cast<QLabel*>(qtWidget())->setFrameStyle(style ? QFrame::Panel | QFrame::Sunken : QFrame::NoFrame);
    fit();
}

void Label::setTransparent(bool on) {
    transparent_ = on;
    applyColors();
}

// The fill is decided after the base has run, so the transparent setting has the last word;
// without a fill, what lies behind the label shows through.
void Label::applyColors() {
    Control::applyColors();
    qtWidget()->setAutoFillBackground(!transparent_);
}

// An auto-sized label grows to its text: downwards when it wraps, else sideways.
void Label::fit() {
    if (!autoSize_) return;
    auto* w = static_cast<QLabel*>(qtWidget());
    // A wrapped label keeps its width, since the height is worked out from it; an unwrapped one
    // takes both sizes from Qt's hint.
    if (w->wordWrap())
        w->resize(w->width(), w->heightForWidth(w->width()));
    else
        w->resize(w->sizeHint());
}

// ---- TextBox

TextBox::TextBox(Container* c, const QString& name, int index) : Control(c, name, index, make<QLineEdit>(c)) {
    auto* w = static_cast<QLineEdit*>(qtWidget());
    // textEdited is raised for the user's edits and not for setText. The limit is fitted before
    // Change fires, so the handler already finds it in step with the text.
    setDefaultColors(syscolor::WindowText, syscolor::WindowBackground);
    // A user's edit; the program's own changes raise Change in setText.
    QObject::connect(w, &QLineEdit::textEdited, [this](const QString& now) {
        fitLimit(now.size());
        fire(onChange);
    });
}

QString TextBox::text() const {
    return static_cast<QLineEdit*>(qtWidget())->text();
}

// Change depends on what the widget holds before and after, so setting the same text again raises
// nothing. The blocker ends before the event, so the handler runs with the widget's signals
// working.
void TextBox::setText(const QString& t) {
    auto* w = static_cast<QLineEdit*>(qtWidget());
    const QString before = w->text();
    {
        QSignalBlocker block(w);
        // The limit has to be raised before the text goes in, or Qt would cut a longer text to the
        // old limit.
        fitLimit(t.size());
        w->setText(t);
    }
    if (w->text() != before) fire(onChange);
}

// Zero, or a negative number taken as zero, means no limit set by the program. A text already
// longer than the new limit is kept whole.
void TextBox::setMaxLength(int n) {
    maxLength_ = std::max(0, n);
    fitLimit(text().size());
}

// Qt's limit cuts whatever is longer, the program's text too; it is kept at the classic limit or at
// the length of the text, whichever is more, so that only a user's input is held to the limit.
void TextBox::fitLimit(qsizetype length) {
    auto* w = static_cast<QLineEdit*>(qtWidget());
    // With maxLength_ 10 and a program text of 15 characters the limit is 15. When the user
    // deletes one it drops to 14, so nothing can be typed until the text is under 10; from there
    // the limit stays at 10. With maxLength_ 0 the floor is 32767.
    const int limit = int(std::max<qsizetype>(maxLength_ > 0 ? maxLength_ : 32767, length));
    // Called on each edit, so the common case of an unchanged limit leaves before Qt resets the
    // text.
    if (w->maxLength() == limit) return;
    // Qt sets its text again for a new limit, which puts the cursor at the end: it goes back.
    const int cursor = w->cursorPosition(), start = w->selectionStart(), end = w->selectionEnd();
    w->setMaxLength(limit);
    // selectionStart is -1 when nothing is selected. A selection also has a direction: with start
    // 2, end 5 and the cursor at 2, setSelection(5, -3) selects the same text and leaves the
    // cursor at 2, where setSelection(2, 3) would put it at 5.
    if (start < 0)
        w->setCursorPosition(cursor);
    else if (cursor == start)
        w->setSelection(end, start - end);
    else
        w->setSelection(start, end - start);
}

// A disabled box's text is the classic grey, unless the box has a text colour of its own: that is
// shown as it is, since the box then only displays what it holds.
void TextBox::applyColors() {
    Control::applyColors();
    if (!foreColorSet()) return;
    // Starts from the palette that the base has just set and changes one entry of it, so this must
    // come after the base call.
    QPalette p = qtWidget()->palette();
    p.setColor(QPalette::Disabled, QPalette::Text, toQColor(foreColor()));
    qtWidget()->setPalette(p);
}

void TextBox::setAlignment(Alignment a) {
    align_ = a;
    static_cast<QLineEdit*>(qtWidget())->setAlignment(qtAlignment(a) | Qt::AlignVCenter);
}

void TextBox::setBorderStyle(int style) {
    border_ = style;
    static_cast<QLineEdit*>(qtWidget())->setFrame(style != 0);
}

bool TextBox::locked() const {
    return static_cast<QLineEdit*>(qtWidget())->isReadOnly();
}
void TextBox::setLocked(bool on) {
    static_cast<QLineEdit*>(qtWidget())->setReadOnly(on);
}

// Without a selection the start is the cursor's position, so the value is usable in both cases.
int TextBox::selStart() const {
    auto* w = static_cast<QLineEdit*>(qtWidget());
    return w->hasSelectedText() ? w->selectionStart() : w->cursorPosition();
}

// Moving the cursor drops the selection, so a caller who wants to select a range sets the start
// first and the length after it. Positions outside the text go to its nearer end.
void TextBox::setSelStart(int pos) {
    static_cast<QLineEdit*>(qtWidget())->setCursorPosition(std::clamp(pos, 0, int(text().size())));
}

int TextBox::selLength() const {
    return int(static_cast<QLineEdit*>(qtWidget())->selectedText().size());
}

void TextBox::setSelLength(int n) {
    auto* w = static_cast<QLineEdit*>(qtWidget());
    const int start = selStart();
    // The length is cut at the end of the text: with 10 characters and a start of 7, asking for 5
    // selects 3. A negative length counts as 0.
    w->setSelection(start, std::clamp(n, 0, int(w->text().size()) - start));
}

QString TextBox::selText() const {
    return static_cast<QLineEdit*>(qtWidget())->selectedText();
}

// Replaces the selection, or inserts at the cursor when there is none. In "abcdef" with "cd"
// selected, "X" gives "abXef" and the cursor goes to 3, just after the new text.
void TextBox::setSelText(const QString& t) {
    auto* w = static_cast<QLineEdit*>(qtWidget());
    QString s = w->text();
    const int start = selStart();
    s.replace(start, selLength(), t);
    // Going through setText fits the limit and raises Change if the text differs. The cursor is
    // placed afterwards, so the Change handler runs before it has moved there.
    setText(s);
    w->setCursorPosition(start + int(t.size()));
}

// ---- CommandButton

CommandButton::CommandButton(Container* c, const QString& name, int index)
    : Control(c, name, index, make<QPushButton>(c)) {
    auto* w = static_cast<QPushButton*>(qtWidget());
    // Qt would otherwise let a focused button in a dialog take over as the default one; here the
    // form holds that role, see setDefault.
    w->setAutoDefault(false);
    setDefaultColors(syscolor::ButtonText, syscolor::ButtonFace);
    // Qt raises clicked for the mouse and for Space alike, so both reach userClick here; Enter
    // comes by way of userKeyAction.
    QObject::connect(w, &QPushButton::clicked, [this] { userClick(); });
}

QString CommandButton::caption() const {
    return static_cast<QPushButton*>(qtWidget())->text();
}

void CommandButton::setCaption(const QString& text) {
    static_cast<QPushButton*>(qtWidget())->setText(text);
    updateAccessibleName(Mnemonic::Marked);
}

bool CommandButton::isDefault() const {
    return form().defaultButton() == this;
}

// The role is kept by the form as one button, so giving it to this button takes it from another.
// Switching it off clears it just when this button holds it; otherwise setDefault(false) here
// would strip a different button.
void CommandButton::setDefault(bool on) {
    if (on)
        form().setDefaultButton(this);
    else if (isDefault())
        form().setDefaultButton(nullptr);
}

bool CommandButton::isCancel() const {
    return form().cancelButton() == this;
}

// Works like setDefault, with the form's cancel button.
void CommandButton::setCancel(bool on) {
    if (on)
        form().setCancelButton(this);
    else if (isCancel())
        form().setCancelButton(nullptr);
}

// Space is the button's own (pressed on the key, clicked on its release); Enter clicks at once.
bool CommandButton::userKeyAction(int keyCode, int shiftState) {
    // Shift+Enter clicks too, while Ctrl or Alt passes the key to the base. The result true makes
    // the event filter in ControlEvents swallow the key, so the widget does not see it.
    if (keyCode == key::Return && !(shiftState & (shift::Ctrl | shift::Alt))) {
        userClick();
        return true;
    }
    return Control::userKeyAction(keyCode, shiftState);
}

void CommandButton::applyColors() {
    Control::applyColors();
    // The button's style paints its face, so no rectangle of background is filled behind it.
    qtWidget()->setAutoFillBackground(false);
}

// ---- CheckBox

CheckBox::CheckBox(Container* c, const QString& name, int index)
    : Control(c, name, index, make<WholeControlButton<QCheckBox>>(c)) {
    auto* w = static_cast<QCheckBox*>(qtWidget());
    setDefaultColors(syscolor::ButtonText, syscolor::ButtonFace);
    w->setAutoFillBackground(true);
    // Qt has already toggled the box when it reports the click.
    QObject::connect(w, &QCheckBox::clicked, [this, w] {
        // Qt numbers the partly checked state 1 and the checked state 2, the reverse of the values
        // here, so the states are mapped one by one and not cast. Click is fired directly because
        // the widget already shows the new state.
        const int now = w->checkState() == Qt::Checked ? 1 : w->checkState() == Qt::PartiallyChecked ? 2 : 0;
        if (now != value_) {
            value_ = now;
            fire(onClick);
        }
    });
}

QString CheckBox::caption() const {
    return static_cast<QCheckBox*>(qtWidget())->text();
}

void CheckBox::setCaption(const QString& text) {
    static_cast<QCheckBox*>(qtWidget())->setText(text);
    updateAccessibleName(Mnemonic::Marked);
}

// Sets the value for the program and for userClick, and raises Click in both cases if the value
// changes. Numbers outside 0 to 2 go to the nearest: 5 becomes 2 and -1 becomes 0.
void CheckBox::setValue(int v) {
    v = std::clamp(v, 0, 2);
    auto* w = static_cast<QCheckBox*>(qtWidget());
    {
        QSignalBlocker block(w);
        // Partly checked needs the third state switched on; for 0 and 1 it is switched off, so
        // that a user's click then goes between two states.
        w->setTristate(v == 2);
        w->setCheckState(v == 1 ? Qt::Checked : v == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
    }
    if (v == value_) return;
    value_ = v;
    fire(onClick);
}

void CheckBox::applyColors() {
    Control::applyColors();
    // Must follow the base's colours, or these would be painted over by them.
    keepIndicatorClassic(qtWidget());
}

// A partly checked box becomes checked: 0 gives 1, 1 gives 0 and 2 gives 1.
void CheckBox::userClick() {
    setValue(value_ == 1 ? 0 : 1);
}

// ---- OptionButton

namespace {
// An option group is one stop for Tab: its selected button, or its first while none is selected.
void setGroupTabStop(const Container& c) {
    // Looks at the buttons directly in this container, so buttons in a nested frame make a group
    // of their own.
    std::vector<OptionButton*> group;
    for (Control* k : c.controls())
        if (auto* o = dynamic_cast<OptionButton*>(k)) group.push_back(o);
    const auto selected =
        std::find_if(group.begin(), group.end(), [](OptionButton* o) { return o->value(); });
    // An empty group has no stop, and the loop below then has nothing to do. The other buttons
    // keep ClickFocus: Tab passes them by, but a click can still focus them.
    OptionButton* stop = selected != group.end() ? *selected : group.empty() ? nullptr : group.front();
    for (OptionButton* o : group)
        o->qtWidget()->setFocusPolicy(o == stop ? Qt::StrongFocus : Qt::ClickFocus);
}
} // namespace

OptionButton::OptionButton(Container* c, const QString& name, int index)
    : Control(c, name, index, make<WholeControlButton<QRadioButton>>(c)) {
    auto* w = static_cast<QRadioButton*>(qtWidget());
    w->setAutoExclusive(false); // the group is kept here, per container
    setDefaultColors(syscolor::ButtonText, syscolor::ButtonFace);
    w->setAutoFillBackground(true);
    QObject::connect(w, &QRadioButton::clicked, [this] { userClick(); });
    // A new button can be the first of its group or merely one more, so the stop is worked out
    // again here.
    setGroupTabStop(*c);
}

QString OptionButton::caption() const {
    return static_cast<QRadioButton*>(qtWidget())->text();
}

void OptionButton::setCaption(const QString& text) {
    static_cast<QRadioButton*>(qtWidget())->setText(text);
    updateAccessibleName(Mnemonic::Marked);
}

// Selecting a button clears the others of its container without an event for them, and Click is
// raised for the one selected. Switching a button off raises nothing.
void OptionButton::setValue(bool on) {
    auto* w = static_cast<QRadioButton*>(qtWidget());
    {
        QSignalBlocker block(w);
        // Done even when the value stays the same: with autoExclusive off, Qt unchecks a selected
        // button that is clicked, and the setValue(true) that follows puts the mark back.
        w->setChecked(on);
    }
    if (on == value_) return;
    value_ = on;
    if (on) {
        // The others are cleared and the Tab stop is moved before Click fires, so the handler
        // finds a group with one button selected.
        for (Control* other : container()->controls()) {
            auto* o = dynamic_cast<OptionButton*>(other);
            if (!o || o == this || !o->value_) continue;
            o->value_ = false;
            QSignalBlocker block(o->qtWidget());
            static_cast<QRadioButton*>(o->qtWidget())->setChecked(false);
        }
    }
    setGroupTabStop(*container());
    if (on) fire(onClick);
}

void OptionButton::applyColors() {
    Control::applyColors();
    keepIndicatorClassic(qtWidget());
}

void OptionButton::userClick() {
    setValue(true);
}

// An arrow key moves the focus and the selection together to the neighbouring button, going round
// at the ends; other keys go to the base.
bool OptionButton::userKeyAction(int keyCode, int shiftState) {
    const bool back = keyCode == key::Left || keyCode == key::Up;
    if (!back && keyCode != key::Right && keyCode != key::Down)
        return Control::userKeyAction(keyCode, shiftState);
    // This button is taken in even if it is not reachable, so the search below finds it and the
    // group has at least one member.
    std::vector<OptionButton*> group;
    for (Control* c : container()->controls())
        if (auto* o = dynamic_cast<OptionButton*>(c); o && (o == this || o->reachable())) group.push_back(o);
    const auto at = std::find(group.begin(), group.end(), this) - group.begin();
    const auto n = std::ssize(group);
    // Going back adds n - 1 in place of subtracting 1, which keeps the number from turning
    // negative: from button 0 of 3, (0 + 2) % 3 is 2, the last one. A lone button comes back to
    // itself.
    OptionButton* next = group[std::size_t((at + (back ? n - 1 : 1)) % n)];
    next->setFocus();
    next->userClick();
    return true;
}

// ---- Frame and panel

ControlContainer::ControlContainer(Container* c, const QString& name, int index, QWidget* widget)
    : Control(c, name, index, widget) {
    setDefaultColors(syscolor::ButtonText, syscolor::ButtonFace);
    // A frame or panel paints its face over whatever lies behind it.
    widget->setAutoFillBackground(true);
}

// Asked of the form at each call, so a change made there counts here at once.
ScaleMode ControlContainer::scaleMode() const {
    return form().scaleMode();
}

Frame::Frame(Container* c, const QString& name, int index)
    : ControlContainer(c, name, index, make<OwnMouse<QGroupBox>>(c)) {}

QString Frame::caption() const {
    return static_cast<QGroupBox*>(qtWidget())->title();
}

void Frame::setCaption(const QString& text) {
    static_cast<QGroupBox*>(qtWidget())->setTitle(text);
    updateAccessibleName(Mnemonic::Marked);
}

// ---- Panel

namespace {
// A raised frame with a label inside for the caption, since QFrame has no text of its own.
class PanelWidget : public OwnMouse<QFrame> {
public:
    explicit PanelWidget(QWidget* parent) : OwnMouse<QFrame>(parent), label(new QLabel(this)) {
        setFrameStyle(QFrame::Panel | QFrame::Raised);
        setLineWidth(1);
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignCenter);
        // The label covers nearly the whole panel; without this it would take the mouse events
        // meant for the panel.
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    QLabel* label;

protected:
    void resizeEvent(QResizeEvent* e) override {
        QFrame::resizeEvent(e);
        // The label follows the frame with a margin of 2 pixels inside it: a panel of 100 by 40
        // with a frame of 1 gives the label 94 by 34 at (3, 3).
        label->setGeometry(contentsRect().adjusted(2, 2, -2, -2));
    }
};
} // namespace

Panel::Panel(Container* c, const QString& name, int index)
    : ControlContainer(c, name, index, make<PanelWidget>(c)) {
    // The label belongs to the panel's widget as its child; this is a plain pointer for the
    // caption and the alignment.
    label_ = static_cast<PanelWidget*>(qtWidget())->label;
}

QString Panel::caption() const {
    return label_->text();
}

void Panel::setCaption(const QString& text) {
    label_->setText(text);
    updateAccessibleName();
}

void Panel::setAlignment(Alignment a) {
    align_ = a;
    label_->setAlignment(qtAlignment(a) | Qt::AlignVCenter);
}

// ---- Lists

QStringList ListControl::items() const {
    QStringList out;
    for (int i = 0; i < listCount(); ++i)
        out << list(i);
    return out;
}

namespace {
// Keeps an index pointing at the same item after an insert or removal at `at`.
int shiftedIndex(int index, int at, int delta) {
    // With index 3: an insert at 1 or at 3 gives 4, an insert at 5 leaves 3, a removal at 1 gives
    // 2, and a removal at 3 gives -1 because the chosen item is gone. With nothing chosen, -1
    // stays -1.
    if (index < 0) return index;
    if (delta < 0 && index == at) return -1;
    return index >= at ? index + delta : index;
}
} // namespace

ComboBox::ComboBox(Container* c, const QString& name, int index, ComboStyle style)
    : ListControl(c, name, index, make<QComboBox>(c)), style_(style) {
    auto* w = static_cast<QComboBox*>(qtWidget());
    // Keeps Qt from adding what the user types to the list when Enter is pressed.
    w->setInsertPolicy(QComboBox::NoInsert);
    setDefaultColors(syscolor::WindowText, syscolor::WindowBackground);
    setStyle(style);
    // Qt raises activated for the user's choices and not for setCurrentIndex, and also when the
    // entry was already the current one.
    QObject::connect(w, &QComboBox::activated, [this](int i) { userChoose(i); });
}

void ComboBox::setStyle(ComboStyle s) {
    style_ = s;
    auto* w = static_cast<QComboBox*>(qtWidget());
    QSignalBlocker block(w);
    w->setEditable(s == ComboStyle::DropDownCombo);
    // Qt makes a new inner edit when the box turns editable, so the event filter and the
    // connection are set up here and not once in the constructor. Typing breaks the tie to a list
    // entry, so ListIndex becomes -1 before Change fires.
    if (QLineEdit* edit = w->lineEdit()) {
        watch(edit);
        QObject::connect(edit, &QLineEdit::textEdited, [this] {
            lastIndex_ = -1;
            fire(onChange);
        });
    }
}

void ComboBox::addItem(const QString& item, int at) {
    auto* w = static_cast<QComboBox*>(qtWidget());
    // Inserting and choosing an index can both overwrite the edit's text, so what the user or the
    // program put there is saved and written back below.
    const QString keep = text();
    if (at < 0 || at > w->count()) at = w->count();
    QSignalBlocker block(w);
    w->insertItem(at, item);
    lastIndex_ = shiftedIndex(lastIndex_, at, 1);
    // Qt makes the first item of an empty box current by itself; going back to lastIndex_ undoes
    // that, so adding items chooses nothing.
    w->setCurrentIndex(lastIndex_);
    if (w->isEditable()) w->setEditText(keep);
}

// An index outside the list raises an error, unlike in addItem, where it means the end. Removing
// the chosen entry leaves nothing chosen and raises no Click; an editable box keeps its text.
void ComboBox::removeItem(int at) {
    auto* w = static_cast<QComboBox*>(qtWidget());
    if (at < 0 || at >= w->count())
        throw PlatformError(err::InvalidCall, u"Invalid procedure call or argument"_s);
    const QString keep = text();
    QSignalBlocker block(w);
    w->removeItem(at);
    lastIndex_ = shiftedIndex(lastIndex_, at, -1);
    w->setCurrentIndex(lastIndex_);
    if (w->isEditable()) w->setEditText(keep);
}

// Unlike a removal, this empties the edit's text as well. No event is raised.
void ComboBox::clear() {
    auto* w = static_cast<QComboBox*>(qtWidget());
    QSignalBlocker block(w);
    w->clear();
    lastIndex_ = -1;
    if (w->isEditable()) w->setEditText(QString());
}

QString ComboBox::list(int i) const {
    auto* w = static_cast<QComboBox*>(qtWidget());
    return i >= 0 && i < w->count() ? w->itemText(i) : QString();
}

int ComboBox::listCount() const {
    return static_cast<QComboBox*>(qtWidget())->count();
}
int ComboBox::listIndex() const {
    return lastIndex_;
}

void ComboBox::setListIndex(int i) {
    auto* w = static_cast<QComboBox*>(qtWidget());
    if (i < -1 || i >= w->count())
        throw PlatformError(err::InvalidPropertyValue, u"Invalid property value"_s);
    {
        // The widget is set before the comparison because the two can differ: after typing,
        // lastIndex_ is -1 while Qt may still hold the entry chosen before.
        QSignalBlocker block(w);
        w->setCurrentIndex(i);
    }
    if (i == lastIndex_) return;
    lastIndex_ = i;
    fire(onClick);
}

QString ComboBox::text() const {
    auto* w = static_cast<QComboBox*>(qtWidget());
    if (w->isEditable()) return w->currentText();
    // Read by lastIndex_, which is the choice this control reports, and not by Qt's current index.
    return lastIndex_ >= 0 ? w->itemText(lastIndex_) : QString();
}

void ComboBox::setText(const QString& t) {
    auto* w = static_cast<QComboBox*>(qtWidget());
    // This match takes the whole entry but ignores case, so "RED" finds "Red".
    const int match = w->findText(t, Qt::MatchFixedString);
    if (!w->isEditable()) {
        if (match < 0) throw PlatformError(err::ReadOnlyText, u"'Text' property is read-only"_s);
        // In a box without an edit, setting the text means choosing the entry: Click is raised if
        // that changes the choice, and a text not in the list is an error.
        setListIndex(match);
        return;
    }
    if (t == w->currentText()) return;
    {
        QSignalBlocker block(w);
        // Choosing the entry writes its own spelling into the edit, so the text is set after it:
        // for "RED" the index is that of "Red" and the box shows "RED". Without a match the index
        // becomes -1.
        if (match >= 0) w->setCurrentIndex(match);
        w->setEditText(t);
    }
    lastIndex_ = match;
    fire(onChange);
}

// Raises Click even for the entry already chosen, where setListIndex would stay silent. An index
// outside the list is ignored and raises no error.
void ComboBox::userChoose(int i) {
    auto* w = static_cast<QComboBox*>(qtWidget());
    if (i < 0 || i >= w->count()) return;
    {
        QSignalBlocker block(w);
        w->setCurrentIndex(i);
    }
    lastIndex_ = i;
    fire(onClick);
}

// Reports the user's choices through `chosen`. The program's changes do not get there, because
// ListBox blocks this widget's signals around them.
ChoiceList::ChoiceList(QWidget* parent) : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    QObject::connect(this, &QListWidget::itemSelectionChanged, [this] {
        // The press has now changed the selection and is reported here, so its release must not
        // report it a second time.
        again_ = -1;
        const QList<QListWidgetItem*> picked = selectedItems();
        if (!picked.isEmpty() && chosen) chosen(row(picked.first()));
    });
}

// Qt selects on the press and reports only a change; the click on the entry already chosen is
// reported on the release, unless the press was the second of a double click.
void ChoiceList::mousePressEvent(QMouseEvent* e) {
    const QListWidgetItem* under = itemAt(e->position().toPoint());
    // Noted before the base handles the press, while the selection is still the old one: a row
    // pressed with the left button when it was already selected, else -1.
    again_ = e->button() == Qt::LeftButton && under && under->isSelected() ? row(under) : -1;
    QListWidget::mousePressEvent(e);
}

void ChoiceList::mouseReleaseEvent(QMouseEvent* e) {
    // Taken and reset in one step, so a release without a new press reports nothing. The entry
    // counts again if the mouse is let go over the same row and that row is still selected.
    const int again = std::exchange(again_, -1);
    QListWidget::mouseReleaseEvent(e);
    const QListWidgetItem* under = itemAt(e->position().toPoint());
    if (again >= 0 && e->button() == Qt::LeftButton && under && row(under) == again && under->isSelected() &&
        chosen)
        chosen(again);
}

void ChoiceList::mouseDoubleClickEvent(QMouseEvent* e) {
    QListWidget::mouseDoubleClickEvent(e);
    // Cleared after the base call, since Qt's view can pass a double click on to mousePressEvent,
    // which would set it again.
    again_ = -1;
}

// While nothing is chosen, the first arrow key chooses the entry that the focus frame is on; Home,
// End, Page Up and Page Down move as always and choose where they land, even when that is the entry
// the frame was on already.
void ChoiceList::keyPressEvent(QKeyEvent* e) {
    const int k = e->key();
    const bool step = k == Qt::Key_Up || k == Qt::Key_Down;
    const bool jump = k == Qt::Key_Home || k == Qt::Key_End || k == Qt::Key_PageUp || k == Qt::Key_PageDown;
    // Worked out before the base acts on the key, as the key itself may select an entry. Modified
    // keys are left to Qt.
    const bool unchosen = e->modifiers() == Qt::NoModifier && selectedItems().isEmpty();
    if (step && unchosen && currentItem()) {
        // This raises itemSelectionChanged, so the entry is reported through `chosen` like one
        // that was clicked.
        currentItem()->setSelected(true);
        // The current entry did not change, so Qt tells a reader nothing: the entry chosen is told.
        QAccessibleEvent focus(this, QAccessible::Focus);
        focus.setChild(currentRow());
        QAccessible::updateAccessibility(&focus);
        e->accept();
        return;
    }
    QListWidget::keyPressEvent(e);
    // With the frame on row 0 and nothing chosen, Home moves nothing and Qt selects nothing, so
    // row 0 is selected here. If the key did move, Qt has made the selection and this is skipped.
    if (jump && unchosen && currentItem() && selectedItems().isEmpty()) currentItem()->setSelected(true);
}

// The program can change the current row while another control has the focus; a screen reader
// should not then be drawn to this list.
void ChoiceList::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    if (hasFocus())
        QListWidget::currentChanged(current, previous);
    else
        QAbstractItemView::currentChanged(current, previous); // the view's own steps, told to no reader
}

// An empty list shows that it has the focus too.
void ChoiceList::paintEvent(QPaintEvent* e) {
    QListWidget::paintEvent(e);
    // With a current entry the base has drawn the frame around it; this one goes round the whole
    // view when there is none.
    if (!hasFocus() || currentItem()) return;
    QPainter p(viewport());
    QStyleOptionFocusRect focus;
    focus.initFrom(this);
    focus.rect = viewport()->rect().adjusted(1, 1, -1, -1);
    focus.backgroundColor = palette().color(QPalette::Base);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &p, this);
}

ListBox::ListBox(Container* c, const QString& name, int index)
    : ListControl(c, name, index, make<ChoiceList>(c)) {
    auto* w = static_cast<ChoiceList*>(qtWidget());
    setDefaultColors(syscolor::WindowText, syscolor::WindowBackground);
    // In a scrolling view the mouse events go to the viewport and not to the list's own widget, so
    // the viewport is watched too.
    watch(w->viewport());
    w->chosen = [this](int row) { userChoose(row); };
}

void ListBox::addItem(const QString& item, int at) {
    auto* w = static_cast<QListWidget*>(qtWidget());
    if (at < 0 || at > w->count()) at = w->count();
    // Without the blocker, setting the row again below would come back as a user's choice and
    // raise Click.
    QSignalBlocker block(w);
    w->insertItem(at, item);
    lastIndex_ = shiftedIndex(lastIndex_, at, 1);
    w->setCurrentRow(lastIndex_);
}

void ListBox::removeItem(int at) {
    auto* w = static_cast<QListWidget*>(qtWidget());
    if (at < 0 || at >= w->count())
        throw PlatformError(err::InvalidCall, u"Invalid procedure call or argument"_s);
    QSignalBlocker block(w);
    // takeItem hands the item over to the caller, so it has to be deleted here.
    delete w->takeItem(at);
    lastIndex_ = shiftedIndex(lastIndex_, at, -1);
    w->setCurrentRow(lastIndex_);
}

void ListBox::clear() {
    auto* w = static_cast<QListWidget*>(qtWidget());
    QSignalBlocker block(w);
    w->clear();
    lastIndex_ = -1;
}

QString ListBox::list(int i) const {
    auto* w = static_cast<QListWidget*>(qtWidget());
    return i >= 0 && i < w->count() ? w->item(i)->text() : QString();
}

int ListBox::listCount() const {
    return static_cast<QListWidget*>(qtWidget())->count();
}
int ListBox::listIndex() const {
    return lastIndex_;
}

// Takes -1 to choose nothing and fails for an index outside the list. Click is raised for the
// program's change too, once lastIndex_ holds the new choice.
void ListBox::setListIndex(int i) {
    auto* w = static_cast<QListWidget*>(qtWidget());
    if (i < -1 || i >= w->count())
        throw PlatformError(err::InvalidPropertyValue, u"Invalid property value"_s);
    {
        QSignalBlocker block(w);
        w->setCurrentRow(i);
    }
    if (i == lastIndex_) return;
    lastIndex_ = i;
    fire(onClick);
}

QString ListBox::text() const {
    // With nothing chosen, list(-1) gives the empty text.
    return list(lastIndex_);
}

// A user's click raises Click even on the entry already chosen; the program's value only on a change.
void ListBox::userChoose(int i) {
    if (i < 0 || i >= listCount()) return;
    // setListIndex returns without an event for an unchanged index, so Click is fired directly in
    // that case. A new entry goes through setListIndex, which raises it once.
    if (i == lastIndex_)
        fire(onClick);
    else
        setListIndex(i);
}

// ---- ScrollBar

namespace {
// The classic keys: right, down and page down move towards Max, whatever the orientation.
class ScrollBarWidget : public QScrollBar {
public:
    ScrollBarWidget(Qt::Orientation o, QWidget* parent) : QScrollBar(o, parent) {}

protected:
    void keyPressEvent(QKeyEvent* e) override {
        switch (e->key()) {
        case Qt::Key_Left:
        case Qt::Key_Up:
            // triggerAction keeps the value within the range and raises valueChanged if it moves,
            // so a key pressed at the end of the bar raises no event.
            triggerAction(SliderSingleStepSub);
            break;
        case Qt::Key_Right:
        case Qt::Key_Down:
            triggerAction(SliderSingleStepAdd);
            break;
        case Qt::Key_PageUp:
            triggerAction(SliderPageStepSub);
            break;
        case Qt::Key_PageDown:
            triggerAction(SliderPageStepAdd);
            break;
        case Qt::Key_Home:
            triggerAction(SliderToMinimum);
            break;
        case Qt::Key_End:
            triggerAction(SliderToMaximum);
            break;
        default:
            QScrollBar::keyPressEvent(e);
            return;
        }
        // Keeps the key from going on to the parent widget. Keys not handled here leave through
        // the default branch, where Qt decides.
        e->accept();
    }
};
} // namespace

ScrollBar::ScrollBar(Container* c, const QString& name, Orientation o, int index)
    : Control(c, name, index,
              new ScrollBarWidget(o == Orientation::Horizontal ? Qt::Horizontal : Qt::Vertical,
                                  c->containerWidget())) {
    auto* w = static_cast<QScrollBar*>(qtWidget());
    w->setRange(0, 32767);
    w->setSingleStep(1);
    w->setPageStep(1);
    // Tracking makes the value follow the thumb during a drag, which valueMoved needs to raise
    // Scroll.
    w->setTracking(true);
    w->setFocusPolicy(Qt::StrongFocus);
    setDefaultColors(syscolor::WindowText, syscolor::ScrollBars);
    QObject::connect(w, &QScrollBar::valueChanged, [this](int v) { valueMoved(v); });
    QObject::connect(w, &QScrollBar::sliderReleased, [this] { settle(); });
}

int ScrollBar::min() const {
    return static_cast<QScrollBar*>(qtWidget())->minimum();
}
int ScrollBar::max() const {
    return static_cast<QScrollBar*>(qtWidget())->maximum();
}
int ScrollBar::smallChange() const {
    return static_cast<QScrollBar*>(qtWidget())->singleStep();
}
int ScrollBar::largeChange() const {
    return static_cast<QScrollBar*>(qtWidget())->pageStep();
}
int ScrollBar::value() const {
    return static_cast<QScrollBar*>(qtWidget())->value();
}

// Qt moves the value into the new range, and raises the maximum if the minimum passes it. The
// signals are blocked meanwhile, and settle then raises one Change if the value had to move.
void ScrollBar::setMin(int v) {
    {
        QSignalBlocker block(qtWidget());
        static_cast<QScrollBar*>(qtWidget())->setMinimum(v);
    }
    settle();
}

// With a value of 50, a new maximum of 30 moves the value to 30 and raises one Change.
void ScrollBar::setMax(int v) {
    {
        QSignalBlocker block(qtWidget());
        static_cast<QScrollBar*>(qtWidget())->setMaximum(v);
    }
    settle();
}

void ScrollBar::setSmallChange(int v) {
    // A step below 1 is raised to 1, so the arrows still move the bar.
    static_cast<QScrollBar*>(qtWidget())->setSingleStep(std::max(1, v));
}
void ScrollBar::setLargeChange(int v) {
    static_cast<QScrollBar*>(qtWidget())->setPageStep(std::max(1, v));
}

// Qt brings a value outside the range to its nearer end, so Change reports what the bar really
// holds.
void ScrollBar::setValue(int v) {
    {
        QSignalBlocker block(qtWidget());
        static_cast<QScrollBar*>(qtWidget())->setValue(v);
    }
    settle();
}

void ScrollBar::valueMoved(int) {
    // While the thumb is held, each move raises Scroll and Change waits for the release. Keys and
    // clicks on the arrows or the track settle at once.
    if (static_cast<QScrollBar*>(qtWidget())->isSliderDown())
        fire(onScroll);
    else
        settle();
}

// settled_ is the value last reported by Change. Dragging from 10 over 14 to 20 gives two Scrolls
// and one Change; dragging back to 10 before the release gives no Change.
void ScrollBar::settle() {
    const int v = value();
    if (v == settled_) return;
    // Stored before the event, so a handler that sets the value again compares with the new one
    // and does not raise the same change twice.
    settled_ = v;
    fire(onChange);
}

// Goes through the widget as a real drag does. From 0, the values 5 and 9 raise Scroll twice, and
// lifting the slider raises sliderReleased and with it one Change.
void ScrollBar::userDragThumb(const std::vector<int>& values) {
    auto* w = static_cast<QScrollBar*>(qtWidget());
    w->setSliderDown(true);
    for (int v : values)
        w->setSliderPosition(v);
    w->setSliderDown(false);
}

// ---- Shape and Line

class ShapeWidget : public QWidget {
public:
    ShapeWidget(QWidget* parent, Shape& s) : QWidget(parent), shape(s) {
        // The mouse passes through to whatever lies under the shape.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const int bw = std::max(1, shape.borderWidth_);
        // A pen is drawn centred on the outline, so the outline is moved in by half the border:
        // with a width of 4, by 2 on each side, which keeps the stroke inside the widget.
        QRectF r = QRectF(rect()).adjusted(bw / 2.0, bw / 2.0, -bw / 2.0, -bw / 2.0);
        const bool square = shape.kind_ == ShapeKind::Square || shape.kind_ == ShapeKind::Circle ||
                            shape.kind_ == ShapeKind::RoundedSquare;
        if (square) {
            // The square kinds use the shorter side and are centred. A widget of 100 by 60 with a
            // border of 2 leaves 98 by 58, so the side is 58 and the square starts at (21, 1).
            const double side = std::min(r.width(), r.height());
            r = QRectF(r.center().x() - side / 2, r.center().y() - side / 2, side, side);
        }
        if (shape.backOpaque_) p.fillRect(rect(), toQColor(shape.backColor()));
        // Style 0 draws no border, 2 is dashed, 3 is dotted and other values are solid.
        if (shape.borderStyle_ == 0)
            p.setPen(Qt::NoPen);
        else
            p.setPen(QPen(toQColor(shape.borderColor_), bw,
                          shape.borderStyle_ == 2   ? Qt::DashLine
                          : shape.borderStyle_ == 3 ? Qt::DotLine
                                                    : Qt::SolidLine));
        // Fill style 0 fills with the fill colour; other values leave the inside unfilled.
        p.setBrush(shape.fillStyle_ == 0 ? QBrush(toQColor(shape.fillColor_)) : QBrush(Qt::NoBrush));
        const double radius = std::min(r.width(), r.height()) / 6;
        switch (shape.kind_) {
        case ShapeKind::Oval:
        case ShapeKind::Circle:
            p.drawEllipse(r);
            break;
        case ShapeKind::RoundedRectangle:
        case ShapeKind::RoundedSquare:
            p.drawRoundedRect(r, radius, radius);
            break;
        default:
            p.drawRect(r);
            break;
        }
    }

private:
    Shape& shape;
};

// The widget is made while this object is still being built. It merely keeps the reference then
// and reads the fields later, when it paints.
Shape::Shape(Container* c, const QString& name, int index)
    : Control(c, name, index, new ShapeWidget(c->containerWidget(), *this)) {
    setDefaultColors(syscolor::WindowText, syscolor::WindowBackground);
}

void Shape::setShape(ShapeKind k) {
    kind_ = k;
    qtWidget()->update();
}
void Shape::setBorderColor(Color c) {
    borderColor_ = c;
    qtWidget()->update();
}
void Shape::setBorderWidth(int w) {
    borderWidth_ = w;
    qtWidget()->update();
}
void Shape::setBorderStyle(int s) {
    borderStyle_ = s;
    qtWidget()->update();
}
void Shape::setFillStyle(int s) {
    fillStyle_ = s;
    qtWidget()->update();
}
void Shape::setFillColor(Color c) {
    fillColor_ = c;
    qtWidget()->update();
}
void Shape::setBackOpaque(bool on) {
    backOpaque_ = on;
    qtWidget()->update();
}

class LineWidget : public QWidget {
public:
    LineWidget(QWidget* parent, Line& l) : QWidget(parent), line(l) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setPen(QPen(toQColor(line.color_), std::max(1, line.width_), Qt::SolidLine, Qt::FlatCap));
        // The points are measured from the container's client area, but painting starts at the
        // widget's own corner; this is the distance between the two, the reverse of what place()
        // adds.
        const QPoint origin = pos() - line.clientOrigin();
        auto at = [&](int x, int y) {
            return QPointF(line.toPixels(x) - origin.x(), line.toPixels(y) - origin.y());
        };
        p.drawLine(at(line.x1_, line.y1_), at(line.x2_, line.y2_));
    }

private:
    Line& line;
};

Line::Line(Container* c, const QString& name, int index)
    : Control(c, name, index, new LineWidget(c->containerWidget(), *this)) {}

// Takes the ends in the container's units, which place() and the painting turn into pixels. The
// ends may come in either order.
void Line::setPoints(int ax, int ay, int bx, int by) {
    x1_ = ax;
    y1_ = ay;
    x2_ = bx;
    y2_ = by;
    place();
}

void Line::setBorderColor(Color c) {
    color_ = c;
    qtWidget()->update();
}

void Line::setBorderWidth(int w) {
    width_ = w;
    // The widget's size depends on the width, so a repaint is not enough here as it is for the
    // colour.
    place();
}

// The widget covers the line and its pen.
void Line::place() {
    const int pad = std::max(1, width_);
    const QPoint origin = clientOrigin();
    const QPoint a = QPoint(toPixels(x1_), toPixels(y1_)) + origin,
                 b = QPoint(toPixels(x2_), toPixels(y2_)) + origin;
    // A line from (10, 20) to (50, 20) of width 1, with the client area at (0, 0), gives a box of
    // 43 by 3 at (9, 19), in which it is drawn from (1, 1) to (41, 1). Without the padding, a
    // level line would have no room for a thicker pen.
    const QRect box = QRect(a, b).normalized().adjusted(-pad, -pad, pad, pad);
    qtWidget()->setGeometry(box);
    // setGeometry repaints nothing when the box comes out the same, so the repaint is asked for
    // here.
    qtWidget()->update();
}

} // namespace platform::forms
