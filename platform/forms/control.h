#pragma once
// The base of every control: its name and index, geometry in its container's scale, the common
// properties and the events that every kind can raise.

#include "platform/forms/color.h"
#include "platform/forms/container.h"
#include "platform/forms/input_codes.h"

#include <QFont>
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
#include <optional>
#include <utility>
#include <vector>

class QDropEvent;
class QMimeData;

namespace platform::forms {

class Form;
class Container;
class Desktop;
class Label;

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
    // Gives the widget the font changes kept since before it was first shown (for a kind that
    // measures its text before then).
    void applyFont() const;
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
    // Font changes made while the widget is not shown, given to it together when it shows: a text box
    // lays its text out, and loads the font, at every change.
    struct FontChanges {
        std::optional<double> points;
        std::optional<bool> bold, italic;
        void applyTo(QFont& f) const;
        bool empty() const { return !points && !bold && !italic; }
    };
    mutable FontChanges fontChanges_;
    QFont font() const; // the widget's font with those changes
    void changeFont(const FontChanges& change);
    bool pressed_ = false;
    int dropMode_ = 0;
    QStringList dragFiles_; // of the drag over the control, from its last move
    std::unique_ptr<class ControlEvents> events_;

    // The control that takes a drop here: this one or a container, by their drop modes.
    Control* dropTarget();
    bool filesOver(const QStringList& files);
    bool filesDropped(const QStringList& files);
};

} // namespace platform::forms
