#pragma once

#include "platform/forms/control_bases.h"

#include <vector>

class QScrollBar;

namespace platform::forms {

enum class Orientation { Horizontal, Vertical };

// Scroll bars raise Scroll while the thumb is dragged and Change when the value settles.
class ScrollBar : public ControlOf<QScrollBar> {
public:
    ScrollBar(Container* container, const QString& name, Orientation orientation, int index = -1);
    int min() const;
    void setMin(int v);
    int max() const;
    void setMax(int v);
    int smallChange() const;
    void setSmallChange(int v);
    int largeChange() const;
    void setLargeChange(int v);
    int value() const;
    void setValue(int v); // Change when it differs; clamped to min..max

    std::function<void()> onChange;
    std::function<void()> onScroll;

    // The user drags the thumb through these values and lets go.
    void userDragThumb(const std::vector<int>& values);

private:
    void valueMoved(int v);
    void settle();
    int settled_ = 0;
};

class HScrollBar : public ScrollBar {
public:
    HScrollBar(Container* container, const QString& name, int index = -1)
        : ScrollBar(container, name, Orientation::Horizontal, index) {}
};

class VScrollBar : public ScrollBar {
public:
    VScrollBar(Container* container, const QString& name, int index = -1)
        : ScrollBar(container, name, Orientation::Vertical, index) {}
};

} // namespace platform::forms
