#pragma once
// The test desktop: message boxes answered from a queue and recorded, scripts that run when a form is
// shown modally, and records of everything a program asks of the desktop. A box or a modal form
// that no script expects fails the test.

#include "platform/forms/control.h"
#include "platform/forms/desktop.h"

#include <QImage>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <map>
#include <vector>

namespace harness {

using namespace Qt::StringLiterals;

namespace forms = platform::forms;

struct MsgBoxRecord {
    QString text;
    int style;
    QString title;
    int answer;
};

struct PopupRecord {
    QString menu;
    int flags;
    QString defaultItem; // empty when none
};

// The QApplication of a test program, made on first use (offscreen when no platform is set).
void ensureQtApplication();

class ScriptedDesktop : public forms::Desktop {
public:
    explicit ScriptedDesktop(const QString& programName = u"Program"_s);

    // The next message box gets this answer (one of its buttons).
    void answer(int answer);
    // The next message box gets this answer and must say this text.
    void answer(int answer, const QString& expectedText);
    std::size_t pendingAnswers() const { return answers_.size(); }
    const std::vector<MsgBoxRecord>& boxes() const { return boxes_; }
    QStringList boxTexts() const;

    // The next time the form of this name is shown modally, the script acts in it; it must close it.
    void onModal(const QString& formName, std::function<void(forms::Form&)> script);
    std::size_t pendingScripts() const;
    QStringList modalForms() const { return modalForms_; } // names, in the order shown

    // The next popup menu chooses the item of this name (empty: the user dismisses it).
    void choosePopup(const QString& itemName);
    const std::vector<PopupRecord>& popups() const { return popups_; }

    void doEvents() override;
    int doEventsCalls() const { return doEvents_; }

    // One screen of this size at the origin.
    void setScreenSizePixels(int width, int height);
    // Several screens, in pixels of the virtual desktop, the primary one first; as a window system
    // does, tells of the change.
    void setScreensPixels(const std::vector<QRect>& screens) {
        screens_ = screens;
        if (onScreensChanged) onScreensChanged();
    }
    int screenWidthTwips() const override { return screens_.front().width() * forms::TwipsPerPixel; }
    int screenHeightTwips() const override { return screens_.front().height() * forms::TwipsPerPixel; }
    std::vector<QRect> screensTwips() const override;
    // The picture the next snapshots give (by default one of the virtual desktop's size).
    void setSnapshot(const QImage& image) { snapshot_ = image; }
    // The snapshots fail for this reason, as the real one does: a plain background and the reason.
    void failSnapshot(const QString& why) { snapshotFailure_ = why; }
    platform::system::Snapshot snapshot() override;

    void setWindowManager(const QString& name) { windowManager_ = name; }
    QString windowManager() const override { return windowManager_; }

    void setScreenPointer(int pointer) override;
    int screenPointer() const override { return pointer_; }
    const std::vector<int>& pointerHistory() const { return pointers_; }
    void beep() override { ++beeps_; }
    int beeps() const { return beeps_; }

    void clipboardClear() override { clipboard_ = QImage(); }
    void clipboardSetImage(const QImage& image) override { clipboard_ = image; }
    bool clipboardHasImage() const override { return !clipboard_.isNull(); }
    QImage clipboardImage() const override { return clipboard_; }

    // Records the start; a refused path fails as a missing program does (error 53) and is not recorded.
    void startProgram(const QString& hostPath, const QStringList& arguments = {}) override;
    QStringList startedPrograms() const { return started_; }
    QList<QStringList> startedArguments() const { return startedArguments_; } // of each, in order
    void refuseStart(const QString& hostPath) { refusedStarts_ << hostPath; }
    // Records the opening; a refused path fails as the desktop's opener does when it has no program
    // for the file (error 68), and is not recorded.
    void openDocument(const QString& hostPath) override;
    void refuseOpen(const QString& hostPath) { refusedOpens_ << hostPath; }
    QStringList openedDocuments() const { return opened_; }
    // Counts the restarts asked for; once refused, asking fails as the login manager's refusal does (68).
    void restartComputer() override;
    int restarts() const { return restarts_; }
    void refuseRestart() { restartRefused_ = true; }
    void showHelp(const QString& hostPath, forms::HelpCommand command) override;
    const std::vector<std::pair<QString, forms::HelpCommand>>& helpRequests() const { return help_; }
    void showHelpTopic(const QString& hostPath, const QString& topic) override;
    // The help files opened at a topic: host path and topic.
    const std::vector<std::pair<QString, QString>>& helpTopics() const { return helpTopics_; }

    void windowSystemActivated(forms::Form&) override {} // the script decides what is active

protected:
    int runMsgBox(const QString& text, int style, const QString& title,
                  const forms::MsgBoxLayout& layout) override;
    void runModal(forms::Form& form) override;
    void runShow(forms::Form& form) override;
    forms::Menu* runPopup(forms::Menu& menu, int flags, forms::Menu* defaultItem) override;
    // As a window system does: when the active form goes, the last shown one becomes active.
    void formGone(forms::Form& form) override;

private:
    struct Answer {
        int answer;
        QString text;
        bool checkText;
    };
    std::deque<Answer> answers_;
    std::vector<MsgBoxRecord> boxes_;
    std::map<QString, std::deque<std::function<void(forms::Form&)>>> scripts_;
    QStringList modalForms_;
    std::deque<QString> popupChoices_;
    std::vector<PopupRecord> popups_;
    int doEvents_ = 0;
    std::vector<QRect> screens_{QRect(0, 0, 800, 600)};
    QImage snapshot_;
    QString snapshotFailure_;
    QString windowManager_;
    int pointer_ = 0;
    std::vector<int> pointers_;
    int beeps_ = 0;
    QImage clipboard_;
    QStringList started_;
    QStringList refusedStarts_;
    QStringList refusedOpens_;
    QList<QStringList> startedArguments_;
    QStringList opened_;
    int restarts_ = 0;
    bool restartRefused_ = false;
    std::vector<std::pair<QString, forms::HelpCommand>> help_;
    std::vector<std::pair<QString, QString>> helpTopics_;
};

} // namespace harness
