#pragma once
// The classic codes of keys, mouse buttons, shift states, drops and mouse pointers.

#include <QPoint>

namespace platform::forms {

// Mouse buttons and shift state as the classic events report them.
namespace mouse {
inline constexpr int Left = 1, Right = 2, Middle = 4;
}
namespace shift {
inline constexpr int Shift = 1, Ctrl = 2, Alt = 4;
}

// Classic key codes (Windows virtual keys) for KeyDown.
namespace key {
inline constexpr int Back = 8, Tab = 9, Return = 13, Shift = 16, Control = 17, Escape = 27, Space = 32,
                     PageUp = 33, PageDown = 34, End = 35, Home = 36, Left = 37, Up = 38, Right = 39,
                     Down = 40, Insert = 45, Delete = 46, F1 = 112;

// The move an arrow key asks for where the arrows stand in for the mouse: one pixel, ten with Shift;
// (0, 0) for any other key.
inline QPoint arrowStep(int keyCode, int shiftState) {
    const int step = shiftState & shift::Shift ? 10 : 1;
    switch (keyCode) {
    case Left:
        return {-step, 0};
    case Right:
        return {step, 0};
    case Up:
        return {0, -step};
    case Down:
        return {0, step};
    default:
        return {};
    }
}
} // namespace key

// Classic drop modes and drop effects: files dragged onto a control from another program.
namespace oleDrop {
inline constexpr int None = 0, Manual = 1;
inline constexpr int EffectNone = 0, EffectCopy = 1;
} // namespace oleDrop

// Classic mouse pointer numbers.
namespace pointer {
inline constexpr int Default = 0, Arrow = 1, Cross = 2, IBeam = 3, SizeAll = 5, Hourglass = 11, NoDrop = 12;
}

} // namespace platform::forms
