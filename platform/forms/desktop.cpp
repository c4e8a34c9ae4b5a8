/*
 * Runs a program's handlers, windows and message boxes on top of the virtual run... hooks, and
 * decides when the program is over. Handlers enter through dispatch, which counts them in running_
 * and level_ and turns escaped errors into message boxes. The end of the program travels as an
 * exception: endProgram throws it, dispatch catches it at the top of the current event loop, and
 * showModal throws it again for the handlers below that loop. Forms report their creation, closing
 * and destruction here, and a form handed to retire is kept until no handler is on the stack.
 */
#include "platform/forms/desktop.h"

#include "platform/core/error.h"
#include "platform/forms/form.h"
#include "platform/forms/menu.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace platform::forms {

namespace {
// Thrown by endProgram; deliberately no std::exception, so no handler's catch takes it.
struct EndOfProgram {};

constexpr auto CrLf = "\r\n";
} // namespace

// A style packs three choices, each read with its own mask. For 291 (3 + 32 + 256) the buttons are
// Yes, No and Cancel, the icon is Question, the default is the second button, No, and Escape gives
// Cancel.
MsgBoxLayout msgBoxLayout(int style) {
    MsgBoxLayout l;
    switch (style & 0x0F) {
    case mb::OkCancel:
        l.buttons = {mb::Ok, mb::Cancel};
        break;
    case mb::AbortRetryIgnore:
        l.buttons = {mb::Abort, mb::Retry, mb::Ignore};
        break;
    case mb::YesNoCancel:
        l.buttons = {mb::Yes, mb::No, mb::Cancel};
        break;
    case mb::YesNo:
        l.buttons = {mb::Yes, mb::No};
        break;
    case mb::RetryCancel:
        l.buttons = {mb::Retry, mb::Cancel};
        break;
    default:
        l.buttons = {mb::Ok};
        break; // OK only, and button bits that name no set
    }
    const int icon = style & 0x70;
    l.icon =
        icon == mb::Critical || icon == mb::Question || icon == mb::Exclamation || icon == mb::Information
            ? icon
            : 0;
    std::size_t def = 0;
    if ((style & 0x300) == mb::DefaultButton2) def = 1;
    if ((style & 0x300) == mb::DefaultButton3) def = 2;
    // The clamp keeps the index inside the set: 516 (YesNo + DefaultButton3) asks for index 2 of
    // two buttons and gets No.
    l.defaultAnswer = l.buttons[std::min(def, l.buttons.size() - 1)];
    const bool cancels = std::find(l.buttons.begin(), l.buttons.end(), mb::Cancel) != l.buttons.end();
    l.escapeAnswer = cancels ? mb::Cancel : l.buttons.size() == 1 ? mb::Ok : l.buttons.back();
    // Without this line the rule above would give Ignore, the last button.
    if (l.buttons == std::vector<int>{mb::Abort, mb::Retry, mb::Ignore}) l.escapeAnswer = mb::Abort;
    return l;
}

Desktop::Desktop(QString programName) : programName_(std::move(programName)) {}

Desktop::~Desktop() {
    // ~Form calls back into formDestroyed, so the retired forms must go while forms_ and active_
    // still exist.
    retired_.clear();
}

std::vector<QRect> Desktop::screensTwips() const {
    return {QRect(0, 0, screenWidthTwips(), screenHeightTwips())};
}

QRect Desktop::virtualDesktopTwips() const {
    QRect all;
    for (const QRect& s : screensTwips())
        all |= s;
    return all;
}

void Desktop::showModal(Form& form) {
    form.markModal(true);
    try {
        runModal(form);
    } catch (...) {
        form.markModal(false);
        throw;
    }
    form.markModal(false);
    // The dispatch inside the modal loop has caught the exception by now, so the handler that
    // opened this form needs a new one to unwind.
    if (ended_) throw EndOfProgram{};
}

void Desktop::show(Form& form) {
    if (ended_) return;
    runShow(form);
}

int Desktop::msgBox(const QString& text, int style, const QString& title) {
    const MsgBoxLayout layout = msgBoxLayout(style);
    return runMsgBox(text, style, title.isNull() ? programName_ : title, layout);
}

void Desktop::showHelpTopic(const QString& hostPath, const QString&) {
    showHelp(hostPath, HelpCommand::Contents);
}

void Desktop::popupMenu(Menu& menu, int flags, Menu* defaultItem) {
    if (Menu* chosen = runPopup(menu, flags, defaultItem)) chosen->userClick();
}

void Desktop::endProgram() {
    // Set before the throw, so that dispatch and show refuse new work while the stack unwinds.
    ended_ = true;
    throw EndOfProgram{};
}

void Desktop::dispatch(const std::function<void()>& handler) {
    if (ended_ || !handler) return;
    struct Depth {
        Desktop& d;
        explicit Depth(Desktop& d) : d(d) {
            ++d.running_;
            ++d.level_;
        }
        ~Depth() {
            --d.running_;
            --d.level_;
        }
    };
    bool ending = false;
    {
        Depth depth(*this);
        try {
            handler();
        } catch (const EndOfProgram&) {
            if (level_ > 1) throw; // unwind the handlers below to the top of this event loop
            ending = true;
        } catch (const PlatformError& e) {
            // This handler still counts in running_ while the box is open, so a handler dispatched
            // meanwhile cannot delete retired forms under it.
            msgBox(u"Run-time error '%1':"_s.arg(e.number()) + CrLf + CrLf + e.text(), mb::Critical);
        } catch (const std::exception& e) {
            msgBox(u"Run-time error:"_s + CrLf + CrLf + QString::fromLocal8Bit(e.what()), mb::Critical);
        }
    }
    if (ending) closeEverything();
    if (running_ == 0) {
        if (closedInHandler_) endIfNoFormShown();
        sweepRetired();
    }
}

// Checked only once no handler runs: a handler may close its form and then show the next one.
void Desktop::endIfNoFormShown() {
    closedInHandler_ = false;
    if (!ended_ && std::none_of(forms_.begin(), forms_.end(), [](Form* f) { return f->visible(); }))
        closeEverything();
}

// Only level_ restarts; running_ goes on counting. A handler inside a modal loop opened by another
// handler has level_ 1 and running_ 2: it catches the end of the program itself, yet retired forms
// wait for the outer one.
int Desktop::beginEventLoop() {
    const int saved = level_;
    level_ = 0;
    return saved;
}

void Desktop::endEventLoop(int savedLevel) {
    level_ = savedLevel;
}

void Desktop::closeEverything() {
    ended_ = true;
    if (closedAll_) return;
    closedAll_ = true;
    // A copy, because closeSilently reaches formDestroyed, which erases from forms_ during the
    // loop.
    const std::vector<Form*> open = forms_;
    for (auto it = open.rbegin(); it != open.rend(); ++it)
        (*it)->closeSilently();
    programEnded();
}

void Desktop::sweepRetired() {
    retired_.clear();
}

void Desktop::formCreated(Form& form) {
    // A closed form registers again when it is shown again; the check keeps each form in the list
    // once.
    if (std::find(forms_.begin(), forms_.end(), &form) == forms_.end()) forms_.push_back(&form);
}

void Desktop::formDestroyed(Form& form) {
    std::erase(forms_, &form);
    if (active_ == &form) active_ = nullptr;
}

void Desktop::formHasClosed(Form& form) {
    formDestroyed(form);
    formGone(form);
    if (running_ > 0) closedInHandler_ = true;
}

void Desktop::formHidden(Form& form) {
    // The form stays in forms_, but it must stop being the active one, or Form::raiseActivate
    // would skip its next Activate.
    if (active_ == &form) active_ = nullptr;
    formGone(form);
}

void Desktop::formActivated(Form& form) {
    active_ = &form;
}

void Desktop::retire(std::unique_ptr<Form> form) {
    if (running_ == 0)
        form.reset();
    else
        retired_.push_back(std::move(form));
}

} // namespace platform::forms
