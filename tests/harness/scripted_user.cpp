/*
 * Turns a test's gestures into what a form would receive from a person. Clicks, list choices and
 * drags call the control's own user functions, while keys, mouse buttons and window closes become
 * Qt events. These go through sendEvent, which delivers them before it returns, so a test can
 * check the outcome on its next line. Guards run before the gesture: one that a person could not
 * make adds a test failure and is dropped, while tryClick reports it by its result alone.
 */
#include "tests/harness/scripted_user.h"

#include "platform/forms/controls.h"
#include "platform/forms/file_lists.h"
#include "platform/forms/form.h"
#include "platform/forms/menu.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QSpontaneKeyEvent>
#include <QUrl>
#include <QWindow>
#include <gtest/gtest.h>

namespace harness {

namespace {
// Takes a mask, so Left and Right together give both Qt buttons; zero gives none.
Qt::MouseButtons qtButtons(int b) {
    Qt::MouseButtons out;
    if (b & forms::mouse::Left) out |= Qt::LeftButton;
    if (b & forms::mouse::Right) out |= Qt::RightButton;
    if (b & forms::mouse::Middle) out |= Qt::MiddleButton;
    return out;
}

Qt::KeyboardModifiers qtModifiers(int shift) {
    Qt::KeyboardModifiers m;
    if (shift & forms::shift::Shift) m |= Qt::ShiftModifier;
    if (shift & forms::shift::Ctrl) m |= Qt::ControlModifier;
    if (shift & forms::shift::Alt) m |= Qt::AltModifier;
    return m;
}

// Qt numbers the keys of printable ASCII by their capital character, so 'a' becomes 'A', 65, which
// is Qt::Key_A. A character outside that range, such as 'é', gives Key_unknown and reaches the
// control through the event's text alone.
int qtKeyOf(QChar c) {
    switch (c.unicode()) {
    case '\r':
    case '\n':
        return Qt::Key_Return;
    case '\b':
        return Qt::Key_Backspace;
    case 27:
        return Qt::Key_Escape;
    default:
        break;
    }
    const QChar u = c.toUpper();
    if (u.unicode() >= 32 && u.unicode() < 127) return u.unicode();
    return Qt::Key_unknown;
}
} // namespace

bool ScriptedUser::reachable(forms::Control& control, const char* action) {
    if (control.reachable()) return true;
    ADD_FAILURE() << action << " refused: " << control.name().toStdString() << " is disabled or hidden";
    return false;
}

bool ScriptedUser::tryClick(forms::Control& control) {
    if (!control.reachable()) return false;
    control.userClick();
    return true;
}

void ScriptedUser::click(forms::Control& control) {
    if (reachable(control, "click")) control.userClick();
}

void ScriptedUser::click(forms::Menu& item) {
    if (!item.enabled() || !item.visible()) {
        ADD_FAILURE() << "click refused: menu " << item.name().toStdString() << " is disabled or hidden";
        return;
    }
    item.userClick();
}

void ScriptedUser::dblClick(forms::Control& control) {
    if (!reachable(control, "double click")) return;
    // A double click is a click, then the second press as a double click, as the window system sends it.
    const double x = control.fromPixels(1), y = control.fromPixels(1);
    // The held buttons are those after the event: Left while it is down, none once it is released.
    // The second press is sent as MouseButtonDblClick in place of another MouseButtonPress, so the
    // control sees a single plain press.
    sendMouse(control, QEvent::MouseButtonPress, forms::mouse::Left, forms::mouse::Left, x, y, 0);
    sendMouse(control, QEvent::MouseButtonRelease, forms::mouse::Left, 0, x, y, 0);
    sendMouse(control, QEvent::MouseButtonDblClick, forms::mouse::Left, forms::mouse::Left, x, y, 0);
    sendMouse(control, QEvent::MouseButtonRelease, forms::mouse::Left, 0, x, y, 0);
}

void ScriptedUser::pressKey(forms::Control& control, int qtKey, Qt::KeyboardModifiers modifiers,
                            const QString& text) {
    if (!reachable(control, "key")) return;
    QWidget* w = control.qtWidget();
    // Keys pressed in a window go to the control that has its focus.
    if (dynamic_cast<forms::Form*>(&control) && w->focusWidget()) w = w->focusWidget();
    // The release goes to the same widget as the press, even when handling the press moved the
    // focus elsewhere.
    QKeyEvent press(QEvent::KeyPress, qtKey, modifiers, text);
    QCoreApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, qtKey, modifiers, text);
    QCoreApplication::sendEvent(w, &release);
}

// A capital 'A' is sent as Key_A with Shift and the text "A", and 'a' as the same key without
// Shift. Other characters get no modifier, even '!'. A newline is sent with the text '\r', which
// is what the Return key types. Reachability is checked again for each character, so if one key
// disables the control, the next fails the test.
void ScriptedUser::type(forms::Control& control, const QString& text) {
    for (QChar c : text) {
        const bool upper = c.isUpper();
        pressKey(control, qtKeyOf(c), upper ? Qt::ShiftModifier : Qt::NoModifier,
                 QString(c == '\n' ? '\r' : c));
    }
}

void ScriptedUser::choose(forms::ListControl& list, int index) {
    if (!reachable(list, "choose")) return;
    // Checked here so that a wrong index fails the test with the list's name and never reaches
    // userChoose.
    if (index < 0 || index >= list.listCount()) {
        ADD_FAILURE() << "no entry " << index << " in " << list.name().toStdString();
        return;
    }
    list.userChoose(index);
}

void ScriptedUser::choose(forms::ListControl& list, const QString& item) {
    // The first entry with exactly this text is taken, so of two equal entries the later one can
    // be chosen only by its index. Reachability is left to the overload called below.
    const int i = int(list.items().indexOf(item));
    if (i < 0) {
        ADD_FAILURE() << "no entry \"" << item.toStdString() << "\" in " << list.name().toStdString();
        return;
    }
    choose(list, i);
}

void ScriptedUser::choose(forms::DriveList& list, int index) {
    if (!reachable(list, "choose")) return;
    if (index < 0 || index >= list.listCount()) {
        ADD_FAILURE() << "no drive " << index << " in " << list.name().toStdString();
        return;
    }
    list.userChoose(index);
}

void ScriptedUser::choose(forms::FolderList& list, int index) {
    if (!reachable(list, "choose")) return;
    // Ancestors have negative indexes, so a check against zero would refuse them; an entry counts
    // as present when it has text. The folder is then highlighted, where the other lists call
    // userChoose.
    if (list.list(index).isEmpty()) {
        ADD_FAILURE() << "no folder " << index << " in " << list.name().toStdString();
        return;
    }
    list.userHighlight(index);
}

void ScriptedUser::choose(forms::FileList& list, const QString& name) {
    if (!reachable(list, "choose")) return;
    // The name has to match in full, including case; the first match is chosen and ends the
    // search.
    for (int i = 0; i < list.listCount(); ++i) {
        if (list.list(i) == name) {
            list.userChoose(i);
            return;
        }
    }
    ADD_FAILURE() << "no file \"" << name.toStdString() << "\" in " << list.name().toStdString();
}

void ScriptedUser::dragThumb(forms::ScrollBar& bar, const std::vector<int>& values) {
    if (reachable(bar, "drag")) bar.userDragThumb(values);
}

bool ScriptedUser::dropFiles(forms::Control& control, const QStringList& hostPaths) {
    QMimeData data;
    // Each path becomes a file URL, the form in which file managers offer files, so the control
    // reads them from the data's URL list.
    QList<QUrl> urls;
    for (const QString& p : hostPaths)
        urls << QUrl::fromLocalFile(p);
    data.setUrls(urls);
    return drop(control, data);
}

bool ScriptedUser::drop(forms::Control& control, const QMimeData& data) {
    // The drop lands where the pointer is: on a control that shows, in a window that shows.
    if (!control.qtWidget()->isVisible()) {
        ADD_FAILURE() << "drop refused: " << control.name().toStdString() << " is not shown";
        return false;
    }
    // The control is asked first, as during a drag. If it declines, the result is false without a
    // test failure and the drop is never delivered, so a test can check that data is refused.
    if (!control.userOLEDragOver(data)) return false;
    return control.userOLEDragDrop(data);
}

void ScriptedUser::sendMouse(forms::Control& control, int type, int button, int buttons, double x, double y,
                             int shift) {
    QWidget* w = control.qtWidget();
    // Qt wants pixels, so a position in twips is divided by the twips in a pixel: at 15 to the
    // pixel, x = 150 lands on pixel 10. In any other scale the numbers are taken as pixels
    // already.
    const double scale = control.eventScale() == forms::ScaleMode::Twips ? forms::TwipsPerPixel : 1;
    QWidget* target = w;
    // A form's mouse events go to its container widget, and the position is taken relative to that
    // widget, not to the outer window.
    if (auto* form = dynamic_cast<forms::Form*>(&control)) target = form->containerWidget();
    const QPointF local(x / scale, y / scale);
    // A Qt mouse event names one button as its cause, so if several bits are set the first of
    // Left, Right and Middle wins. Zero gives NoButton, which is what a move needs.
    const Qt::MouseButton which = button & forms::mouse::Left     ? Qt::LeftButton
                                  : button & forms::mouse::Right  ? Qt::RightButton
                                  : button & forms::mouse::Middle ? Qt::MiddleButton
                                                                  : Qt::NoButton;
    QMouseEvent e(QEvent::Type(type), local, target->mapToGlobal(local), which, qtButtons(buttons),
                  qtModifiers(shift));
    QCoreApplication::sendEvent(target, &e);
}

// The pressed button is passed twice, as the cause of the event and as the only button held.
void ScriptedUser::mouseDown(forms::Control& control, int button, double x, double y, int shift) {
    if (reachable(control, "mouse down"))
        sendMouse(control, QEvent::MouseButtonPress, button, button, x, y, shift);
}

void ScriptedUser::mouseMove(forms::Control& control, int buttons, double x, double y, int shift) {
    if (reachable(control, "mouse move")) sendMouse(control, QEvent::MouseMove, 0, buttons, x, y, shift);
}

void ScriptedUser::mouseUp(forms::Control& control, int button, double x, double y, int shift) {
    // Zero for the held buttons: the one just released no longer counts.
    if (reachable(control, "mouse up"))
        sendMouse(control, QEvent::MouseButtonRelease, button, 0, x, y, shift);
}

void ScriptedUser::closeBox(forms::Form& form) {
    if (form.closed() || !form.visible()) {
        ADD_FAILURE() << "close box refused: " << form.name().toStdString() << " is not shown";
        return;
    }
    if (!form.hasCloseBox()) {
        ADD_FAILURE() << "close box refused: " << form.name().toStdString() << " has none";
        return;
    }
    // The close box adds only its own checks; the closing takes the same path as a close from the
    // window manager.
    windowSystemClose(form);
}

void ScriptedUser::windowSystemClose(forms::Form& form) {
    if (form.closed() || !form.visible()) {
        ADD_FAILURE() << "close refused: " << form.name().toStdString() << " is not shown";
        return;
    }
    // What the window system delivers when the window manager asks the window to close.
    QWindow* window = form.qtWidget()->windowHandle();
    // The event goes to the QWindow, so the close passes through Qt's own window handling on its
    // way to the form. A widget without a native window has no handle, and then the test fails
    // here.
    if (!window) {
        ADD_FAILURE() << form.name().toStdString() << " has no window";
        return;
    }
    QCloseEvent request;
    QSpontaneKeyEvent::setSpontaneous(&request);
    QCoreApplication::sendEvent(window, &request);
}

} // namespace harness
