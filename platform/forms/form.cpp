#include "platform/forms/form.h"

#include "platform/forms/accessibility.h"
#include "platform/forms/controls.h"
#include "platform/forms/desktop.h"
#include "platform/forms/menu.h"
#include "platform/forms/toolkit.h"
#include "platform/forms/window_hints.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QTimer>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace platform::forms {

// The classic Windows 95 metrics at 96 dpi.
namespace {
struct FrameMetrics {
    BorderStyle style;
    ClassicFrame frame;
};
constexpr FrameMetrics ClassicMetrics[] = {
    {BorderStyle::None, {0, 0}},
    {BorderStyle::FixedSingle, {3, 19}},
    {BorderStyle::Sizable, {4, 19}},
    {BorderStyle::FixedDialog, {3, 19}},
    {BorderStyle::FixedToolWindow, {3, 16}},
    {BorderStyle::SizableToolWindow, {4, 16}},
};
} // namespace

ClassicFrame classicFrame(BorderStyle style) {
    for (const FrameMetrics& m : ClassicMetrics)
        if (m.style == style) return m.frame;
    return {};
}

// The top-level window of a form: the close box asks the form, activation tells the desktop, and
// changes of place, size or frame go to the form once the window system is done with them.
class FormWindow : public QWidget {
public:
    explicit FormWindow() : QWidget(nullptr) { setAttribute(Qt::WA_DeleteOnClose, false); }
    Form* form = nullptr;

protected:
    void closeEvent(QCloseEvent* e) override {
        e->ignore();
        if (form && e->spontaneous()) form->userClose();
    }
    void resizeEvent(QResizeEvent*) override {
        if (form) form->placeInside();
    }
    bool event(QEvent* e) override {
        switch (e->type()) {
        case QEvent::WindowActivate:
            if (form && !form->closed()) form->desktop().windowSystemActivated(*form);
            [[fallthrough]];
        case QEvent::Paint: // the first one after showing comes once the window manager has framed it
            if (!firstPaint_) break;
            firstPaint_ = false;
            [[fallthrough]];
        case QEvent::Show:
        case QEvent::Move:
        case QEvent::Resize:
            if (e->type() == QEvent::Show) {
                firstPaint_ = true;
                QTimer::singleShot(0, this, [this] { takeBackActivation(); });
                // Before the window is mapped: the window manager reads the hints then.
                if (form && !form->shape().isEmpty()) shapeWindow(windowHandle(), form->shape());
                if (form && form->desktopWidget()) {
                    hintDesktopWidget(windowHandle());
                    hintDesktopWidgetToSway(windowHandle(), geometry().topLeft());
                }
            }
            if (!syncPending_) {
                syncPending_ = true;
                QTimer::singleShot(0, this, [this] {
                    syncPending_ = false;
                    if (form) form->windowGeometryChanged();
                });
            }
            break;
        default:
            break;
        }
        return QWidget::event(e);
    }

private:
    // A window the program hid and shows again (the placement window around its snapshot) keeps the
    // window system's keyboard focus, but Qt's widgets forgot it was active when it was hidden and are
    // not told again, as the focus window did not change: they are told here, so that the focus shows
    // and a reader hears it.
    void takeBackActivation() {
        if (QGuiApplication::focusWindow() == windowHandle() && QApplication::activeWindow() != this)
            QApplication::setActiveWindow(this);
    }

    bool syncPending_ = false, firstPaint_ = false;
};

namespace {
// A form is a window to a screen reader, and a dialog while it is shown modally.
class FormAccessible : public QAccessibleWidget {
public:
    explicit FormAccessible(FormWindow* w) : QAccessibleWidget(w, QAccessible::Window), window(w) {}
    QAccessible::Role role() const override {
        const FormWindow* w = window;
        return w && w->form && w->form->shownModally() ? QAccessible::Dialog : QAccessible::Window;
    }

    // Its popup menus, which no menu bar holds, come after its controls: a reader reaches their items
    // there.
    int childCount() const override { return QAccessibleWidget::childCount() + int(popups().size()); }
    QAccessibleInterface* child(int index) const override {
        const int own = QAccessibleWidget::childCount();
        if (index < own) return QAccessibleWidget::child(index);
        const QList<QMenu*> menus = popups();
        return index - own < menus.size() ? QAccessible::queryAccessibleInterface(menus[index - own])
                                          : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* c) const override {
        if (auto* menu = c ? qobject_cast<QMenu*>(c->object()) : nullptr)
            if (const qsizetype i = popups().indexOf(menu); i >= 0)
                return QAccessibleWidget::childCount() + int(i);
        return QAccessibleWidget::indexOfChild(c);
    }

private:
    QList<QMenu*> popups() const {
        return window && window->form ? window->form->popupMenus() : QList<QMenu*>();
    }

    QPointer<FormWindow> window;
};

QAccessibleInterface* formAccessible(const QString&, QObject* object) {
    auto* w = dynamic_cast<FormWindow*>(object);
    return w ? new FormAccessible(w) : nullptr;
}

// Known to the accessibility layer before the first window exists, which may be asked about at once.
FormWindow* newFormWindow() {
    static const bool accessible = (QAccessible::installFactory(formAccessible), true);
    Q_UNUSED(accessible);
    installAccessibleInterfaces();
    return new FormWindow;
}
} // namespace

Form::Form(Desktop& desktop, const QString& name) : Form(desktop, name, newFormWindow()) {}

Form::Form(Desktop& desktop, const QString& name, FormWindow* window)
    : Control(nullptr, name, -1, window), desktop_(desktop) {
    window_ = window;
    window_->form = this;
    client_ = new QWidget(window_);
    client_->setObjectName(name + u".client"_s);
    client_->setVisible(true);
    // The form's mouse events come from its client area once, not again from the window around it.
    client_->setAttribute(Qt::WA_NoMousePropagation);
    watch(client_);
    designed_ = QRect(0, 0, 320, 240);
    window_->setWindowTitle(windowTitleShown(caption_));
    applyWindowFlags();
    desktop_.formCreated(*this);
}

Form::~Form() {
    window_->form = nullptr;
    desktop_.formDestroyed(*this);
}

QWidget* Form::containerWidget() const {
    return client_;
}

QString Form::caption() const {
    return caption_;
}

void Form::setCaption(const QString& text) {
    caption_ = text;
    window_->setWindowTitle(windowTitleShown(text));
    updateAccessibleName();
}

void Form::setBorderStyle(BorderStyle s) {
    border_ = s;
    applyWindowFlags();
}
void Form::setControlBox(bool on) {
    controlBox_ = on;
    applyWindowFlags();
}
void Form::setMinButton(bool on) {
    minButton_ = on;
    applyWindowFlags();
}
void Form::setMaxButton(bool on) {
    maxButton_ = on;
    applyWindowFlags();
}
void Form::setShowInTaskbar(bool on) {
    taskbar_ = on;
    applyWindowFlags();
}

void Form::setFullScreen(bool on) {
    fullScreen_ = on;
    applyWindowFlags();
    if (on)
        if (QScreen* screen = QGuiApplication::primaryScreen()) setOuterGeometry(screen->geometry());
}

void Form::setDesktopWidget(bool on) {
    desktopWidget_ = on;
    // It shows, moves and changes without taking the focus from the window the user types in (Qt maps
    // it with a user time of 0); a click on it may give it the focus.
    window_->setAttribute(Qt::WA_ShowWithoutActivating, on);
    applyWindowFlags();
}

void Form::setShape(const QRegion& pixels) {
    if (pixels == shape_) return;
    shape_ = pixels;
    // Where the desktop composites, the window takes an alpha visual, chosen when it is created, so
    // that its edges blend softly with what lies below.
    if (!window_->internalWinId() && !shape_.isEmpty() && desktopComposites())
        window_->setAttribute(Qt::WA_TranslucentBackground);
    if (window_->internalWinId()) shapeWindow(window_->windowHandle(), shape_); // else when it shows
}

void Form::setWindowState(WindowState s) {
    state_ = s;
    switch (s) {
    case WindowState::Normal:
        window_->setWindowState(Qt::WindowNoState);
        break;
    case WindowState::Minimized:
        window_->setWindowState(Qt::WindowMinimized);
        break;
    case WindowState::Maximized:
        window_->setWindowState(Qt::WindowMaximized);
        break;
    }
}

namespace {
bool isToolWindow(BorderStyle b) {
    return b == BorderStyle::FixedToolWindow || b == BorderStyle::SizableToolWindow;
}
} // namespace

bool Form::hasCloseBox() const {
    return controlBox_ && border_ != BorderStyle::None && !fullScreen_;
}

bool Form::hasMinimizeBox() const {
    return hasCloseBox() && minButton_ && !isToolWindow(border_);
}

bool Form::hasMaximizeBox() const {
    return hasCloseBox() && maxButton_ && border_ == BorderStyle::Sizable;
}

void Form::applyWindowFlags() {
    const bool wasVisible = window_->isVisible();
    Qt::WindowFlags f = (isToolWindow(border_) || !taskbar_) ? Qt::Tool : Qt::Window;
    if (border_ == BorderStyle::FixedDialog && taskbar_) f = Qt::Dialog;
    if (desktopWidget_) {
        // An ordinary window type, so that it takes the focus and its clicks; the rest are hints.
        f = Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnBottomHint;
    } else if (border_ == BorderStyle::None || fullScreen_) {
        f |= Qt::FramelessWindowHint;
    } else {
        f |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
        if (hasCloseBox()) f |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        if (hasMinimizeBox()) f |= Qt::WindowMinimizeButtonHint;
        if (hasMaximizeBox()) f |= Qt::WindowMaximizeButtonHint;
    }
    window_->setWindowFlags(f);
    applyGeometry();
    if (wasVisible) window_->show();
}

QMargins Form::classicMargins() const {
    if (fullScreen_ || desktopWidget_) return {};
    const ClassicFrame c = classicFrame(border_);
    return {c.border, c.border + c.caption, c.border, c.border};
}

namespace {
// Whether windows get their frame from a window system; the offscreen platform only pretends one.
bool windowSystemFrames() {
    static const bool real = QGuiApplication::platformName() != QLatin1String("offscreen") &&
                             QGuiApplication::platformName() != QLatin1String("minimal");
    return real;
}
} // namespace

QMargins Form::frameMargins() const {
    if (window_->isVisible() && windowSystemFrames())
        if (const QMargins frame = windowFrame(*window_); !frame.isNull()) return frame;
    return classicMargins();
}

QRect Form::outerGeometry() const {
    return window_->geometry().marginsAdded(frameMargins());
}

void Form::setOuterGeometry(const QRect& outer) {
    designed_ = outer;
    positioned_ = true;
    applyGeometry();
}

// Sizes the window's inside so that it and the frame make the designed outer rectangle.
void Form::applyGeometry() {
    applying_ = true;
    applied_ = frameMargins();
    const QRect inner(designed_.topLeft() + QPoint(applied_.left(), applied_.top()),
                      (designed_.size().shrunkBy(applied_)).expandedTo(QSize(0, 0)));
    const bool fixed = border_ != BorderStyle::Sizable && border_ != BorderStyle::SizableToolWindow;
    if (fixed) {
        window_->setFixedSize(inner.size());
    } else {
        window_->setMinimumSize(0, 0);
        window_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
    if (positioned_)
        window_->setGeometry(inner);
    else
        window_->resize(inner.size());
    placeInside();
    applying_ = false;
}

void Form::windowGeometryChanged() {
    if (applying_ || closed_ || fullScreen_ || !window_->isVisible() ||
        window_->windowState() != Qt::WindowNoState)
        return;
    if (frameMargins() != applied_)
        applyGeometry(); // the real frame is not the one the inside was sized for: the outer size wins
    else if (desktopWidget_ && outerGeometry().topLeft() != designed_.topLeft() &&
             placeDesktopWidgetInSway(window_->windowHandle(), designed_.topLeft()))
        return; // sway put it elsewhere (it centres a window that asks for a place) and puts it back
    else
        designed_ = outerGeometry(); // the user moved or sized the window
}

void Form::placeInside() {
    const QSize inside = window_->size();
    int menu = 0;
    if (menuBar_ && !menuBar_->isHidden()) {
        menu = menuBar_->heightForWidth(inside.width());
        if (menu <= 0) menu = menuBar_->sizeHint().height();
        menuBar_->setGeometry(0, 0, inside.width(), menu);
    }
    client_->setGeometry(0, menu, inside.width(), std::max(0, inside.height() - menu));
}

void Form::setClientSize(int w, int h) {
    showMenuBarIfNeeded();
    const int menu = menuBar_ && !menuBar_->isHidden() ? window_->height() - client_->height() : 0;
    const QMargins m = frameMargins();
    designed_.setSize(QSize(toPixels(w), toPixels(h) + menu).grownBy(m));
    applyGeometry();
}

void Form::load() {
    showMenuBarIfNeeded();
    if (loaded_) return;
    loaded_ = true;
    fire(onLoad);
}

void Form::show() {
    if (closed_) {
        closed_ = false;
        loaded_ = false;
        desktop_.formCreated(*this);
    }
    load();
    if (!closed_) desktop_.show(*this);
}

void Form::showModal() {
    if (closed_) {
        closed_ = false;
        loaded_ = false;
        desktop_.formCreated(*this);
    }
    load();
    if (!closed_) desktop_.showModal(*this);
}

void Form::hide() {
    window_->hide();
    desktop_.formHidden(*this);
}

bool Form::close() {
    return closeWith(unload::Code);
}

void Form::userClose() {
    if (!hasCloseBox() || closed_) return;
    desktop_.dispatch([this] { closeWith(unload::CloseBox); });
}

bool Form::closeWith(int mode) {
    if (closed_) return true;
    int cancel = 0;
    fire(onQueryUnload, cancel, mode);
    if (cancel != 0 || closed_) return closed_;
    closeSilently();
    return true;
}

void Form::closeSilently() {
    if (closed_) return;
    closed_ = true;
    window_->hide();
    desktop_.formHasClosed(*this);
}

void Form::raiseActivate() {
    if (closed_ || desktop_.activeForm() == this) return;
    desktop_.formActivated(*this);
    fire(onActivate);
}

// Inside the client area, beside the controls: a reader then says the text alone, not the window
// around it again.
void Form::announce(const QString& text) {
    forms::announce(client_, text);
}

void Form::popupMenu(Menu& menu, int flags, Menu* defaultItem) {
    desktop_.popupMenu(menu, flags, defaultItem);
}

Control* Form::activeControl() const {
    Control* c = controlOf(window_->focusWidget());
    return c == this ? nullptr : c;
}

QMenuBar* Form::menuBar() {
    if (!menuBar_) {
        menuBar_ = new QMenuBar(window_);
        menuBar_->setObjectName(name() + u".menu"_s);
        menuBar_->setNativeMenuBar(false); // in the window, as the classic layout has it
        menuBar_->setVisible(true);
        // F10 opens the menu bar's first menu at its first item, as on every desktop (and as Alt with
        // a menu's letter does).
        auto* f10 = new QShortcut(QKeySequence(Qt::Key_F10), window_);
        QObject::connect(f10, &QShortcut::activated, menuBar_, [bar = menuBar_] {
            if (bar->isHidden()) return;
            const auto usable = [](QAction* a) {
                return a->isVisible() && a->isEnabled() && !a->isSeparator();
            };
            for (QAction* a : bar->actions())
                if (usable(a)) {
                    bar->setActiveAction(a);
                    if (QMenu* menu = a->menu())
                        for (QAction* item : menu->actions())
                            if (usable(item)) {
                                menu->setActiveAction(item);
                                break;
                            }
                    return;
                }
        });
        for (Menu* menu : topMenus_)
            addToBar(*menu);
        placeInside();
    }
    return menuBar_;
}

void Form::addToBar(Menu& menu) {
    menu.qtMenu(); // the bar's entry opens it
    menuBar_->addAction(menu.action());
}

void Form::addTopMenu(Menu* menu) {
    topMenus_.push_back(menu);
    if (menuBar_)
        addToBar(*menu);
    else if (loaded_)
        menuBar(); // a menu made once the form shows is in its bar at once
}

void Form::removeTopMenu(Menu* menu) {
    std::erase(topMenus_, menu);
}

QList<QMenu*> Form::popupMenus() const {
    QList<QMenu*> out;
    if (menuBar_) return out;
    for (Menu* menu : topMenus_)
        out.push_back(menu->qtMenu());
    return out;
}

void Form::showMenuBarIfNeeded() {
    if (menuBar_) return;
    for (Menu* menu : topMenus_)
        if (menu->action()->isVisible()) {
            menuBar();
            return;
        }
}

namespace {
void collect(const Container& c, std::vector<Control*>& out) {
    for (Control* k : c.controls()) {
        out.push_back(k);
        if (auto* inner = dynamic_cast<Container*>(k)) collect(*inner, out);
    }
}
} // namespace

void Form::applyTabOrder() {
    std::vector<Control*> order;
    collect(*this, order);
    std::vector<Control*> placed = order;
    std::erase_if(placed, [](Control* c) { return c->tabIndex() < 0; });
    std::stable_sort(placed.begin(), placed.end(),
                     [](Control* a, Control* b) { return a->tabIndex() < b->tabIndex(); });
    for (Control* c : placed) {
        std::erase(order, c);
        order.insert(order.begin() + std::min<std::ptrdiff_t>(c->tabIndex(), std::ssize(order)), c);
    }
    for (std::size_t i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1]->qtWidget(), order[i]->qtWidget());
}

CommandButton* Form::defaultButton() const {
    return default_ ? dynamic_cast<CommandButton*>(controlOf(default_)) : nullptr;
}

CommandButton* Form::cancelButton() const {
    return cancel_ ? dynamic_cast<CommandButton*>(controlOf(cancel_)) : nullptr;
}

void Form::setDefaultButton(CommandButton* button) {
    if (default_) static_cast<QPushButton*>(default_.data())->setDefault(false);
    default_ = button ? button->qtWidget() : nullptr;
    if (default_) static_cast<QPushButton*>(default_.data())->setDefault(true); // drawn with the heavy frame
}

void Form::setCancelButton(CommandButton* button) {
    cancel_ = button ? button->qtWidget() : nullptr;
}

namespace {
bool press(CommandButton* button) {
    if (!button) return false;
    if (button->reachable()) button->userClick();
    return true;
}
} // namespace

bool Form::pressDefault() {
    return press(defaultButton());
}

bool Form::pressCancel() {
    return press(cancelButton());
}

} // namespace platform::forms
