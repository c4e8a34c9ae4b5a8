#pragma once
// The control kinds. Each wraps one Qt widget and keeps the classic contract: a value set by the
// program raises Change or Click exactly as a user's change does, and only when it really changes.
// The 3-D kinds (SSCommand, SSCheck, SSOption, SSFrame, SSPanel) are these same controls.

#include "platform/forms/control.h"

#include <QStringList>

class QLabel;

namespace platform::forms {

// Text alignment: 0 left, 1 right, 2 centre.
enum class Alignment { Left = 0, Right = 1, Center = 2 };

class Label : public Control {
public:
    Label(Container* container, const QString& name, int index = -1);
    QString caption() const override;
    void setCaption(const QString& text);
    Alignment alignment() const { return align_; }
    void setAlignment(Alignment a);
    bool wordWrap() const;
    void setWordWrap(bool on);
    bool autoSize() const { return autoSize_; }
    void setAutoSize(bool on);
    int borderStyle() const { return border_; } // 0 none, 1 fixed single
    void setBorderStyle(int style);
    bool transparent() const { return transparent_; } // BackStyle 0
    void setTransparent(bool on);

protected:
    bool clicksOnRelease() const override { return true; }
    void applyColors() override;

private:
    void fit();
    Alignment align_ = Alignment::Left;
    bool autoSize_ = false, transparent_ = false;
    int border_ = 0;
};

class TextBox : public Control {
public:
    TextBox(Container* container, const QString& name, int index = -1);
    QString text() const;
    void setText(const QString& text); // Change when it differs
    // The most a user may type or paste; a longer text from the program stays whole, and the user
    // may shorten it but not lengthen it. 0: no limit.
    int maxLength() const { return maxLength_; }
    void setMaxLength(int n);
    Alignment alignment() const { return align_; }
    void setAlignment(Alignment a);
    int borderStyle() const { return border_; }
    void setBorderStyle(int style);
    bool locked() const;
    void setLocked(bool on);
    int selStart() const;
    void setSelStart(int pos);
    int selLength() const;
    void setSelLength(int n);
    QString selText() const;
    void setSelText(const QString& text);

    std::function<void()> onChange;

protected:
    void applyColors() override;

private:
    void fitLimit(qsizetype length);
    Alignment align_ = Alignment::Left;
    int border_ = 1;
    int maxLength_ = 0;
};

class CommandButton : public Control {
public:
    CommandButton(Container* container, const QString& name, int index = -1);
    QString caption() const override;
    void setCaption(const QString& text);
    // The form's default button takes Enter wherever the focus is on a control that leaves Enter to
    // the form; its Cancel button takes Escape. A form has one of each: making a button the default
    // (or Cancel) one takes that from the button that was.
    bool isDefault() const;
    void setDefault(bool on);
    bool isCancel() const;
    void setCancel(bool on);
    // Enter and Space on the focused button press it.
    bool userKeyAction(int keyCode, int shiftState) override;

protected:
    void applyColors() override;
};

class CheckBox : public Control {
public:
    CheckBox(Container* container, const QString& name, int index = -1);
    QString caption() const override;
    void setCaption(const QString& text);
    int value() const { return value_; } // 0 unchecked, 1 checked, 2 grayed
    void setValue(int v);                // Click when it changes
    void userClick() override;           // ticks or clears it

protected:
    void applyColors() override;

private:
    int value_ = 0;
};

// Option buttons are exclusive among the option buttons of their container.
class OptionButton : public Control {
public:
    OptionButton(Container* container, const QString& name, int index = -1);
    QString caption() const override;
    void setCaption(const QString& text);
    bool value() const { return value_; }
    void setValue(bool on); // selecting clears the others and raises Click
    void userClick() override;
    // The arrows move to the next or previous option button of the group and select it.
    bool userKeyAction(int keyCode, int shiftState) override;

protected:
    void applyColors() override;

private:
    bool value_ = false;
};

// A control that holds controls, placed in its form's scale: the frame and the panel.
class ControlContainer : public Control, public Container {
public:
    Form& form() const override { return Control::form(); }
    QWidget* containerWidget() const override { return qtWidget(); }
    ScaleMode scaleMode() const override;
    using Container::fromPixels;
    using Container::toPixels;

protected:
    ControlContainer(Container* container, const QString& name, int index, QWidget* widget);
    bool clicksOnRelease() const override { return true; }
};

// A frame with a caption, holding controls.
class Frame : public ControlContainer {
public:
    Frame(Container* container, const QString& name, int index = -1);
    QString caption() const override;
    void setCaption(const QString& text);
};

// A raised 3-D panel with a centred caption, holding controls.
class Panel : public ControlContainer {
public:
    Panel(Container* container, const QString& name, int index = -1);
    QString caption() const override;
    void setCaption(const QString& text);
    Alignment alignment() const { return align_; }
    void setAlignment(Alignment a);

private:
    QLabel* label_;
    Alignment align_ = Alignment::Center;
};

// Items, ListIndex (-1: none) and Click on a selection, shared by combo and list boxes.
class ListControl : public Control {
public:
    virtual void addItem(const QString& item, int index = -1) = 0;
    virtual void removeItem(int index) = 0;
    virtual void clear() = 0;
    virtual QString list(int index) const = 0; // empty outside the list
    virtual int listCount() const = 0;
    virtual int listIndex() const = 0;
    virtual void setListIndex(int index) = 0; // Click when it changes; -1 clears the choice
    QStringList items() const;

protected:
    using Control::Control;
};

enum class ComboStyle { DropDownCombo = 0, DropDownList = 2 };

class ComboBox : public ListControl {
public:
    ComboBox(Container* container, const QString& name, int index = -1,
             ComboStyle style = ComboStyle::DropDownCombo);
    ComboStyle style() const { return style_; }
    void setStyle(ComboStyle s);

    void addItem(const QString& item, int index = -1) override;
    void removeItem(int index) override;
    void clear() override;
    QString list(int index) const override;
    int listCount() const override;
    int listIndex() const override;
    void setListIndex(int index) override;

    QString text() const;
    // A drop-down combo takes any text (Change when it differs); a drop-down list selects the item
    // of that text.
    void setText(const QString& text);

    std::function<void()> onChange; // the edit field's text changed

    // The user chose an entry from the list.
    void userChoose(int index);

private:
    ComboStyle style_;
    int lastIndex_ = -1;
    QString lastText_;
};

class ListBox : public ListControl {
public:
    ListBox(Container* container, const QString& name, int index = -1);
    void addItem(const QString& item, int index = -1) override;
    void removeItem(int index) override;
    void clear() override;
    QString list(int index) const override;
    int listCount() const override;
    int listIndex() const override;
    void setListIndex(int index) override;
    QString text() const; // the selected item

    void userChoose(int index);

private:
    int lastIndex_ = -1;
};

enum class Orientation { Horizontal, Vertical };

// Scroll bars raise Scroll while the thumb is dragged and Change when the value settles.
class ScrollBar : public Control {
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
    bool backOpaque() const { return backOpaque_; } // BackStyle 1
    void setBackOpaque(bool on);

private:
    friend class ShapeWidget;
    ShapeKind kind_ = ShapeKind::Rectangle;
    Color borderColor_ = syscolor::WindowText;
    Color fillColor_ = 0;
    int borderWidth_ = 1, borderStyle_ = 1, fillStyle_ = 1;
    bool backOpaque_ = false;
};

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
