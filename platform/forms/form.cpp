#include "platform/forms/form.h"

#include "platform/forms/desktop.h"
#include "platform/forms/toolkit.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

namespace platform::forms {

// The top-level window of a form: the close box asks the form, activation tells the desktop.
class FormWindow : public QWidget {
public:
    explicit FormWindow() : QWidget(nullptr) {}
    Form* form = nullptr;

protected:
    void closeEvent(QCloseEvent* e) override {
        e->ignore();
        if (form && e->spontaneous()) form->userClose();
    }
    bool event(QEvent* e) override {
        if (e->type() == QEvent::WindowActivate && form && !form->closed())
            form->desktop().windowSystemActivated(*form);
        return QWidget::event(e);
    }
};

namespace {
FormWindow* makeWindow() {
    auto* w = new FormWindow;
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    auto* layout = new QVBoxLayout(w);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return w;
}
} // namespace

Form::Form(Desktop& desktop, const QString& name)
    : Control(nullptr, name, -1, makeWindow()), desktop_(desktop) {
    window_ = static_cast<FormWindow*>(qtWidget());
    window_->form = this;
    client_ = new QWidget(window_);
    client_->setObjectName(name + QStringLiteral(".client"));
    static_cast<QVBoxLayout*>(window_->layout())->addWidget(client_, 1);
    watch(client_);
    window_->resize(320, 240);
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
    return window_->windowTitle();
}

void Form::setCaption(const QString& text) {
    window_->setWindowTitle(text);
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
        if (QScreen* screen = QGuiApplication::primaryScreen()) window_->setGeometry(screen->geometry());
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

void Form::applyWindowFlags() {
    const bool wasVisible = window_->isVisible();
    const bool tool = border_ == BorderStyle::FixedToolWindow || border_ == BorderStyle::SizableToolWindow;
    Qt::WindowFlags f = (tool || !taskbar_) ? Qt::Tool : Qt::Window;
    if (border_ == BorderStyle::FixedDialog && taskbar_) f = Qt::Dialog;
    if (border_ == BorderStyle::None || fullScreen_) {
        f |= Qt::FramelessWindowHint;
    } else {
        f |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
        if (controlBox_) {
            f |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
            const bool sizable = border_ == BorderStyle::Sizable;
            if (minButton_ && !tool) f |= Qt::WindowMinimizeButtonHint;
            if (maxButton_ && sizable) f |= Qt::WindowMaximizeButtonHint;
        }
    }
    window_->setWindowFlags(f);
    const bool fixed = border_ != BorderStyle::Sizable && border_ != BorderStyle::SizableToolWindow;
    if (fixed)
        window_->setFixedSize(window_->size());
    else {
        window_->setMinimumSize(0, 0);
        window_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
    if (wasVisible) window_->show();
}

void Form::setClientSize(int w, int h) {
    const int menu = menuBar_ && !menuBar_->isHidden() ? menuBar_->sizeHint().height() : 0;
    const QSize size(toPixels(w), toPixels(h) + menu);
    if (window_->minimumSize() == window_->maximumSize())
        window_->setFixedSize(size);
    else
        window_->resize(size);
}

void Form::load() {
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
    closeWith(unload::CloseBox);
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
        menuBar_->setObjectName(name() + QStringLiteral(".menu"));
        window_->layout()->setMenuBar(menuBar_);
    }
    return menuBar_;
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
    std::vector<Control*> all;
    collect(*this, all);
    std::erase_if(all, [](Control* c) { return c->tabIndex() < 0; });
    std::stable_sort(all.begin(), all.end(),
                     [](Control* a, Control* b) { return a->tabIndex() < b->tabIndex(); });
    for (std::size_t i = 1; i < all.size(); ++i)
        QWidget::setTabOrder(all[i - 1]->qtWidget(), all[i]->qtWidget());
}

} // namespace platform::forms
