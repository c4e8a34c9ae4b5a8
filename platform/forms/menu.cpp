/*
 * Builds a tree of menu items on Qt's menus and actions and leads a choice to the item's onClick.
 * Each Menu has a QAction; an item gets a QMenu of its own once something is put under it or
 * qtMenu() is called. Qt's triggered signal goes either straight to userClick(), which dispatches
 * through the desktop, or, while an ancestor shows as a popup, into that ancestor's popupChoice_.
 * The caller brackets a popup with beginPopup() and endPopup() and then runs the item it gets
 * back. The actions are also marked so that screen readers get a description of their own for
 * them.
 */
#include "platform/forms/menu.h"

#include "platform/forms/desktop.h"
#include "platform/forms/form.h"
#include "platform/forms/toolkit.h"

#include <QAccessible>
#include <QAccessibleInterface>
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

// A menu item as a screen reader sees it: its caption as the name and, as every control has, its
// control name as the description.
class MenuItemAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    // The owner is looked up once, here. An interface made before its action was added to a menu
    // or bar therefore stays invalid.
    explicit MenuItemAccessible(QAction* action) : action_(action) {
        for (QObject* o : action->associatedObjects())
            if (qobject_cast<QMenu*>(o) || qobject_cast<QMenuBar*>(o)) owner_ = static_cast<QWidget*>(o);
    }

    bool isValid() const override { return action_ && owner_; }
    QObject* object() const override { return action_; }
    QWindow* window() const override { return owner_ ? owner_->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(owner_); }
    // A submenu counts as the item's single child, and child() and indexOfChild() keep to the same
    // rule.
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
            return action_->objectName();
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
        if (auto* menu = qobject_cast<QMenu*>(owner_.data()))
            r = menu->actionGeometry(action_);
        else if (auto* bar = qobject_cast<QMenuBar*>(owner_.data()))
            r = bar->actionGeometry(action_);
        // actionGeometry() is relative to the menu or bar, while accessibility wants screen
        // coordinates.
        return QRect(owner_->mapToGlobal(r.topLeft()), r.size());
    }

    QAccessible::Role role() const override {
        return action_ && action_->isSeparator() ? QAccessible::Separator : QAccessible::MenuItem;
    }

    QAccessible::State state() const override {
        QAccessible::State s;
        if (!isValid()) return s;
        s.invisible = !owner_->isVisible() || !action_->isVisible();
        if (auto* menu = qobject_cast<QMenu*>(owner_.data())) s.focused = menu->activeAction() == action_;
        if (auto* bar = qobject_cast<QMenuBar*>(owner_.data())) s.focused = bar->activeAction() == action_;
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
    // Press is for items without a submenu and takes the same path as the mouse, through QAction's
    // signal into Menu::triggered(). An item with a submenu is made the active one in its bar or
    // menu instead. A disabled item does neither.
    void doAction(const QString& name) override {
        if (!isValid() || !action_->isEnabled()) return;
        if (name == pressAction() && !action_->menu()) {
            action_->trigger();
        } else if (name == showMenuAction() && action_->menu()) {
            if (auto* bar = qobject_cast<QMenuBar*>(owner_.data())) bar->setActiveAction(action_);
            if (auto* menu = qobject_cast<QMenu*>(owner_.data())) menu->setActiveAction(action_);
        }
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QPointer<QAction> action_;
    QPointer<QWidget> owner_;
};

// Null for an object that is not ours lets Qt go on to its other accessibility factories.
QAccessibleInterface* menuItemAccessible(const QString& key, QObject* object) {
    auto* action = qobject_cast<QAction*>(object);
    if (key != QLatin1String("QAction") || !action || !action->property(MenuProperty).isValid())
        return nullptr;
    return new MenuItemAccessible(action);
}

void markForAccessibility(QAction* action) {
    // The static initialiser installs the factory once, however many menus are made.
    static const bool installed = (QAccessible::installFactory(menuItemAccessible), true);
    Q_UNUSED(installed);
    action->setProperty(MenuProperty, true);
}

} // namespace

Menu::Menu(Form* form, const QString& name, const QString& caption)
    : form_(*form), parent_(nullptr), name_(name) {
    menu_ = new QMenu(caption, form->menuBar());
    menu_->setObjectName(name);
    menu_->menuAction()->setObjectName(name);
    markForAccessibility(menu_->menuAction());
    // addMenu() returns the menu's own menuAction(), so here action_ belongs to menu_. Its
    // triggered signal is not connected: a top-level menu's onClick runs through userClick().
    action_ = form->menuBar()->addMenu(menu_);
}

// Asking for parent->qtMenu() is what turns the parent into a submenu when this is its first item.
// The parent keeps a plain pointer in items_ and does not own the item.
Menu::Menu(Menu* parent, const QString& name, const QString& caption)
    : form_(parent->form_), parent_(parent), name_(name) {
    action_ = new QAction(caption, parent->qtMenu());
    action_->setObjectName(name);
    action_->setSeparator(caption == u"-"_s);
    markForAccessibility(action_);
    parent->qtMenu()->addAction(action_);
    parent->items_.push_back(this);
    QObject::connect(action_, &QAction::triggered, [this] { triggered(); });
}

// An item must be destroyed before its parent, since it removes itself from the parent's list and
// its action is a child of the parent's QMenu. A top-level action goes with its QMenu, so only an
// item deletes action_ itself.
Menu::~Menu() {
    if (parent_) std::erase(parent_->items_, this);
    delete menu_;
    if (parent_) delete action_;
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
    // Reached for items only, as a top-level menu has its QMenu from the constructor. This QMenu
    // has no Qt parent, which is why the destructor deletes it.
    if (!menu_) {
        menu_ = new QMenu(caption());
        menu_->setObjectName(name_);
        action_->setMenu(menu_);
    }
    return menu_;
}

} // namespace platform::forms
