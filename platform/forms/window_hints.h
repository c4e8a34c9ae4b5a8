#pragma once
// Hints to the window system that the toolkit's Qt flags cannot give.

#include <QPoint>
#include <QRect>
#include <QString>

class QImage;
class QRegion;
class QWidget;
class QWindow;

namespace platform::forms {

// Asks the window manager to keep the window out of the task bar and the pager, below the other
// windows and on every workspace, as desktop widgets are. Only X11 (and XWayland) window managers
// take these hints; elsewhere nothing happens. Call it before the window is mapped.
void hintDesktopWidget(QWindow* window);

// sway takes none of those hints and lets no X window place itself; in a sway session these ask sway
// over its IPC instead, and do nothing elsewhere. `place` is the window's top-left corner in the
// windows' pixels.
// Before the window is mapped: that it appear at its place, floating, without a border, on every
// workspace, and without taking the focus.
void hintDesktopWidgetToSway(QWindow* window, QPoint place);
// Once it shows: that it go back to its place. Whether sway did as asked.
bool placeDesktopWidgetInSway(QWindow* window, QPoint place);

// Where a picture with transparency is seen: its pixels of alpha at half or more, and the rectangle
// `solid` whatever its pixels; empty for a picture without a transparent pixel (all of it shows).
QRegion opaqueRegion(const QImage& picture, const QRect& solid);
// Shapes the window with the X shape extension, its bounding and its input shape both: the desktop
// shows through the rest, and a click there goes to whatever lies below. A window with an alpha visual
// on a desktop that composites keeps its whole bounding rectangle, so that its own alpha gives soft
// edges, and only its input shape is set. An empty region gives it back its whole rectangle. Nothing
// happens without X or its shape extension.
void shapeWindow(QWindow* window, const QRegion& region);
// Makes the window that opened a message box, the help or a modal window active again once that has
// closed: raised and given the keyboard focus, which window managers otherwise give to whatever window
// they like (openbox: the one behind). Nothing for a window that is gone or hidden.
void activateOwner(QWidget* owner);

// Whether a compositing manager draws the windows of the X screen (it owns the selection
// _NET_WM_CM_S<screen>), blending those with an alpha visual with what lies below. False without X.
bool desktopComposites();

// The name the X window manager gives itself ("wlroots wm" under sway, "KWin", "GNOME Shell"); empty
// where there is none, or no X.
QString windowManagerName();

} // namespace platform::forms
