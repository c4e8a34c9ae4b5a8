#pragma once
// Menus: a top-level menu in the form's menu bar (or, hidden from the bar, a popup menu) and its items.
// An item whose caption is "-" is a separator.

#include <QString>
#include <functional>
#include <vector>

class QAction;
class QMenu;

namespace platform::forms {

using namespace Qt::StringLiterals;

class Form;

class Menu {
public:
    // A top-level menu of the form's menu bar.
    Menu(Form* form, const QString& name, const QString& caption);
    // An item of a menu (an item with items of its own is a submenu).
    Menu(Menu* parent, const QString& name, const QString& caption);
    ~Menu();
    Menu(const Menu&) = delete;
    Menu& operator=(const Menu&) = delete;

    QString name() const { return name_; }
    Form& form() const { return form_; }
    Menu* parent() const { return parent_; }
    const std::vector<Menu*>& items() const { return items_; }
    Menu* find(const QString& name);

    QString caption() const;
    void setCaption(const QString& text);
    bool enabled() const;
    void setEnabled(bool on);
    // A hidden top-level menu stays out of the menu bar but still opens as a popup.
    bool visible() const { return visible_; }
    void setVisible(bool on);
    bool checked() const;
    void setChecked(bool on);
    bool separator() const { return caption() == u"-"_s; }

    std::function<void()> onClick;

    // --- For the toolkit and the scripted user. ---
    void userClick(); // runs Click through the dispatch; refused when disabled or hidden
    QAction* action() const { return action_; }
    QMenu* qtMenu(); // made on first use
    // While the menu shows as a popup, the item the user triggers is only noted: the desktop runs
    // its Click once the popup has closed, so that one choice is one Click.
    void beginPopup();
    Menu* endPopup(); // the item triggered while it showed, or null

private:
    Form& form_;
    Menu* parent_;
    QString name_;
    QAction* action_;
    QMenu* menu_ = nullptr;
    std::vector<Menu*> items_;
    bool visible_ = true;
    bool popupShown_ = false;
    Menu* popupChoice_ = nullptr;

    void triggered();
};

} // namespace platform::forms
