#pragma once
// Hints to the window system that the toolkit's Qt flags cannot give.

#include <QString>

class QWindow;

namespace platform::forms {

// Asks the window manager to keep the window out of the task bar and the pager, below the other
// windows and on every workspace, as desktop widgets are. Only X11 (and XWayland) window managers
// take these hints; elsewhere nothing happens. Call it before the window is mapped.
void hintDesktopWidget(QWindow* window);

// The name the X window manager gives itself ("wlroots wm" under sway, "KWin", "GNOME Shell"); empty
// where there is none, or no X.
QString windowManagerName();

} // namespace platform::forms
