#include "platform/forms/menu.h"

#include "platform/forms/desktop.h"
#include "platform/forms/form.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace platform::forms {

Menu::Menu(Form* form, const QString& name, const QString& caption)
    : form_(*form), parent_(nullptr), name_(name) {
    menu_ = new QMenu(caption, form->menuBar());
    menu_->setObjectName(name);
    action_ = form->menuBar()->addMenu(menu_);
    action_->setObjectName(name);
}

Menu::Menu(Menu* parent, const QString& name, const QString& caption)
    : form_(parent->form_), parent_(parent), name_(name) {
    action_ = new QAction(caption, parent->qtMenu());
    action_->setObjectName(name);
    action_->setSeparator(caption == u"-"_s);
    parent->qtMenu()->addAction(action_);
    parent->items_.push_back(this);
    QObject::connect(action_, &QAction::triggered, [this] { userClick(); });
}

Menu::~Menu() {
    if (parent_) std::erase(parent_->items_, this);
    delete menu_;
    if (parent_) delete action_;
}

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
    action_->setCheckable(true);
    action_->setChecked(on);
}

void Menu::userClick() {
    if (!enabled() || (parent_ && !visible_) || separator() || !onClick) return;
    form_.desktop().dispatch(onClick);
}

QMenu* Menu::qtMenu() {
    if (!menu_) {
        menu_ = new QMenu(caption());
        menu_->setObjectName(name_);
        action_->setMenu(menu_);
    }
    return menu_;
}

} // namespace platform::forms
