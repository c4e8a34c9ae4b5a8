#include "platform/forms/menu.h"

#include "platform/forms/desktop.h"
#include "platform/forms/form.h"
#include "platform/forms/toolkit.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QAccessibleWidget>
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

namespace platform::forms {

namespace {

// Set on the actions made here, so that the accessibility factory leaves other QActions in the
// program alone.
constexpr const char* MenuProperty = "vastoMenu";

// A menu item as a screen reader sees it: its caption as the name; its control name as the
// description only where control names are exposed.
class MenuItemAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    explicit MenuItemAccessible(QAction* action) : action_(action) {}

    bool isValid() const override { return action_ && owner(); }
    QObject* object() const override { return action_; }
    QWindow* window() const override {
        QWidget* o = owner();
        return o ? o->window()->windowHandle() : nullptr;
    }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(owner()); }
    int childCount() const override { return action_ && action_->menu() ? 1 : 0; }
    QAccessibleInterface* child(int index) const override {
        return index == 0 && childCount() == 1 ? QAccessible::queryAccessibleInterface(action_->menu())
                                               : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* c) const override {
        return c && childCount() == 1 && c->object() == action_->menu() ? 0 : -1;
    }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text t) const override {
        if (!action_) return {};
        switch (t) {
        case QAccessible::Name:
            return captionShown(action_->text());
        case QAccessible::Description:
            return exposesControlNames() ? action_->objectName() : QString();
        case QAccessible::Accelerator:
            return QKeySequence::mnemonic(action_->text()).toString(QKeySequence::NativeText);
        default:
            return {};
        }
    }
    void setText(QAccessible::Text, const QString&) override {}

    QRect rect() const override {
        if (!isValid()) return {};
        QRect r;
        if (auto* menu = qobject_cast<QMenu*>(owner()))
            r = menu->actionGeometry(action_);
        else if (auto* bar = qobject_cast<QMenuBar*>(owner()))
            r = bar->actionGeometry(action_);
        return QRect(owner()->mapToGlobal(r.topLeft()), r.size());
    }

    // An entry that opens a menu is a menu to a reader (one of the menu bar's), the others items.
    QAccessible::Role role() const override {
        if (!action_) return QAccessible::MenuItem;
        if (action_->isSeparator()) return QAccessible::Separator;
        return action_->menu() ? QAccessible::PopupMenu : QAccessible::MenuItem;
    }

    QAccessible::State state() const override {
        QAccessible::State s;
        if (!isValid()) return s;
        s.invisible = !owner()->isVisible() || !action_->isVisible();
        if (auto* menu = qobject_cast<QMenu*>(owner())) s.focused = menu->activeAction() == action_;
        if (auto* bar = qobject_cast<QMenuBar*>(owner())) s.focused = bar->activeAction() == action_;
        s.disabled = action_->isSeparator() || !action_->isEnabled();
        s.checkable = action_->isCheckable();
        s.checked = action_->isChecked();
        return s;
    }

    void* interface_cast(QAccessible::InterfaceType t) override {
        return t == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }

    QStringList actionNames() const override {
        if (!action_ || action_->isSeparator()) return {};
        return {action_->menu() ? showMenuAction() : pressAction()};
    }
    void doAction(const QString& name) override {
        if (!isValid() || !action_->isEnabled()) return;
        if (name == pressAction() && !action_->menu()) {
            action_->trigger();
        } else if (name == showMenuAction() && action_->menu()) {
            if (auto* bar = qobject_cast<QMenuBar*>(owner())) bar->setActiveAction(action_);
            if (auto* menu = qobject_cast<QMenu*>(owner())) menu->setActiveAction(action_);
        }
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QPointer<QAction> action_;

    // The menu or menu bar that holds it: a top-level menu's entry is held once the form's bar is made.
    QWidget* owner() const {
        QWidget* found = nullptr;
        if (action_)
            for (QObject* o : action_->associatedObjects())
                if (qobject_cast<QMenu*>(o) || qobject_cast<QMenuBar*>(o)) found = static_cast<QWidget*>(o);
        return found;
    }
};

// A form's top-level menu as a screen reader sees it: a popup menu of its items, inside the entry of
// the menu bar that holds it, else (a menu that only pops up, with no bar) inside the form's window.
class TopMenuAccessible : public QAccessibleWidget {
public:
    explicit TopMenuAccessible(QMenu* menu) : QAccessibleWidget(menu, QAccessible::PopupMenu) {}

    QAccessibleInterface* parent() const override {
        QAction* entry = menu()->menuAction();
        for (QObject* o : entry->associatedObjects())
            if (qobject_cast<QMenuBar*>(o)) return QAccessible::queryAccessibleInterface(entry);
        QWidget* owner = menu()->parentWidget();
        return owner ? QAccessible::queryAccessibleInterface(owner->window()) : QAccessibleWidget::parent();
    }
    int childCount() const override { return int(menu()->actions().size()); }
    QAccessibleInterface* child(int index) const override {
        const QList<QAction*> items = menu()->actions();
        return index >= 0 && index < items.size() ? QAccessible::queryAccessibleInterface(items[index])
                                                  : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* c) const override {
        return c ? int(menu()->actions().indexOf(qobject_cast<QAction*>(c->object()))) : -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        QAction* item = menu()->actionAt(menu()->mapFromGlobal(QPoint(x, y)));
        return item && !item->isSeparator() ? QAccessible::queryAccessibleInterface(item) : nullptr;
    }
    QString text(QAccessible::Text t) const override {
        const QString own = QAccessibleWidget::text(t);
        return own.isEmpty() && t == QAccessible::Name ? captionShown(menu()->title()) : own;
    }

private:
    QMenu* menu() const { return static_cast<QMenu*>(widget()); }
};

QAccessibleInterface* menuAccessible(const QString& key, QObject* object) {
    if (!object || !object->property(MenuProperty).isValid()) return nullptr;
    if (key == QLatin1String("QAction"))
        if (auto* action = qobject_cast<QAction*>(object)) return new MenuItemAccessible(action);
    if (key == QLatin1String("QMenu"))
        if (auto* menu = qobject_cast<QMenu*>(object)) return new TopMenuAccessible(menu);
    return nullptr;
}

// The menu's items, and a top-level menu itself, are told as above.
void markForAccessibility(QObject* object) {
    static const bool installed = (QAccessible::installFactory(menuAccessible), true);
    Q_UNUSED(installed);
    object->setProperty(MenuProperty, true);
}

} // namespace

// The menu itself (a QMenu) is made only when it is first shown, read or put in a menu bar: a form whose
// menu only pops up carries none until then.
Menu::Menu(Form* form, const QString& name, const QString& caption)
    : form_(*form), parent_(nullptr), name_(name) {
    action_ = new QAction(caption, form->qtWidget());
    action_->setObjectName(name);
    markForAccessibility(action_);
    form->addTopMenu(this);
}

Menu::Menu(Menu* parent, const QString& name, const QString& caption)
    : form_(parent->form_), parent_(parent), name_(name) {
    action_ = new QAction(caption, form_.qtWidget());
    action_->setObjectName(name);
    action_->setSeparator(caption == u"-"_s);
    markForAccessibility(action_);
    if (parent->menu_) parent->menu_->addAction(action_);
    parent->items_.push_back(this);
    QObject::connect(action_, &QAction::triggered, [this] { triggered(); });
}

Menu::~Menu() {
    if (parent_)
        std::erase(parent_->items_, this);
    else
        form_.removeTopMenu(this);
    delete menu_;
    delete action_;
}

// Depth first, this menu included; the first match wins, and null means that no item has the name.
Menu* Menu::find(const QString& name) {
    if (name_ == name) return this;
    for (Menu* m : items_)
        if (Menu* found = m->find(name)) return found;
    return nullptr;
}

QString Menu::caption() const {
    return action_->text();
}

void Menu::setCaption(const QString& text) {
    action_->setText(text);
    if (menu_) menu_->setTitle(text);
    action_->setSeparator(text == u"-"_s);
}

bool Menu::enabled() const {
    return action_->isEnabled();
}
void Menu::setEnabled(bool on) {
    action_->setEnabled(on);
}

void Menu::setVisible(bool on) {
    visible_ = on;
    action_->setVisible(on);
    if (on && !parent_ && form_.loaded()) form_.showMenuBarIfNeeded();
}

bool Menu::checked() const {
    return action_->isChecked();
}

void Menu::setChecked(bool on) {
    // A QAction that is not checkable reports itself as unchecked whatever is set, so this must be
    // on for the mark to show.
    action_->setCheckable(true);
    action_->setChecked(on);
}

// An item triggered from a popup is run by the desktop once the popup has closed; a screen reader's
// trigger, which leaves the menu open, closes it as a click does.
void Menu::triggered() {
    // The popup may be several levels up. For item C in submenu B of popup A, the loop passes B,
    // whose popupShown_ is false, and notes C in A. The first choice is kept if another trigger
    // arrives before the popup has closed.
    for (Menu* m = parent_; m; m = m->parent_)
        if (m->popupShown_) {
            if (!m->popupChoice_) m->popupChoice_ = this;
            if (m->menu_) m->menu_->close();
            return;
        }
    userClick();
}

// Clears the earlier choice, so a popup dismissed without choosing yields null from endPopup().
void Menu::beginPopup() {
    popupShown_ = true;
    popupChoice_ = nullptr;
}

Menu* Menu::endPopup() {
    popupShown_ = false;
    return std::exchange(popupChoice_, nullptr);
}

void Menu::userClick() {
    // Being hidden stops an item but not a top-level menu, because one kept out of the bar can
    // still be used as a popup.
    if (!enabled() || (parent_ && !visible_) || separator() || !onClick) return;
    form_.desktop().dispatch(onClick);
}

QMenu* Menu::qtMenu() {
    if (!menu_) {
        // A top-level menu pops up over its form; a submenu opens from its item.
        menu_ = new QMenu(caption(), parent_ ? nullptr : form_.qtWidget());
        menu_->setObjectName(name_);
        if (!parent_) markForAccessibility(menu_);
        for (Menu* item : items_)
            menu_->addAction(item->action_);
        action_->setMenu(menu_);
    }
    return menu_;
}

} // namespace platform::forms
