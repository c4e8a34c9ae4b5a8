#pragma once

#include "platform/forms/control.h"

namespace platform::forms {

// Drawn only, as a shape is.
class Line : public Control {
public:
    Line(Container* container, const QString& name, int index = -1);
    // End points in the container's scale.
    int x1() const { return x1_; }
    int y1() const { return y1_; }
    int x2() const { return x2_; }
    int y2() const { return y2_; }
    void setPoints(int x1, int y1, int x2, int y2);
    Color borderColor() const { return color_; }
    void setBorderColor(Color c);
    int borderWidth() const { return width_; }
    void setBorderWidth(int w);

private:
    friend class LineWidget;
    void place();
    int x1_ = 0, y1_ = 0, x2_ = 0, y2_ = 0;
    Color color_ = syscolor::WindowText;
    int width_ = 1;
};

} // namespace platform::forms
