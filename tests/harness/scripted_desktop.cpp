/*
 * Plays both the person and the window system behind a form program. A test queues answers, modal
 * scripts and popup choices beforehand, and the run functions take them from the front as the
 * program asks. What the program asked for is kept in lists and counters that the test reads
 * afterwards. A request that finds its queue empty adds a test failure but still returns, so the
 * program goes on instead of waiting for input.
 */
#include "tests/harness/scripted_desktop.h"

#include "platform/core/error.h"
#include "platform/forms/form.h"
#include "platform/forms/menu.h"

#include <QApplication>
#include <algorithm>
#include <gtest/gtest.h>

namespace harness {

// An application object that already exists is kept, whatever its platform. The platform variable
// has to be set before the QApplication is constructed, since Qt reads it then. QApplication holds
// on to argc and argv, so they are static rather than locals that die with this call.
void ensureQtApplication() {
    if (QCoreApplication::instance()) return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "vasto-tests";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv); // lives for the whole test program
}

ScriptedDesktop::ScriptedDesktop(const QString& programName) : Desktop(programName) {
    ensureQtApplication();
}

void ScriptedDesktop::answer(int a) {
    answers_.push_back({a, {}, false});
}

void ScriptedDesktop::answer(int a, const QString& expectedText) {
    answers_.push_back({a, expectedText, true});
}

QStringList ScriptedDesktop::boxTexts() const {
    QStringList out;
    for (const auto& b : boxes_)
        out << b.text;
    return out;
}

int ScriptedDesktop::runMsgBox(const QString& text, int style, const QString& title,
                               const forms::MsgBoxLayout& layout) {
    // An unexpected box is recorded as answered with its escape answer, the same value the program
    // gets, so boxes() stays a full account.
    if (answers_.empty()) {
        ADD_FAILURE() << "a message box that no script expects: \"" << text.toStdString() << "\" (style "
                      << style << ", title \"" << title.toStdString() << "\")";
        boxes_.push_back({text, style, title, layout.escapeAnswer});
        return layout.escapeAnswer;
    }
    const Answer a = answers_.front();
    answers_.pop_front();
    if (a.checkText) {
        EXPECT_EQ(text.toStdString(), a.text.toStdString()) << "the message box the script expected";
    }
    // An answer that is not among the buttons fails the test but is still recorded and returned.
    const bool offered =
        std::find(layout.buttons.begin(), layout.buttons.end(), a.answer) != layout.buttons.end();
    EXPECT_TRUE(offered) << "answer " << a.answer << " is not a button of the box \"" << text.toStdString()
                         << "\" (style " << style << ")";
    boxes_.push_back({text, style, title, a.answer});
    return a.answer;
}

// Scripts wait in one queue per form name: two for the same form serve its first and second
// showing. The order in which different forms appear is not checked here; modalForms() tells it.
void ScriptedDesktop::onModal(const QString& formName, std::function<void(forms::Form&)> script) {
    scripts_[formName].push_back(std::move(script));
}

std::size_t ScriptedDesktop::pendingScripts() const {
    std::size_t n = 0;
    for (const auto& [name, queue] : scripts_)
        n += queue.size();
    return n;
}

void ScriptedDesktop::runModal(forms::Form& form) {
    modalForms_ << form.name();
    runShow(form);
    // The form has been shown and activated by now, so its handlers have run before the script
    // starts, or before a form without a script is closed.
    auto it = scripts_.find(form.name());
    if (it == scripts_.end() || it->second.empty()) {
        ADD_FAILURE() << "form " << form.name().toStdString()
                      << " was shown modally and no script expects it";
        form.closeSilently();
        return;
    }
    // The script leaves its queue before it runs, so if it makes a form of the same name show
    // modally again, that showing takes the next script and not this one.
    auto script = std::move(it->second.front());
    it->second.pop_front();
    // The script's actions run as a modal loop's events do: at the top of their own level.
    const int saved = beginEventLoop();
    script(form);
    endEventLoop(saved);
    // A script that ended the program may leave its form open; otherwise the form is closed here,
    // so that the caller of the modal form gets control back.
    if (!form.closed() && form.visible() && !ended()) {
        ADD_FAILURE() << "the script left form " << form.name().toStdString() << " open";
        form.closeSilently();
    }
}

// Serves modal and modeless forms alike. The tab order is applied before the window shows, because
// the first focus is chosen by it, and the form is activated last, when a control may already have
// the focus.
void ScriptedDesktop::runShow(forms::Form& form) {
    form.applyTabOrder();
    QWidget* window = form.qtWidget();
    window->show();
    // As a window system does when a window becomes active: the focus goes to the first control
    // that Tab reaches.
    if (!window->focusWidget()) {
        struct Widget : QWidget {
            using QWidget::focusNextPrevChild;
        };
        // focusNextPrevChild is protected in QWidget; the using declaration makes it nameable, and
        // the pointer still has QWidget's type. The call is virtual, so the window's own override
        // runs and no Widget object is needed.
        bool (QWidget::*next)(bool) = &Widget::focusNextPrevChild;
        (window->*next)(true);
    }
    form.raiseActivate();
}

void ScriptedDesktop::formGone(forms::Form& form) {
    if (activeForm() || ended()) return;
    const auto& open = forms();
    // Searched from the back for the latest form still visible. The form that goes is skipped by
    // address, as it may still be in the list.
    for (auto it = open.rbegin(); it != open.rend(); ++it) {
        if (*it != &form && (*it)->visible()) {
            (*it)->raiseActivate();
            return;
        }
    }
}

forms::Menu* ScriptedDesktop::runPopup(forms::Menu& menu, int flags, forms::Menu* defaultItem) {
    popups_.push_back({menu.name(), flags, defaultItem ? defaultItem->name() : QString()});
    if (popupChoices_.empty()) {
        ADD_FAILURE() << "popup menu " << menu.name().toStdString() << " that no script expects";
        return nullptr;
    }
    const QString choice = popupChoices_.front();
    popupChoices_.pop_front();
    if (choice.isEmpty()) return nullptr;
    // An item that is not found fails the test and returns null, which the caller sees as a
    // dismissed menu.
    forms::Menu* item = menu.find(choice);
    EXPECT_NE(item, nullptr) << "no item " << choice.toStdString() << " in popup "
                             << menu.name().toStdString();
    return item;
}

void ScriptedDesktop::choosePopup(const QString& itemName) {
    popupChoices_.push_back(itemName);
}

void ScriptedDesktop::doEvents() {
    ++doEvents_;
    const int saved = beginEventLoop();
    QCoreApplication::processEvents();
    endEventLoop(saved);
    // Checked only after the loop level is restored, so that an end asked for by an event handled
    // above takes effect at the caller's level.
    if (ended()) endProgram();
}

void ScriptedDesktop::setScreenSizePixels(int width, int height) {
    setScreensPixels({QRect(0, 0, width, height)});
}

std::vector<QRect> ScriptedDesktop::screensTwips() const {
    std::vector<QRect> out;
    for (const QRect& s : screens_)
        out.push_back(forms::pixelsToTwips(s));
    return out;
}

platform::system::Snapshot ScriptedDesktop::snapshot() {
    const QRect all = virtualDesktopTwips();
    const QSize size(all.width() / forms::TwipsPerPixel, all.height() / forms::TwipsPerPixel);
    // A failure reason wins over a picture given by setSnapshot; with neither, the program gets a
    // plain image in one colour, as large as the virtual desktop in pixels.
    if (!snapshotFailure_.isEmpty()) return platform::system::failedSnapshot(size, snapshotFailure_);
    if (!snapshot_.isNull()) return {snapshot_, {}};
    QImage img(size, QImage::Format_RGB32);
    img.fill(QColor(0, 128, 128));
    return {img, {}};
}

void ScriptedDesktop::setScreenPointer(int pointer) {
    pointer_ = pointer;
    // Setting the same pointer twice leaves two entries, so the history shows calls and not
    // changes.
    pointers_.push_back(pointer);
}

void ScriptedDesktop::startProgram(const QString& hostPath, const QStringList& arguments) {
    if (refusedStarts_.contains(hostPath))
        throw platform::PlatformError(platform::err::FileNotFound, u"File not found: %1"_s.arg(hostPath));
    // Both lists grow together, so the same index in each belongs to one start.
    started_ << hostPath;
    startedArguments_ << arguments;
}

void ScriptedDesktop::openDocument(const QString& hostPath) {
    if (refusedOpens_.contains(hostPath))
        throw platform::PlatformError(
            platform::err::DeviceUnavailable,
            u"%1 cannot be opened: Failed to find default application for content type"_s.arg(hostPath));
    opened_ << hostPath;
}

void ScriptedDesktop::restartComputer() {
    if (restartRefused_)
        throw platform::PlatformError(platform::err::DeviceUnavailable,
                                      u"The computer cannot be restarted: not allowed"_s);
    ++restarts_;
}

void ScriptedDesktop::showHelp(const QString& hostPath, forms::HelpCommand command) {
    help_.emplace_back(hostPath, command);
}

void ScriptedDesktop::showHelpTopic(const QString& hostPath, const QString& topic) {
    helpTopics_.emplace_back(hostPath, topic);
}

} // namespace harness
