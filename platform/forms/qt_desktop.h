#pragma once
// The real desktop: Qt message boxes, event loops, the screen, the clipboard, and the system's
// launcher for starting programs and restarting.

#include "platform/forms/desktop.h"

#include <functional>
#include <memory>

class QEventLoop;
class QObject;
class QPalette;

namespace platform::system {
class Launcher;
}

namespace platform::forms {

// The window flags of a message box of that layout.
Qt::WindowFlags messageBoxFlags(const MsgBoxLayout& layout);

class QtDesktop : public Desktop {
public:
    QtDesktop(const QString& programName, platform::system::Launcher& launcher);

    // What ending the program does once every window has closed: by default it leaves the application's
    // event loop (a main() that ends the program before that loop runs must not start it).
    void setEndAction(std::function<void()> action) { endAction_ = std::move(action); }

    // The classic look: the "Windows" style with greyed, embossed captions on disabled controls, the
    // classic palette and an 8-point sans-serif font. Needs a QApplication.
    static void applyClassicLook();
    // The classic standard scheme as a palette: button-face windows, white fields, black text, navy
    // highlight, grey text when disabled.
    static QPalette classicPalette();

    void doEvents() override;
    int screenWidthTwips() const override;
    int screenHeightTwips() const override;
    std::vector<QRect> screensTwips() const override;
    platform::system::Snapshot snapshot() override;
    QString windowManager() const override;
    void setScreenPointer(int pointer) override;
    int screenPointer() const override { return pointer_; }
    void beep() override;
    void clipboardClear() override;
    void clipboardSetImage(const QImage& image) override;
    bool clipboardHasImage() const override;
    QImage clipboardImage() const override;
    void startProgram(const QString& hostPath, const QStringList& arguments = {}) override;
    void openDocument(const QString& hostPath) override;
    void restartComputer() override;
    void showHelp(const QString& hostPath, HelpCommand command) override;
    void showHelpTopic(const QString& hostPath, const QString& topic) override;
    void windowSystemActivated(Form& form) override;

protected:
    int runMsgBox(const QString& text, int style, const QString& title, const MsgBoxLayout& layout) override;
    void runModal(Form& form) override;
    void runShow(Form& form) override;
    Menu* runPopup(Menu& menu, int flags, Menu* defaultItem) override;
    void formGone(Form& form) override;
    void programEnded() override;

private:
    platform::system::Launcher& launcher_;
    std::function<void()> endAction_;
    std::unique_ptr<QObject> screenWatch_; // the window system's screen signals reach the desktop through it
    int pointer_ = 0;
    std::vector<std::pair<Form*, QEventLoop*>> loops_;
};

} // namespace platform::forms
