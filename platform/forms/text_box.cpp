#include "platform/forms/text_box.h"

#include "platform/forms/toolkit.h"

#include <QLineEdit>
#include <QSignalBlocker>
#include <algorithm>

namespace platform::forms {

TextBox::TextBox(Container* c, const QString& name, int index)
    : ControlOf(c, name, index, make<QLineEdit>(c)) {
    setDefaultColors(syscolor::WindowText, syscolor::WindowBackground);
    // A user's edit; the program's own changes raise Change in setText.
    QObject::connect(widget(), &QLineEdit::textEdited, [this](const QString& now) {
        fitLimit(now.size());
        fire(onChange);
    });
}

QString TextBox::text() const {
    return widget()->text();
}

void TextBox::setText(const QString& t) {
    QLineEdit* w = widget();
    const QString before = w->text();
    {
        QSignalBlocker block(w);
        fitLimit(t.size());
        w->setText(t);
    }
    if (w->text() != before) fire(onChange);
}

void TextBox::setMaxLength(int n) {
    maxLength_ = std::max(0, n);
    fitLimit(text().size());
}

// Qt's limit cuts whatever is longer, the program's text too; it is kept at the classic limit or at
// the length of the text, whichever is more, so that only a user's input is held to the limit.
void TextBox::fitLimit(qsizetype length) {
    QLineEdit* w = widget();
    const int limit = int(std::max<qsizetype>(maxLength_ > 0 ? maxLength_ : 32767, length));
    if (w->maxLength() == limit) return;
    // Qt sets its text again for a new limit, which puts the cursor at the end: it goes back.
    const int cursor = w->cursorPosition(), start = w->selectionStart(), end = w->selectionEnd();
    w->setMaxLength(limit);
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
    QPalette p = qtWidget()->palette();
    p.setColor(QPalette::Disabled, QPalette::Text, toQColor(foreColor()));
    qtWidget()->setPalette(p);
}

void TextBox::setAlignment(Alignment a) {
    align_ = a;
    widget()->setAlignment(qtAlignment(a) | Qt::AlignVCenter);
}

void TextBox::setBorderStyle(int style) {
    border_ = style;
    widget()->setFrame(style != 0);
}

bool TextBox::locked() const {
    return widget()->isReadOnly();
}

int TextBox::selStart() const {
    QLineEdit* w = widget();
    return w->hasSelectedText() ? w->selectionStart() : w->cursorPosition();
}

void TextBox::setSelStart(int pos) {
    widget()->setCursorPosition(std::clamp(pos, 0, int(text().size())));
}

int TextBox::selLength() const {
    return int(widget()->selectedText().size());
}

void TextBox::setSelLength(int n) {
    QLineEdit* w = widget();
    const int start = selStart();
    w->setSelection(start, std::clamp(n, 0, int(w->text().size()) - start));
}

} // namespace platform::forms
