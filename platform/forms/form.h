#pragma once
// A form: a top-level window that holds controls. It is loaded when first shown or touched (Load runs
// then) and closed for good: the next touch, through a FormSlot, makes a fresh one.

#include "platform/forms/control.h"

#include <QList>
#include <QMargins>
#include <QRect>
#include <QRegion>
#include <functional>
#include <memory>

class QMenu;
class QMenuBar;

namespace platform::forms {

using namespace Qt::StringLiterals;

class CommandButton;
class Desktop;
class Menu;

enum class BorderStyle {
    None = 0,
    FixedSingle = 1,
    Sizable = 2,
    FixedDialog = 3,
    FixedToolWindow = 4,
    SizableToolWindow = 5
};
enum class WindowState { Normal = 0, Minimized = 1, Maximized = 2 };

// The classic window frame of a border style at 96 dpi, in pixels: the border on each side and the
// caption bar above the inside (its one-pixel line beneath included).
struct ClassicFrame {
    int border = 0;
    int caption = 0;
};
ClassicFrame classicFrame(BorderStyle style);

// Why a form is asked whether it may close.
namespace unload {
inline constexpr int CloseBox = 0, Code = 1;
}

class Form : public Control, public Container {
public:
    explicit Form(Desktop& desktop, const QString& name = u"Form1"_s);
    ~Form() override;

    Desktop& desktop() const { return desktop_; }
    Form& form() const override { return const_cast<Form&>(*this); }
    QWidget* containerWidget() const override;
    ScaleMode scaleMode() const override { return scale_; }
    using Container::fromPixels;
    using Container::toPixels;
    void setScaleMode(ScaleMode m) { scale_ = m; }
    ScaleMode eventScale() const override { return scale_; }

    QString caption() const override;
    void setCaption(const QString& text);

    BorderStyle borderStyle() const { return border_; }
    void setBorderStyle(BorderStyle s);
    bool controlBox() const { return controlBox_; }
    void setControlBox(bool on);
    // The caption buttons the window's frame has: a close box needs a control box and a frame (a
    // borderless window has none, whatever ControlBox says); minimise and maximise boxes also need
    // their property, a window that is no tool window, and for maximise a sizable border.
    bool hasCloseBox() const;
    bool hasMinimizeBox() const;
    bool hasMaximizeBox() const;
    bool minButton() const { return minButton_; }
    void setMinButton(bool on);
    bool maxButton() const { return maxButton_; }
    void setMaxButton(bool on);
    bool showInTaskbar() const { return taskbar_; }
    void setShowInTaskbar(bool on);
    WindowState windowState() const { return state_; }
    void setWindowState(WindowState s);
    // Borderless and covering the whole screen.
    void setFullScreen(bool on);
    // A window of the desktop itself: no frame, kept below the other windows and out of the task
    // bar and the pager where the window manager takes such hints (elsewhere a frameless window).
    bool desktopWidget() const { return desktopWidget_; }
    // The parts of the window that show and take clicks, in its pixels; empty: all of it. The rest
    // shows what lies below, and its clicks go there.
    QRegion shape() const { return shape_; }
    void setShape(const QRegion& pixels);
    void setDesktopWidget(bool on);

    // Width, Height, Left and Top are the outer ones, frame and caption bar included. The client
    // area is what the frame, the caption bar and the menu bar leave.
    // Sets the outer size so that the client area (below the menu bar) has this size, in the form's
    // own scale.
    void setClientSize(int width, int height);
    // The frame around the window's inside (menu bar and client area), in pixels: the window
    // system's own once the shown window has one, else the classic frame of the border style.
    QMargins frameMargins() const;
    // The outer rectangle in screen pixels.
    QRect outerGeometry() const;
    void setOuterGeometry(const QRect& outer);

    void show();
    void showModal();
    void hide();
    // Asks QueryUnload (unload::Code); false when the form refused. Closing ends the form for good.
    bool close();
    bool loaded() const { return loaded_; }
    bool closed() const { return closed_; }
    bool shownModally() const { return modal_; }

    void popupMenu(Menu& menu, int flags = 0, Menu* defaultItem = nullptr);
    // Has a screen reader say a change that the window shows ("Picture Saved").
    void announce(const QString& text);

    // On: the form's own KeyDown and KeyPress run before those of the control that has the focus,
    // and may change or swallow the key (KeyPreview).
    bool keyPreview() const { return keyPreview_; }
    void setKeyPreview(bool on) { keyPreview_ = on; }

    // The control that has the focus inside this form, or null.
    Control* activeControl() const;
    // The buttons that Enter and Escape press (CommandButton::setDefault, setCancel), or null.
    CommandButton* defaultButton() const;
    CommandButton* cancelButton() const;

    std::function<void()> onLoad;
    std::function<void()> onActivate;
    std::function<void(int& cancel, int unloadMode)> onQueryUnload;

    // --- For the toolkit. ---
    void load(); // runs Load once
    // A close from the window system (the close box, Alt+F4): refused without a control box, else
    // QueryUnload with unload::CloseBox and Unload, as one event.
    void userClose();
    void closeSilently(); // the end of the program: no questions
    void raiseActivate(); // Activate, when the form was not already the active one
    void markModal(bool on) { modal_ = on; }
    QMenuBar* menuBar(); // made on first use, with the top-level menus made so far
    // A top-level menu of the form: in its menu bar, which is made only once a top-level menu is visible
    // there, so that a form whose menus only pop up has none.
    void addTopMenu(Menu* menu);
    void removeTopMenu(Menu* menu);
    void showMenuBarIfNeeded();
    // The top-level menus that no menu bar holds: a screen reader finds them in the form's window.
    QList<QMenu*> popupMenus() const;
    // Chains every control for Tab and Shift+Tab: the order of declaration, with each control that
    // has a TabIndex moved to that place.
    void applyTabOrder();
    void setDefaultButton(CommandButton* button);
    void setCancelButton(CommandButton* button);
    // Press the default or Cancel button when a user can reach it; false when there is none.
    bool pressDefault();
    bool pressCancel();
    // The window was shown, moved or sized, or its frame became known.
    void windowGeometryChanged();
    void placeInside(); // menu bar and client area across the window's inside

private:
    Form(Desktop& desktop, const QString& name, class FormWindow* window);
    void applyWindowFlags();
    void addToBar(Menu& menu);
    void applyGeometry();
    QMargins classicMargins() const;
    bool closeWith(int mode);

    Desktop& desktop_;
    class FormWindow* window_;
    QWidget* client_;
    QString caption_;
    QMenuBar* menuBar_ = nullptr;
    std::vector<Menu*> topMenus_;        // in the order they were made
    QPointer<QWidget> default_, cancel_; // the buttons' widgets, so a deleted button is no longer named
    ScaleMode scale_ = ScaleMode::Twips;
    BorderStyle border_ = BorderStyle::Sizable;
    WindowState state_ = WindowState::Normal;
    bool controlBox_ = true, minButton_ = true, maxButton_ = true, taskbar_ = true, fullScreen_ = false,
         desktopWidget_ = false;
    bool loaded_ = false, closed_ = false, modal_ = false, keyPreview_ = false;
    QRegion shape_;
    QRect designed_;          // the outer rectangle the program set, or the user dragged to
    QMargins applied_;        // the frame that the window's inside was last sized for
    bool positioned_ = false; // placed by the program, else where the window system puts it
    bool applying_ = false;
};

// Hands out one form of a kind: get() makes it (running Load) when there is none or the last one was
// closed, so every touch after a close starts with fresh variables.
template <class T> class FormSlot {
public:
    explicit FormSlot(std::function<std::unique_ptr<T>()> make) : make_(std::move(make)) {}

    T& get() {
        if (form_ && form_->closed()) form_->desktop().retire(std::move(form_));
        if (!form_) {
            form_ = make_();
            form_->load();
        }
        return *form_;
    }
    T& operator()() { return get(); }
    // Whether a form is loaded now, without loading one.
    bool loaded() const { return form_ && !form_->closed(); }
    T* peek() const { return loaded() ? form_.get() : nullptr; }

private:
    std::function<std::unique_ptr<T>()> make_;
    std::unique_ptr<T> form_;
};

} // namespace platform::forms
