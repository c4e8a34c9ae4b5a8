#pragma once
// What holds controls, the scales it measures them in, and control arrays.

#include <QRect>
#include <QString>
#include <QVector>
#include <memory>
#include <vector>

class QWidget;

namespace platform::forms {

class Control;
class Form;

enum class ScaleMode { Twips, Pixels };
inline constexpr int TwipsPerPixel = 15;
// A rectangle of pixels (a screen's place, say) in twips.
inline QRect pixelsToTwips(const QRect& r) {
    return {r.topLeft() * TwipsPerPixel, r.size() * TwipsPerPixel};
}

// Anything that holds controls: a form, frame, panel or picture box.
class Container {
public:
    virtual ~Container() = default;
    virtual QWidget* containerWidget() const = 0;
    virtual ScaleMode scaleMode() const = 0;
    virtual Form& form() const = 0;
    // The inside in pixels of the container widget, where the controls are placed from: all of
    // the widget, or what lies within a picture box's border.
    virtual QRect clientRect() const;
    // The inside, in this container's scale.
    int scaleWidth() const;
    int scaleHeight() const;
    int toPixels(double v) const;
    double fromPixels(int px) const;

    const QVector<Control*>& controls() const { return controls_; }
    Control* find(const QString& name) const; // "Option1(3)" or "Label1"

private:
    friend class Control;
    QVector<Control*> controls_;
};

// Control arrays: Option1(0) .. Option1(8) under one name.
template <class T> class ControlArray {
public:
    ControlArray(Container* container, const QString& name, int count) {
        for (int i = 0; i < count; ++i)
            items_.push_back(std::make_unique<T>(container, name, i));
    }
    T& operator[](int i) { return *items_.at(std::size_t(i)); }
    const T& operator[](int i) const { return *items_.at(std::size_t(i)); }
    int count() const { return int(items_.size()); }
    auto begin() { return items_.begin(); }
    auto end() { return items_.end(); }

private:
    std::vector<std::unique_ptr<T>> items_;
};

} // namespace platform::forms
