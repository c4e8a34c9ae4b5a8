#pragma once
// The desktop a program runs on: modality, message boxes, pending events, the end of the program, the
// screen, the mouse pointer, the clipboard, starting programs, restarting and help. The real one uses
// Qt (qt_desktop.h); tests use a scripted one.

#include "platform/system/desktop_snapshot.h"

#include <QImage>
#include <QRect>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace platform::forms {

class Form;
class Menu;

// Classic message box style numbers and answers.
namespace mb {
inline constexpr int OkOnly = 0, OkCancel = 1, AbortRetryIgnore = 2, YesNoCancel = 3, YesNo = 4,
                     RetryCancel = 5;
inline constexpr int Critical = 16, Question = 32, Exclamation = 48, Information = 64;
inline constexpr int DefaultButton2 = 256, DefaultButton3 = 512;
inline constexpr int Ok = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7;
// The title of a box that shows none at all; a box given no title (a null one) shows the program's
// name.
inline const QString EmptyTitle = QString::fromLatin1("", 0);
} // namespace mb

// What a message box of a style looks like: its buttons (answers, in order), icon and default answer.
struct MsgBoxLayout {
    std::vector<int> buttons; // answers in the order shown
    int icon = 0;             // 0, Critical, Question, Exclamation or Information
    int defaultAnswer = mb::Ok;
    int escapeAnswer = mb::Ok; // the answer the close box or Escape gives
};
MsgBoxLayout msgBoxLayout(int style);

enum class HelpCommand { Contents, Search };

// Popup menu flags: items that also answer to the right button.
namespace popup {
inline constexpr int RightButton = 2;
}

class Desktop {
public:
    virtual ~Desktop();

    // The title of a message box that has none of its own.
    QString programName() const { return programName_; }
    void setProgramName(const QString& name) { programName_ = name; }

    // Shows the form (creating nothing: the caller holds it) and returns when it has closed. Rethrows
    // the end of the program when it ended while the form was open.
    void showModal(Form& form);
    void show(Form& form);

    // Text lines joined by CR LF; classic style and answer numbers. Without a title (a null one)
    // the box shows the program's name; mb::EmptyTitle shows an empty title bar.
    int msgBox(const QString& text, int style = 0, const QString& title = {});

    // Shows a popup menu at the mouse; runs the chosen item's Click.
    void popupMenu(Menu& menu, int flags = 0, Menu* defaultItem = nullptr);

    virtual void doEvents() = 0;

    // Ends the program at once: unwinds every running handler up to the event dispatch, which then
    // closes every window. Never returns. The program also ends when a handler has closed forms and,
    // once no handler runs any more, no form is left shown.
    [[noreturn]] void endProgram();
    bool ended() const { return ended_; }

    // Runs one event handler: an error that escapes is shown as a message box (number and text) and
    // the program goes on; the end of the program closes every window.
    void dispatch(const std::function<void()>& handler);

    // The primary screen's size in twips.
    virtual int screenWidthTwips() const = 0;
    virtual int screenHeightTwips() const = 0;
    // Every screen's place in twips of the virtual desktop (the desktop all screens lie on), the
    // primary screen first.
    virtual std::vector<QRect> screensTwips() const;
    // Runs when a screen comes or goes, or changes its place or size.
    std::function<void()> onScreensChanged;
    // The virtual desktop: the smallest rectangle that holds every screen, in twips.
    QRect virtualDesktopTwips() const;
    // A picture of the virtual desktop at its size in pixels; see platform::system::Snapshot.
    virtual platform::system::Snapshot snapshot() = 0;

    // The name the window manager gives itself (empty when unknown): some keep no window below.
    virtual QString windowManager() const { return {}; }

    // The mouse pointer of the whole screen (classic numbers: 0 default, 11 hourglass).
    virtual void setScreenPointer(int pointer) = 0;
    virtual int screenPointer() const = 0;
    virtual void beep() = 0;

    virtual void clipboardClear() = 0;
    virtual void clipboardSetImage(const QImage& image) = 0;
    virtual bool clipboardHasImage() const = 0;
    virtual QImage clipboardImage() const = 0;

    // A program's host file, started directly with these arguments (no shell) and never waited for.
    virtual void startProgram(const QString& hostPath, const QStringList& arguments = {}) = 0;
    // A host folder or document, opened with the desktop's own program for it; never waited for.
    virtual void openDocument(const QString& hostPath) = 0;
    virtual void restartComputer() = 0;
    virtual void showHelp(const QString& hostPath, HelpCommand command) = 0;
    // The help file at one topic (an anchor name of the file); a desktop that knows no topics opens
    // the contents.
    virtual void showHelpTopic(const QString& hostPath, const QString& topic);

    // Every form now loaded and not closed, in the order they were made.
    const std::vector<Form*>& forms() const { return forms_; }
    Form* activeForm() const { return active_; }

    // --- For the toolkit. ---
    void formCreated(Form& form);
    void formDestroyed(Form& form);
    void formHasClosed(Form& form);
    void formHidden(Form& form);
    void formActivated(Form& form);
    // A closed form whose object may still be running a handler: deleted once no handler runs.
    void retire(std::unique_ptr<Form> form);
    // The window system activated a form (the real desktop raises Activate; the scripted one keeps
    // its own order).
    virtual void windowSystemActivated(Form& form) = 0;

protected:
    explicit Desktop(QString programName);

    // Shows the box; the answer is one of layout.buttons (or layout.escapeAnswer).
    virtual int runMsgBox(const QString& text, int style, const QString& title,
                          const MsgBoxLayout& layout) = 0;
    // Shows the form modally and returns when it has closed or the program ended.
    virtual void runModal(Form& form) = 0;
    virtual void runShow(Form& form) = 0;
    // Returns the item chosen, or null.
    virtual Menu* runPopup(Menu& menu, int flags, Menu* defaultItem) = 0;
    // Called once when the program ends, after every window has closed.
    virtual void programEnded() {}
    // A nested event loop (a modal form's) starts a new dispatch level: the end of the program is
    // caught at the top of the level, and the loop's caller rethrows it.
    int beginEventLoop();
    void endEventLoop(int savedLevel);
    // A form has closed or was hidden (a modal loop waiting for it ends).
    virtual void formGone(Form&) {}

private:
    void closeEverything();
    void sweepRetired();
    void endIfNoFormShown();

    QString programName_;
    std::vector<Form*> forms_;
    std::vector<std::unique_ptr<Form>> retired_;
    Form* active_ = nullptr;
    int running_ = 0; // handlers now on the stack, in every event loop
    int level_ = 0;   // handlers on the stack in the current event loop
    bool ended_ = false;
    bool closedAll_ = false;
    bool closedInHandler_ = false; // a form closed while a handler ran
};

} // namespace platform::forms
