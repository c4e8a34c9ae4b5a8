#include "platform/forms/control_events.h"

#include "platform/forms/form.h"
#include "platform/forms/toolkit.h"

#include <QCoreApplication>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>

namespace platform::forms {

ControlEvents::ControlEvents(Control& c) : control(c) {}

bool ControlEvents::eventFilter(QObject* watched, QEvent* event) {
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w || forwarding) return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
    case QEvent::MouseButtonDblClick:
        return mouseEvent(w, static_cast<QMouseEvent*>(event));
    case QEvent::KeyPress:
        return keyEvent(w, static_cast<QKeyEvent*>(event));
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        return control.qtDropEvent(static_cast<QDropEvent*>(event));
    case QEvent::Show:
    case QEvent::Paint: // drawn unshown (grabbed), it draws what it will show
        if (w == control.qtWidget()) control.applyFont();
        return false;
    default:
        return false;
    }
}

bool ControlEvents::mouseEvent(QWidget* w, QMouseEvent* e) {
    // A disabled control raises no mouse events; Qt hands them to its container.
    if (!w->isEnabled()) return false;
    const QPoint p = w->mapTo(control.qtWidget(), e->position().toPoint());
    const QPoint at = p - control.mouseOrigin();
    const double scale = control.eventScale() == ScaleMode::Twips ? TwipsPerPixel : 1;
    const double x = at.x() * scale, y = at.y() * scale;
    const int s = shiftState(e->modifiers());
    switch (e->type()) {
    case QEvent::MouseButtonPress:
        control.pressed_ = true;
        control.userMouseDown(buttonCode(e->button()), s, x, y);
        break;
    case QEvent::MouseMove:
        control.userMouseMove(buttonCode(e->buttons()), s, x, y);
        break;
    case QEvent::MouseButtonRelease: {
        const bool click = control.pressed_ && control.clicksOnRelease() && e->button() == Qt::LeftButton &&
                           control.qtWidget()->rect().contains(p);
        control.pressed_ = false;
        control.userMouseUp(buttonCode(e->button()), s, x, y);
        if (click) control.userClick();
        break;
    }
    case QEvent::MouseButtonDblClick:
        control.pressed_ = false;
        if (e->button() == Qt::LeftButton) control.userDblClick();
        break;
    default:
        break;
    }
    return false;
}

bool ControlEvents::keyEvent(QWidget* w, QKeyEvent* e) {
    // A key that a control inside this one left unused comes up here too; it was that control's.
    const Control* focused = controlOf(w->window()->focusWidget());
    if (focused && focused != &control && control.qtWidget()->isAncestorOf(focused->qtWidget())) return false;
    const int shift = shiftState(e->modifiers());
    int code = classicKeyCode(e->key());
    if (code != 0 && !control.userKeyDown(code, shift)) return true;
    const QString text = e->text();
    const bool types = text.size() == 1 && e->key() != Qt::Key_Tab && e->key() != Qt::Key_Backtab &&
                       text.at(0).unicode() != 127; // Delete types nothing
    if (types) {
        const int typed = text.at(0).unicode();
        int ascii = typed;
        if (!control.userKeyPress(ascii)) return true;
        if (ascii != typed) {
            // The handler changed the character: the widget gets the new one instead.
            QKeyEvent changed(QEvent::KeyPress, qtKeyForChar(ascii), e->modifiers() & Qt::ShiftModifier,
                              QString(QChar(ascii)));
            forwarding = true;
            QCoreApplication::sendEvent(w, &changed);
            forwarding = false;
            return true;
        }
    }
    return code != 0 && control.userKeyAction(code, shift);
}

// Disabling a container stops the input to its controls but leaves their look, as in the classic
// toolkit. Qt draws every widget below a disabled one greyed; a widget that only a container (or
// the form) disables is painted as an enabled one, and stays disabled for everything else.
namespace {
class EnabledLook : public QObject {
public:
    // Keeps the look of everything inside the widget of a container that is being disabled.
    static void keepInside(QWidget& container) {
        static QPointer<EnabledLook> look;
        if (!look) look = new EnabledLook(QCoreApplication::instance());
        for (QWidget* w : container.findChildren<QWidget*>())
            w->installEventFilter(look);
    }

    // An inner widget (a list's viewport) is painted by its control's widget: the widgets from
    // it up to the control's own are enabled together while it paints.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint || watched == painting_) return false;
        auto* w = static_cast<QWidget*>(watched);
        if (w->isEnabled()) return false;
        const Control* c = controlOf(w);
        QVector<QWidget*> own;
        for (QWidget* x = w; x; x = x->parentWidget()) {
            if (x->testAttribute(Qt::WA_ForceDisabled)) return false; // its control's own greying
            own << x;
            if (!c || x == c->qtWidget()) break;
        }
        painting_ = w;
        for (QWidget* x : own)
            x->setAttribute(Qt::WA_Disabled, false);
        QCoreApplication::sendEvent(w, event);
        for (QWidget* x : own)
            x->setAttribute(Qt::WA_Disabled, true);
        painting_ = nullptr;
        return true;
    }

private:
    using QObject::QObject;
    QObject* painting_ = nullptr;
};
} // namespace

void keepEnabledLookInside(QWidget& container) {
    EnabledLook::keepInside(container);
}

} // namespace platform::forms
