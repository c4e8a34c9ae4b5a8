#pragma once
// Helpers shared by the toolkit's own sources; not for window code.

#include "platform/forms/control_bases.h"

#include <QListWidget>
#include <QMargins>
#include <QMouseEvent>
#include <QString>
#include <Qt>
#include <functional>

class QWidget;

namespace platform::forms {

class Control;

// The property that marks the widget of a picture box ("box") or image control ("image"), set as the
// widget is made: the accessibility layer may ask about a widget before its control is whole.
inline constexpr const char* PictureProperty = "vastoPicture";

// The control that a widget (or an inner widget of it) belongs to, or null.
Control* controlOf(QWidget* w);
// Whether readers are told the control names (VASTO_ACCESSIBLE_IDS=1, for tests and outside tools):
// Qt offers no accessible identifier that screen readers leave alone, so the name is then the
// accessible description, which a reader would speak.
bool exposesControlNames();
// A caption as shown: "&" marks the underlined letter, "&&" stands for "&".
QString captionShown(const QString& caption);
// The title handed to the window system for a caption. An empty title would be replaced by the
// program's name (and some window managers show "Unnamed Window"), so an empty caption is handed over
// as one blank, which every title bar shows as nothing.
QString windowTitleShown(const QString& caption);
// The frame that the window system put around a window: none until it is framed.
QMargins windowFrame(const QWidget& window);
// The Qt cursor of a classic mouse pointer number.
Qt::CursorShape qtCursorShape(int pointer);
// The classic shift state and mouse buttons of Qt's.
int shiftState(Qt::KeyboardModifiers m);
int buttonCode(Qt::MouseButtons b);
// Qt key to the classic key code (Windows virtual key); 0 when it has none.
int classicKeyCode(int key);
// The Qt key that types a character, for a key event made from a changed KeyPress character.
int qtKeyForChar(int ascii);

// A control's widget of the Qt class W, made in its container.
template <class W> W* make(Container* c) {
    return new W(c->containerWidget());
}
// The Qt horizontal alignment of a classic one.
Qt::Alignment qtAlignment(Alignment a);

// A widget whose control takes its own mouse: none of it reaches the control it lies in. A disabled
// one takes none, and Qt then hands it on.
template <class W> class OwnMouse : public W {
public:
    using W::W;

protected:
    void mousePressEvent(QMouseEvent* e) override { e->accept(); }
    void mouseReleaseEvent(QMouseEvent* e) override { e->accept(); }
    void mouseMoveEvent(QMouseEvent* e) override { e->accept(); }
    void mouseDoubleClickEvent(QMouseEvent* e) override { e->accept(); }
};

// A check box or option button takes a click anywhere on the control, as the classic ones do, not
// only on its box or circle and its caption.
template <class B> class WholeControlButton : public B {
public:
    using B::B;

protected:
    bool hitButton(const QPoint& pos) const override { return this->rect().contains(pos); }
};

// The widget of a list box, folder list or file list: an entry is chosen by selecting it, with the
// mouse or the keys. Taking the focus chooses nothing; the first arrow key then chooses the entry
// that the focus frame is on. A click on the entry already chosen chooses it again; a double click
// chooses once.
class ChoiceList : public QListWidget {
public:
    explicit ChoiceList(QWidget* parent);
    // Runs with the row that a user selected or clicked again.
    std::function<void(int row)> chosen;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    // Qt tells a reader that the focus went to the current entry of a list even when the list does
    // not have the focus (a folder list filled afresh for a drive chosen beside it).
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    int again_ = -1; // the chosen row that the left button went down on
};

} // namespace platform::forms
