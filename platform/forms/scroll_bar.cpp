/*
 * Wraps a QScrollBar and turns its signals into two events: Scroll for movement while the thumb is
 * held, Change once the value has settled. Signals and setters both end in settle(), which
 * compares the value with settled_, the last one reported, so the same value is not reported twice
 * in a row. The setters silence the widget and call settle() themselves.
 */
#include "platform/forms/scroll_bar.h"

#include <QKeyEvent>
#include <QScrollBar>
#include <QSignalBlocker>
#include <algorithm>

namespace platform::forms {

namespace {
// The classic keys: right, down and page down move towards Max, whatever the orientation.
class ScrollBarWidget : public QScrollBar {
public:
    ScrollBarWidget(Qt::Orientation o, QWidget* parent) : QScrollBar(o, parent) {}

protected:
    void keyPressEvent(QKeyEvent* e) override {
        switch (e->key()) {
        case Qt::Key_Left:
        case Qt::Key_Up:
            triggerAction(SliderSingleStepSub);
            break;
        case Qt::Key_Right:
        case Qt::Key_Down:
            triggerAction(SliderSingleStepAdd);
            break;
        case Qt::Key_PageUp:
            triggerAction(SliderPageStepSub);
            break;
        case Qt::Key_PageDown:
            triggerAction(SliderPageStepAdd);
            break;
        case Qt::Key_Home:
            triggerAction(SliderToMinimum);
            break;
        case Qt::Key_End:
            triggerAction(SliderToMaximum);
            break;
        default:
            QScrollBar::keyPressEvent(e);
            return;
        }
        // Accepted here, so a handled key does not travel on to the parent widget.
        e->accept();
    }
};
} // namespace

ScrollBar::ScrollBar(Container* c, const QString& name, Orientation o, int index)
    : ControlOf(c, name, index,
                new ScrollBarWidget(o == Orientation::Horizontal ? Qt::Horizontal : Qt::Vertical,
                                    c->containerWidget())) {
    QScrollBar* w = widget();
    w->setRange(0, 32767);
    w->setSingleStep(1);
    w->setPageStep(1);
    // With tracking, valueChanged also comes during a drag; without it Scroll would not be raised
    // until the release.
    w->setTracking(true);
    w->setFocusPolicy(Qt::StrongFocus);
    setDefaultColors(syscolor::WindowText, syscolor::ScrollBars);
    QObject::connect(w, &QScrollBar::valueChanged, [this](int v) { valueMoved(v); });
    // valueMoved does not settle while the thumb is down, so the release has to.
    QObject::connect(w, &QScrollBar::sliderReleased, [this] { settle(); });
}

int ScrollBar::min() const {
    return widget()->minimum();
}
int ScrollBar::max() const {
    return widget()->maximum();
}
int ScrollBar::smallChange() const {
    return widget()->singleStep();
}
int ScrollBar::largeChange() const {
    return widget()->pageStep();
}
int ScrollBar::value() const {
    return widget()->value();
}

void ScrollBar::setMin(int v) {
    {
        // A new bound can clamp the value: at 50, setMax(30) moves it to 30. The block ends before
        // settle(), so the Change handler runs with the widget's signals on again.
        QSignalBlocker block(qtWidget());
        widget()->setMinimum(v);
    }
    settle();
}

void ScrollBar::setMax(int v) {
    {
        QSignalBlocker block(qtWidget());
        widget()->setMaximum(v);
    }
    settle();
}

void ScrollBar::setSmallChange(int v) {
    // Zero and negative steps become 1.
    widget()->setSingleStep(std::max(1, v));
}
void ScrollBar::setLargeChange(int v) {
    widget()->setPageStep(std::max(1, v));
}

void ScrollBar::setValue(int v) {
    {
        QSignalBlocker block(qtWidget());
        widget()->setValue(v);
    }
    settle();
}

void ScrollBar::valueMoved(int) {
    if (widget()->isSliderDown())
        fire(onScroll);
    else
        settle();
}

void ScrollBar::settle() {
    const int v = value();
    if (v == settled_) return;
    // Stored before the event, so a handler that sets the value again is compared with the new
    // one.
    settled_ = v;
    fire(onChange);
}

// From 0, the values 10, 20, 20 raise Scroll twice and Change once, at 20.
void ScrollBar::userDragThumb(const std::vector<int>& values) {
    QScrollBar* w = widget();
    w->setSliderDown(true);
    for (int v : values)
        w->setSliderPosition(v);
    w->setSliderDown(false);
}

} // namespace platform::forms
