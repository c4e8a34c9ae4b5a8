#include "platform/forms/accessibility.h"

#include "platform/forms/help_window.h"
#include "platform/forms/label.h"
#include "platform/forms/toolkit.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextLayout>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace platform::forms {

namespace {

// A widget whose text a screen reader reads and the user cannot change: its characters, and the caret
// that the widget may have in it.
class ReadOnlyTextAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    ReadOnlyTextAccessible(QWidget* w, QAccessible::Role role) : QAccessibleWidget(w, role) {}
    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value) return whole();
        return QAccessibleWidget::text(t);
    }

    virtual QString whole() const = 0;
    virtual int caret() const { return 0; }

    void selection(int, int* start, int* end) const override { *start = *end = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return caret(); }
    void setCursorPosition(int) override {}
    QString text(int start, int end) const override { return whole().mid(start, end - start); }
    int characterCount() const override { return int(whole().size()); }
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int* start, int* end) const override {
        *start = 0;
        *end = std::max(offset, characterCount());
        return {};
    }
};

// An option button: a radio button, whatever Qt makes of a button that keeps no group of its own.
class OptionAccessible : public QAccessibleWidget {
public:
    explicit OptionAccessible(QRadioButton* b) : QAccessibleWidget(b, QAccessible::RadioButton) {}

    // Its name is the control's accessible name, which follows the caption as shown.
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.checkable = true;
        s.checked = button()->isChecked();
        return s;
    }
    // Where it takes a click, as Qt tells of its own check boxes and radio buttons.
    QRect rect() const override {
        QStyleOptionButton option;
        option.initFrom(button());
        option.text = button()->text();
        option.icon = button()->icon();
        option.iconSize = button()->iconSize();
        const QRect r = button()->style()->subElementRect(QStyle::SE_RadioButtonClickRect, &option, button());
        return r.translated(button()->mapToGlobal(QPoint(0, 0)));
    }
    QStringList actionNames() const override {
        return QStringList{toggleAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& action) override {
        if (action != toggleAction() && action != pressAction()) return QAccessibleWidget::doAction(action);
        if (button()->isEnabled()) button()->click();
    }

private:
    QRadioButton* button() const { return static_cast<QRadioButton*>(widget()); }
};

// A combo box, named by the label beside it; its value is its text.
class ComboAccessible : public ReadOnlyTextAccessible {
public:
    explicit ComboAccessible(QComboBox* c) : ReadOnlyTextAccessible(c, QAccessible::ComboBox) {}

    QString whole() const override { return combo()->currentText(); }

    // The list that drops down, and the field of a combo that takes typing.
    int childCount() const override { return combo()->lineEdit() ? 2 : 1; }
    QAccessibleInterface* child(int index) const override {
        if (index == 0) return QAccessible::queryAccessibleInterface(combo()->view());
        if (index == 1 && combo()->lineEdit())
            return QAccessible::queryAccessibleInterface(combo()->lineEdit());
        return nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        if (!child) return -1;
        if (child->object() == combo()->view()) return 0;
        if (combo()->lineEdit() && child->object() == combo()->lineEdit()) return 1;
        return -1;
    }
    QAccessibleInterface* focusChild() const override {
        QLineEdit* edit = combo()->lineEdit();
        return edit && edit->hasFocus() ? QAccessible::queryAccessibleInterface(edit) : nullptr;
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.expandable = true;
        s.expanded = combo()->view()->isVisible();
        s.editable = combo()->isEditable();
        return s;
    }
    QStringList actionNames() const override {
        return QStringList{showMenuAction(), pressAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& action) override {
        if (action != showMenuAction() && action != pressAction()) return QAccessibleWidget::doAction(action);
        if (combo()->view()->isVisible())
            combo()->hidePopup();
        else
            combo()->showPopup();
    }

private:
    QComboBox* combo() const { return static_cast<QComboBox*>(widget()); }
};

// The help file's text: text that can be read line by line, not changed.
class HelpTextAccessible : public ReadOnlyTextAccessible {
public:
    explicit HelpTextAccessible(QTextBrowser* b) : ReadOnlyTextAccessible(b, QAccessible::EditableText) {}

    QString whole() const override { return browser()->document()->toPlainText(); }
    int caret() const override { return browser()->textCursor().position(); }
    void setCursorPosition(int position) override {
        QTextCursor c = browser()->textCursor();
        c.setPosition(std::clamp(position, 0, characterCount()));
        browser()->setTextCursor(c);
    }
    QRect characterRect(int offset) const override {
        QTextCursor c(browser()->document());
        c.setPosition(std::clamp(offset, 0, characterCount()));
        const QRect r = browser()->cursorRect(c);
        return QRect(browser()->viewport()->mapToGlobal(r.topLeft()), r.size());
    }
    int offsetAtPoint(const QPoint& screen) const override {
        return browser()->cursorForPosition(browser()->viewport()->mapFromGlobal(screen)).position();
    }
    void scrollToSubstring(int start, int) override {
        setCursorPosition(start);
        browser()->ensureCursorVisible();
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.readOnly = true;
        s.editable = false;
        s.multiLine = true;
        return s;
    }
    void selection(int index, int* start, int* end) const override {
        const QTextCursor c = browser()->textCursor();
        *start = *end = 0;
        if (index == 0 && c.hasSelection()) *start = c.selectionStart(), *end = c.selectionEnd();
    }
    int selectionCount() const override { return browser()->textCursor().hasSelection() ? 1 : 0; }

    // A line is a line as laid out on the screen: what Up and Down move the caret over.
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundary, int* start,
                         int* end) const override {
        if (boundary != QAccessible::LineBoundary)
            return ReadOnlyTextAccessible::textAtOffset(offset, boundary, start, end);
        lineAt(offset, start, end);
        return text(*start, *end);
    }
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundary, int* start,
                             int* end) const override {
        if (boundary != QAccessible::LineBoundary)
            return ReadOnlyTextAccessible::textBeforeOffset(offset, boundary, start, end);
        int s = 0, e = 0;
        lineAt(offset, &s, &e);
        if (s == 0) {
            *start = *end = 0;
            return {};
        }
        lineAt(s - 1, start, end);
        return text(*start, *end);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundary, int* start,
                            int* end) const override {
        if (boundary != QAccessible::LineBoundary)
            return ReadOnlyTextAccessible::textAfterOffset(offset, boundary, start, end);
        int s = 0, e = 0;
        lineAt(offset, &s, &e);
        const int next = e < characterCount() && whole().at(e) == QChar(u'\n') ? e + 1 : e;
        if (next >= characterCount() || next == s) {
            *start = *end = characterCount();
            return {};
        }
        lineAt(next, start, end);
        return text(*start, *end);
    }

private:
    QTextBrowser* browser() const { return static_cast<QTextBrowser*>(widget()); }
    // The laid-out line holding the offset, without its paragraph's end.
    void lineAt(int offset, int* start, int* end) const {
        offset = std::clamp(offset, 0, characterCount());
        const QTextBlock block = browser()->document()->findBlock(offset);
        *start = *end = offset;
        if (!block.isValid()) return;
        *start = block.position();
        *end = block.position() + block.length() - 1;
        const QTextLayout* layout = block.layout();
        const QTextLine line = layout ? layout->lineForTextPosition(offset - block.position()) : QTextLine();
        if (!line.isValid()) return;
        *start = block.position() + line.textStart();
        *end = std::min(*start + line.textLength(), block.position() + block.length() - 1);
    }
};

// A message box is an alert named by its title. Its text is the label inside, which a reader speaks
// with the alert; a description holding it too would have it spoken twice.
class AlertAccessible : public QAccessibleWidget {
public:
    explicit AlertAccessible(QMessageBox* box) : QAccessibleWidget(box, QAccessible::AlertMessage) {}
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Description) return {};
        return QAccessibleWidget::text(t);
    }
};

// A picture is an image to a reader; a picture box that the keyboard acts on is a canvas.
class PictureAccessible : public QAccessibleWidget {
public:
    explicit PictureAccessible(QWidget* w) : QAccessibleWidget(w, QAccessible::Graphic) {}
    QAccessible::Role role() const override {
        const bool box = widget()->property(PictureProperty).toString() == QLatin1String("box");
        return box && (widget()->focusPolicy() & Qt::TabFocus) ? QAccessible::Canvas : QAccessible::Graphic;
    }
};

constexpr const char* AnnouncerProperty = "vastoAnnouncer";

// What a window announces: a notification named by its text.
class AnnouncerAccessible : public QAccessibleWidget {
public:
    explicit AnnouncerAccessible(QWidget* w) : QAccessibleWidget(w, QAccessible::Notification) {}
};

QAccessibleInterface* accountOf(const QString&, QObject* object) {
    if (object->property(AnnouncerProperty).isValid())
        return new AnnouncerAccessible(static_cast<QWidget*>(object));
    if (auto* option = qobject_cast<QRadioButton*>(object)) return new OptionAccessible(option);
    if (auto* combo = qobject_cast<QComboBox*>(object)) return new ComboAccessible(combo);
    if (auto* text = qobject_cast<QTextBrowser*>(object)) return new HelpTextAccessible(text);
    if (auto* help = qobject_cast<HelpWindow*>(object))
        return new QAccessibleWidget(help, QAccessible::Window);
    if (auto* box = qobject_cast<QMessageBox*>(object)) return new AlertAccessible(box);
    // Asked while the control is still being made: its widget says what it is.
    if (object->property(PictureProperty).isValid())
        return new PictureAccessible(static_cast<QWidget*>(object));
    return nullptr;
}

} // namespace

QWidget* announcer(const QWidget* window) {
    if (!window) return nullptr;
    for (QWidget* w : window->findChildren<QWidget*>())
        if (w->property(AnnouncerProperty).isValid()) return w;
    return nullptr;
}

void announce(QWidget* window, const QString& text) {
    if (!window || text.trimmed().isEmpty()) return;
    installAccessibleInterfaces();
    QWidget* note = announcer(window);
    if (note && note->parentWidget() != window) note = nullptr;
    if (!note) {
        note = new QWidget;
        note->setProperty(AnnouncerProperty, true);
        note->setParent(window);
        note->setAttribute(Qt::WA_TransparentForMouseEvents);
        note->setFocusPolicy(Qt::NoFocus);
        note->setGeometry(0, 0, 1, 1); // it paints nothing
        note->lower();
    }
    // Shown afresh, so that a reader hears the same text again.
    note->hide();
    note->setAccessibleName(text);
    if (window->isVisible()) note->show();
}

namespace {
// A text field loses its selection when the focus leaves it, and a reader says "unselected" about a
// field the user has left instead of where the focus went. The selection goes quietly: the field's
// text control, which tells the accessibility layer, is not heard while it goes.
class QuietDeselect : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::FocusOut) return false;
        // A combo box hands its focus events to its field itself.
        auto* combo = qobject_cast<QComboBox*>(watched);
        QLineEdit* edit = combo ? combo->lineEdit() : qobject_cast<QLineEdit*>(watched);
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        if (!edit || !edit->hasSelectedText() || reason == Qt::ActiveWindowFocusReason ||
            reason == Qt::PopupFocusReason)
            return false;
        QObject* control = nullptr;
        for (QObject* child : edit->children())
            if (child->inherits("QWidgetLineControl")) control = child;
        if (!control) return false;
        {
            const QSignalBlocker quiet(control);
            edit->deselect();
        }
        edit->update();
        return false;
    }
};
} // namespace

void installAccessibleInterfaces() {
    static const bool installed = (QAccessible::installFactory(accountOf), true);
    Q_UNUSED(installed);
    static QPointer<QuietDeselect> filter;
    if (!filter && QCoreApplication::instance()) {
        filter = new QuietDeselect(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(filter);
    }
}

// ---- The accessible name and description of a control

QString captionShown(const QString& caption) {
    QString shown;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == QLatin1Char('&') && ++i == caption.size()) break;
        shown += caption[i];
    }
    return shown;
}

void Control::setLabelledBy(std::initializer_list<const Label*> labels) {
    labels_.clear();
    for (const Label* label : labels) {
        labels_.emplace_back(label->qtWidget());
        std::vector<QPointer<QWidget>>& named = static_cast<Control*>(const_cast<Label*>(label))->labelled_;
        if (std::find(named.begin(), named.end(), widget_) == named.end()) named.emplace_back(widget_);
    }
    updateAccessibleName(mnemonic_);
}

void Control::setAccessibleName(const QString& name) {
    fixedName_ = name;
    updateAccessibleName(mnemonic_);
}

void Control::setAccessibleDetail(const QString& detail) {
    detail_ = detail;
    updateAccessibleName(mnemonic_);
}

QString Control::accessibleName() const {
    return widget_->accessibleName();
}

void Control::setAccessibleDescription(const QString& sentence) {
    sentence_ = sentence;
    widget_->setAccessibleDescription(exposesControlNames() ? name() : sentence);
}

bool exposesControlNames() {
    return qEnvironmentVariable("VASTO_ACCESSIBLE_IDS") == QLatin1String("1");
}

void Control::updateAccessibleName(Mnemonic mnemonic) {
    mnemonic_ = mnemonic;
    QString name = mnemonic == Mnemonic::Marked ? captionShown(caption()) : caption();
    if (name.trimmed().isEmpty()) {
        QStringList parts;
        for (const QPointer<QWidget>& label : labels_)
            if (const Control* c = label ? controlOf(label) : nullptr) parts << c->caption().simplified();
        parts.removeAll(QString());
        name = parts.join(QLatin1Char(' '));
    }
    if (name.trimmed().isEmpty()) name = fixedName_;
    if (!detail_.isEmpty()) name += u", "_s + detail_;
    widget_->setAccessibleName(name);
    for (const QPointer<QWidget>& w : inner_)
        if (w) w->setAccessibleName(name);
    // A label's caption names the controls it labels.
    for (const QPointer<QWidget>& w : labelled_)
        if (Control* c = w ? controlOf(w) : nullptr) c->updateAccessibleName(c->mnemonic_);
}

} // namespace platform::forms
