#pragma once
// Helpers shared by the toolkit's own sources; not for window code.

#include <Qt>

class QWidget;

namespace platform::forms {

class Control;

// The control that a widget (or an inner widget of it) belongs to, or null.
Control* controlOf(QWidget* w);
// The Qt cursor of a classic mouse pointer number.
Qt::CursorShape qtCursorShape(int pointer);

} // namespace platform::forms
