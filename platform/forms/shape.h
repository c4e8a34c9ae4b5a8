/*
 * Holds what a drawn figure looks like: its kind, its border and its fill, read through plain
 * getters and, by the friend ShapeWidget, straight from the fields. A new shape is a rectangle
 * with a solid border one pixel wide and a transparent fill.
 */
#pragma once

#include "platform/forms/control.h"

namespace platform::forms {

// The numbers are written out, so moving an entry does not change its value.
enum class ShapeKind {
    Rectangle = 0,
    Square = 1,
    Oval = 2,
    Circle = 3,
    RoundedRectangle = 4,
    RoundedSquare = 5
};

// Shapes and lines are drawn only: they take no mouse input.
class Shape : public Control {
public:
    Shape(Container* container, const QString& name, int index = -1);
    ShapeKind shape() const { return kind_; }
    void setShape(ShapeKind k);
    Color borderColor() const { return borderColor_; }
    void setBorderColor(Color c);
    int borderWidth() const { return borderWidth_; } // pixels
    void setBorderWidth(int w);
    int borderStyle() const { return borderStyle_; } // 0 transparent, 1 solid, 2 dash, 3 dot
    void setBorderStyle(int s);
    int fillStyle() const { return fillStyle_; } // 0 solid, 1 transparent
    void setFillStyle(int s);
    Color fillColor() const { return fillColor_; }
    void setFillColor(Color c);

private:
    friend class ShapeWidget;
    ShapeKind kind_ = ShapeKind::Rectangle;
    Color borderColor_ = syscolor::WindowText;
    Color fillColor_ = 0;
    int borderWidth_ = 1, borderStyle_ = 1, fillStyle_ = 1;
};

} // namespace platform::forms
