#pragma once
// The base of every control: its name and index, geometry in its container's scale, the common
// properties and the events that every kind can raise.

#include <QPoint>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVector>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

class QColor;
class QDropEvent;
class QMimeData;

namespace platform::forms {

class Form;
class Container;
class Desktop;
class Label;

// Classic colour value: red + 256 x green + 65536 x blue; with the high bit set, a system colour
// (0x80000000 | index).
using Color = std::uint32_t;

inline constexpr Color rgb(int red, int green, int blue) {
    return Color(red & 0xFF) | Color(green & 0xFF) << 8 | Color(blue & 0xFF) << 16;
}
inline constexpr bool isSystemColor(Color c) {
    return (c & 0x80000000u) != 0;
}

// The classic system colours.
namespace syscolor {
inline constexpr Color ScrollBars = 0x80000000u;
inline constexpr Color Desktop = 0x80000001u;
inline constexpr Color ActiveTitleBar = 0x80000002u;
inline constexpr Color InactiveTitleBar = 0x80000003u;
inline constexpr Color MenuBar = 0x80000004u;
inline constexpr Color WindowBackground = 0x80000005u;
inline constexpr Color WindowFrame = 0x80000006u;
inline constexpr Color MenuText = 0x80000007u;
inline constexpr Color WindowText = 0x80000008u;
inline constexpr Color TitleBarText = 0x80000009u;
inline constexpr Color ActiveBorder = 0x8000000Au;
inline constexpr Color InactiveBorder = 0x8000000Bu;
inline constexpr Color ApplicationWorkspace = 0x8000000Cu;
inline constexpr Color Highlight = 0x8000000Du;
inline constexpr Color HighlightText = 0x8000000Eu;
inline constexpr Color ButtonFace = 0x8000000Fu;
inline constexpr Color ButtonShadow = 0x80000010u;
inline constexpr Color GrayText = 0x80000011u;
inline constexpr Color ButtonText = 0x80000012u;
inline constexpr Color InactiveCaptionText = 0x80000013u;
inline constexpr Color ButtonHighlight = 0x80000014u;
inline constexpr Color ButtonDarkShadow = 0x80000015u;
inline constexpr Color ButtonLight = 0x80000016u;
inline constexpr Color InfoText = 0x80000017u;
inline constexpr Color InfoBackground = 0x80000018u;
} // namespace syscolor

// System colours through the application palette (the classic look sets it from the classic
// scheme); those without a palette role, such as the desktop, come from the classic scheme.
QColor toQColor(Color c);
Color fromQColor(const QColor& c);
// A system colour in the classic standard scheme, whatever palette the application has (button
// face RGB(192, 192, 192), highlight navy); an ordinary colour as it is.
QColor classicColor(Color c);

enum class ScaleMode { Twips, Pixels };
inline constexpr int TwipsPerPixel = 15;
// A rectangle of pixels (a screen's place, say) in twips.
inline QRect pixelsToTwips(const QRect& r) {
    return {r.topLeft() * TwipsPerPixel, r.size() * TwipsPerPixel};
}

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

class Control {
public:
    virtual ~Control();
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    // "Option1(3)" for an element of a control array, else "Option1".
    QString name() const;
    QString baseName() const { return name_; }
    int index() const { return index_; } // -1 outside a control array

    Container* container() const { return container_; }
    virtual Form& form() const;

    // Geometry in the container's scale (a form measures itself in twips on the screen).
    int left() const;
    int top() const;
    int width() const;
    int height() const;
    void setLeft(int v);
    void setTop(int v);
    void setWidth(int v);
    void setHeight(int v);
    void move(int left, int top);
    void setBounds(int left, int top, int width, int height);

    bool visible() const;
    virtual void setVisible(bool v);
    bool enabled() const;
    virtual void setEnabled(bool v);
    // Whether a user can reach it now: itself and every container up to the form visible and enabled.
    bool reachable() const;

    Color foreColor() const { return fore_; }
    void setForeColor(Color c);
    Color backColor() const { return back_; }
    virtual void setBackColor(Color c); // a picture box also clears its drawing

    QString fontName() const;
    void setFontName(const QString& name);
    double fontSize() const;
    void setFontSize(double points);
    bool fontBold() const;
    void setFontBold(bool on);
    bool fontItalic() const;
    void setFontItalic(bool on);

    QString tag() const { return tag_; }
    void setTag(const QString& t) { tag_ = t; }

    int mousePointer() const { return mousePointer_; }
    void setMousePointer(int p);

    int tabIndex() const { return tabIndex_; }
    void setTabIndex(int i);
    // Whether Tab stops at the control (a picture box does not, unless told to).
    bool tabStop() const;
    void setTabStop(bool on);
    void setFocus();
    bool hasFocus() const;

    void bringToFront(); // ZOrder 0
    void sendToBack();   // ZOrder 1

    // The caption for kinds that have one; the accessible name follows it.
    virtual QString caption() const { return {}; }

    // What a screen reader calls the control: its caption; without one, the captions of the labels
    // that its window puts beside or above it, in that order and kept in step with them; else a
    // short name of what it is for.
    void setLabelledBy(std::initializer_list<const Label*> labels);
    void setAccessibleName(const QString& name);
    // What tells the control apart from others of the same caption ("1 = Picture" for one of several
    // "Browse" buttons): it follows the name after a comma.
    void setAccessibleDetail(const QString& detail);
    QString accessibleName() const;
    // What a reader says after the name: nothing, or a sentence on what the control does. Tests and
    // outside tools that find controls by their control name get that instead, where the
    // environment exposes control names (exposesControlNames).
    void setAccessibleDescription(const QString& sentence);

    // Events that every kind can raise.
    std::function<void()> onClick;
    std::function<void()> onDblClick;
    std::function<void(int& ascii)> onKeyPress;             // set ascii = 0 to swallow the key
    std::function<void(int& keyCode, int shift)> onKeyDown; // set keyCode = 0 to swallow the key
    std::function<void(int button, int shift, double x, double y)> onMouseDown;
    std::function<void(int button, int shift, double x, double y)> onMouseMove;
    std::function<void(int button, int shift, double x, double y)> onMouseUp;

    // Files dropped from another program (a file manager, a browser). A control whose drop mode is
    // Manual takes a drag that carries local files (`text/uri-list` with `file:` URLs), as their host
    // paths in the drag's order; one that is not hands the drag to the first of its containers, up to
    // the form, that is. A drag without a local file is refused silently. OLEDragOver may set `effect`
    // to EffectNone to refuse the files: the pointer then shows that nothing will happen, and no drop
    // comes.
    int oleDropMode() const { return dropMode_; }
    void setOLEDropMode(int mode);
    std::function<void(const QStringList& files, int& effect)> onOLEDragOver;
    std::function<void(const QStringList& files)> onOLEDragDrop;

    // --- For the toolkit, the Qt widgets and the scripted user: what a user does to the control. ---
    QWidget* qtWidget() const { return widget_; }
    virtual void userClick();
    virtual void userDblClick();
    // x and y in the control's event scale.
    void userMouseDown(int button, int shiftState, double x, double y);
    void userMouseMove(int buttons, int shiftState, double x, double y);
    void userMouseUp(int button, int shiftState, double x, double y);
    // Runs KeyDown; false when the handler swallowed the key.
    bool userKeyDown(int& keyCode, int shiftState);
    // Runs KeyPress; false when the handler swallowed the character, else ascii holds the one to use.
    bool userKeyPress(int& ascii);
    // What the control itself does with a key that its window's handlers left to it (Enter presses a
    // focused button, an arrow moves through an option group): true when it used the key.
    virtual bool userKeyAction(int keyCode, int shiftState);
    // Whether Enter belongs to the control rather than to the form's default button: a control whose
    // window handles its KeyPress sees Enter as character 13 and keeps it.
    virtual bool takesEnter() const { return bool(onKeyPress); }
    // A drag over the control and its drop: whether the drag's files are (would be) taken.
    bool userOLEDragOver(const QMimeData& data);
    bool userOLEDragDrop(const QMimeData& data);
    // The Qt drag events of the control's widgets; false for those that the widget keeps (text dragged
    // onto a text box that takes no files).
    bool qtDropEvent(QDropEvent* e);
    // The local files a drag carries, as host paths; empty for any other drag.
    static QStringList droppedFiles(const QMimeData& data);

    // The scale of this control's mouse coordinates: its own for a form or picture box, else its
    // container's.
    virtual ScaleMode eventScale() const;
    int toPixels(double v) const;    // in the container's scale
    double fromPixels(int px) const; // to the container's scale

protected:
    // The widget is made by the subclass with the container's widget as parent; the control takes
    // ownership of it.
    Control(Container* container, const QString& name, int index, QWidget* widget);

    // Runs a handler through the program's event dispatch (errors shown, end of program honoured).
    template <class... H, class... A> void fire(const std::function<void(H...)>& handler, A&&... args) {
        if (handler) dispatch([&] { handler(std::forward<A>(args)...); });
    }
    void dispatch(const std::function<void()>& call);
    Desktop& desktop() const;

    virtual void applyColors();
    bool foreColorSet() const { return foreSet_; }
    // Where the inside of the container starts, in its widget's pixels.
    QPoint clientOrigin() const;
    // The kind's own classic colours, shown until the program sets others.
    void setDefaultColors(Color fore, Color back);
    // Where the caption marks an underlined letter with "&" ("&&" for "&" itself), the name is the
    // caption as shown.
    enum class Mnemonic { None, Marked };
    void updateAccessibleName(Mnemonic mnemonic = Mnemonic::None);
    // Also take the mouse and keys of an inner widget (a combo box's edit field, a list's viewport);
    // one that takes the focus carries the control's accessible name too.
    void watch(QWidget* inner);
    // Whether a press and release over the control makes a Click (for kinds without a native one).
    virtual bool clicksOnRelease() const { return false; }
    // Where the control's mouse coordinates start, in its widget's pixels (inside a border).
    virtual QPoint mouseOrigin() const { return {}; }

private:
    friend class Form;
    friend class ControlEvents;
    Container* container_;
    QString name_;
    int index_;
    QPointer<QWidget> widget_;
    Color fore_ = syscolor::WindowText;
    Color back_ = syscolor::ButtonFace;
    QString tag_;
    int mousePointer_ = pointer::Default;
    int tabIndex_ = -1;
    Mnemonic mnemonic_ = Mnemonic::None;
    QString fixedName_, detail_, sentence_;
    std::vector<QPointer<QWidget>> labels_;   // the labels that name this control
    std::vector<QPointer<QWidget>> labelled_; // the controls that this label names
    std::vector<QPointer<QWidget>> inner_;    // inner widgets that carry the name
    bool foreSet_ = false, backSet_ = false;
    bool pressed_ = false;
    int dropMode_ = 0;
    QStringList dragFiles_; // of the drag over the control, from its last move
    std::unique_ptr<class ControlEvents> events_;

    // The control that takes a drop here: this one or a container, by their drop modes.
    Control* dropTarget();
    bool filesOver(const QStringList& files);
    bool filesDropped(const QStringList& files);
};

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
