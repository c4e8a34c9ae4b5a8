/*
 * Carries out through Qt what forms need from the desktop: message boxes, modal windows, popup
 * menus, screens, pointer and clipboard, while starting programs goes to the launcher. Calls that
 * wait run a nested event loop between beginEventLoop and endEventLoop, then look at ended(),
 * because an event handled meanwhile may have ended the program. A modal form's loop is listed in
 * loops_ so that formGone can stop it from inside an event. The application object has to exist
 * before a QtDesktop is built, or screen changes go unreported.
 */
#include "platform/forms/qt_desktop.h"

#include "platform/forms/accessibility.h"
#include "platform/forms/form.h"
#include "platform/forms/help_window.h"
#include "platform/forms/menu.h"
#include "platform/forms/png_icons.h"
#include "platform/forms/toolkit.h"
#include "platform/forms/window_hints.h"
#include "platform/pictures/clipboard.h"
#include "platform/system/launcher.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QEventLoop>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPalette>
#include <QProxyStyle>
#include <QPushButton>
#include <QScreen>
#include <QStyleFactory>

using namespace Qt::StringLiterals;

namespace platform::forms {

namespace {
// runMsgBox uses this mapping twice, to add the buttons and to recognise the one clicked, so two
// answers of one box must not map to the same button. A value not listed becomes No.
QMessageBox::StandardButton standardButton(int answer) {
    switch (answer) {
    case mb::Ok:
        return QMessageBox::Ok;
    case mb::Cancel:
        return QMessageBox::Cancel;
    case mb::Abort:
        return QMessageBox::Abort;
    case mb::Retry:
        return QMessageBox::Retry;
    case mb::Ignore:
        return QMessageBox::Ignore;
    case mb::Yes:
        return QMessageBox::Yes;
    default:
        return QMessageBox::No;
    }
}

// A value not listed, zero included, gives a box without an icon.
QMessageBox::Icon boxIcon(int icon) {
    switch (icon) {
    case mb::Critical:
        return QMessageBox::Critical;
    case mb::Question:
        return QMessageBox::Question;
    case mb::Exclamation:
        return QMessageBox::Warning;
    case mb::Information:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}
// The text of a message box as it is shown: a word too long for a line (a long path, say) gets
// places where the line may break, after its separators and else every so many characters, so that
// the box wraps it within the screen instead of growing past it. Shorter words stay as they are.
QString wrappable(const QString& text) {
    constexpr qsizetype Longest = 40;
    constexpr QChar Break(0x200B); // zero width space
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        // White space is copied as it is, line ends included, so the message keeps its own lines.
        if (text[i].isSpace()) {
            out += text[i++];
            continue;
        }
        qsizetype end = i;
        while (end < text.size() && !text[end].isSpace())
            ++end;
        const QStringView word = QStringView(text).mid(i, end - i);
        // The length decides first: a path of 40 characters or fewer gets no break, not even after
        // its separators.
        if (word.size() <= Longest) {
            out += word;
        } else {
            qsizetype piece = 0;
            for (QChar c : word) {
                // Tested before the character is added, so the count never puts a break at the
                // word's end: 100 letters get breaks after the 40th and the 80th, 80 letters just
                // one. A separator resets the count too, so one in 40th place is not followed by
                // two breaks.
                if (piece == Longest) {
                    out += Break;
                    piece = 0;
                }
                out += c;
                ++piece;
                if (c == QLatin1Char('\\') || c == QLatin1Char('/')) {
                    out += Break;
                    piece = 0;
                }
            }
        }
        i = end;
    }
    return out;
}

// The "Windows" style, with the classic greyed caption: a disabled control's text in grey over a
// highlight one pixel down and right, so that it looks etched into the face.
class ClassicStyle : public QProxyStyle {
public:
    // QProxyStyle takes ownership of the base style.
    explicit ClassicStyle(QStyle* base) : QProxyStyle(base) {}

    void drawItemText(QPainter* painter, const QRect& rect, int flags, const QPalette& pal, bool enabled,
                      const QString& text, QPalette::ColorRole textRole) const override {
        // Without a role the text is drawn in the painter's own pen, so there is no palette entry
        // to recolour and the highlight is left out.
        if (!enabled && textRole != QPalette::NoRole) {
            QPalette etch = pal;
            // The highlight goes into the palette's current group, because that is where the base
            // drawing looks up the role; the caller's palette stays untouched.
            etch.setColor(etch.currentColorGroup(), textRole, pal.color(QPalette::Disabled, QPalette::Light));
            // The highlight is drawn first, so that the grey text lies over it.
            QProxyStyle::drawItemText(painter, rect.translated(1, 1), flags, etch, enabled, text, textRole);
        }
        QProxyStyle::drawItemText(painter, rect, flags, pal, enabled, text, textRole);
    }
};
} // namespace

QtDesktop::QtDesktop(const QString& programName, platform::system::Launcher& launcher)
    : Desktop(programName), launcher_(launcher), endAction_([] { QCoreApplication::exit(0); }) {
    installAccessibleInterfaces();
    // The program ends by its own rules (Desktop), not when Qt sees the last window go.
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        app->setQuitOnLastWindowClosed(false);
        // The context object of the connections below: they end when it is destroyed with the
        // desktop, so no signal reaches a lambda holding a dead this.
        screenWatch_ = std::make_unique<QObject>();
        QObject* watch = screenWatch_.get();
        // onScreensChanged is looked up at each signal, so it may be set or replaced after
        // construction.
        const auto changed = [this] {
            if (onScreensChanged) onScreensChanged();
        };
        const auto follow = [watch, changed](QScreen* s) {
            QObject::connect(s, &QScreen::geometryChanged, watch, changed);
        };
        for (QScreen* s : QGuiApplication::screens())
            follow(s);
        // A screen plugged in later has to be followed as well, or changes to its geometry would
        // go unnoticed. A removed screen needs no undoing, since its connections go with the
        // QScreen.
        QObject::connect(app, &QGuiApplication::screenAdded, watch, [follow, changed](QScreen* s) {
            follow(s);
            changed();
        });
        QObject::connect(app, &QGuiApplication::screenRemoved, watch, changed);
        QObject::connect(app, &QGuiApplication::primaryScreenChanged, watch, changed);
    }
}

// Active and Inactive get the same colours, so a selection looks the same when its window loses
// the focus. Only the disabled group differs, in its texts and its highlight.
QPalette QtDesktop::classicPalette() {
    const auto c = [](Color system) { return classicColor(system); };
    QPalette p;
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const bool off = group == QPalette::Disabled;
        const QColor text = c(off ? syscolor::GrayText : syscolor::WindowText);
        p.setColor(group, QPalette::Window, c(syscolor::ButtonFace));
        p.setColor(group, QPalette::WindowText, off ? text : c(syscolor::MenuText));
        p.setColor(group, QPalette::Base, c(syscolor::WindowBackground));
        p.setColor(group, QPalette::AlternateBase, c(syscolor::WindowBackground));
        p.setColor(group, QPalette::Text, text);
        p.setColor(group, QPalette::PlaceholderText, c(syscolor::GrayText));
        p.setColor(group, QPalette::Button, c(syscolor::ButtonFace));
        p.setColor(group, QPalette::ButtonText, off ? text : c(syscolor::ButtonText));
        p.setColor(group, QPalette::BrightText, c(syscolor::ButtonHighlight));
        // ClassicStyle takes the disabled group's Light as the highlight under greyed captions, so
        // changing it here changes the etching as well.
        p.setColor(group, QPalette::Light, c(syscolor::ButtonHighlight));
        p.setColor(group, QPalette::Midlight, c(syscolor::ButtonLight));
        p.setColor(group, QPalette::Mid, c(syscolor::ButtonShadow)); // also the greyed arrows
        p.setColor(group, QPalette::Dark, c(syscolor::ButtonShadow));
        p.setColor(group, QPalette::Shadow, c(syscolor::ButtonDarkShadow));
        p.setColor(group, QPalette::Highlight, c(off ? syscolor::ButtonShadow : syscolor::Highlight));
        p.setColor(group, QPalette::HighlightedText, c(syscolor::HighlightText));
        p.setColor(group, QPalette::ToolTipBase, c(syscolor::InfoBackground));
        p.setColor(group, QPalette::ToolTipText, c(syscolor::InfoText));
        p.setColor(group, QPalette::Link, QColor(0, 0, 255));
        p.setColor(group, QPalette::LinkVisited, QColor(128, 0, 128));
    }
    return p;
}

void QtDesktop::applyClassicLook() {
    // Comes before the style and any window, so that icons loaded from here on already find the
    // plugin registered.
    readPngIconsAlone();
    // The factory returns null when it has no such style, and the application then keeps the one
    // it has. Otherwise the application owns the ClassicStyle, which owns the base.
    if (QStyle* base = QStyleFactory::create(u"Windows"_s)) QApplication::setStyle(new ClassicStyle(base));
    QApplication::setPalette(classicPalette());
    QFont font(u"Sans Serif"_s, 8);
    font.setStyleHint(QFont::SansSerif);
    QApplication::setFont(font);
}

// The end of the program is acted on after endEventLoop has put the saved state back, not inside
// the event that caused it.
void QtDesktop::doEvents() {
    const int saved = beginEventLoop();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    endEventLoop(saved);
    if (ended()) endProgram();
}

// Zero when there is no primary screen.
int QtDesktop::screenWidthTwips() const {
    const QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->geometry().width() * TwipsPerPixel : 0;
}

int QtDesktop::screenHeightTwips() const {
    const QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->geometry().height() * TwipsPerPixel : 0;
}

// The primary screen comes first, whatever its place in Qt's list, and is skipped in the loop so
// that it is not listed twice. Without screens the list is empty.
std::vector<QRect> QtDesktop::screensTwips() const {
    std::vector<QRect> out;
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (primary) out.push_back(pixelsToTwips(primary->geometry()));
    for (const QScreen* s : QGuiApplication::screens())
        if (s != primary) out.push_back(pixelsToTwips(s->geometry()));
    return out;
}

platform::system::Snapshot QtDesktop::snapshot() {
    // The portal's answer is waited for in an event loop of its own.
    const int saved = beginEventLoop();
    platform::system::Snapshot shot = platform::system::takeDesktopSnapshot();
    endEventLoop(saved);
    if (ended()) endProgram();
    return shot;
}

QString QtDesktop::windowManager() const {
    return windowManagerName();
}

void QtDesktop::setScreenPointer(int pointer) {
    // Qt keeps override cursors on a stack. Emptying it first leaves at most one there, so setting
    // pointers repeatedly does not pile them up, and Default leaves none: each widget then shows
    // its own cursor.
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    pointer_ = pointer;
    if (pointer != pointer::Default) QApplication::setOverrideCursor(QCursor(qtCursorShape(pointer)));
}

void QtDesktop::beep() {
    QApplication::beep();
}

void QtDesktop::clipboardClear() {
    platform::pictures::clearClipboard();
}
void QtDesktop::clipboardSetImage(const QImage& image) {
    platform::pictures::putBitmapOnClipboard(image);
}
bool QtDesktop::clipboardHasImage() const {
    return platform::pictures::clipboardHoldsBitmap();
}
QImage QtDesktop::clipboardImage() const {
    return platform::pictures::clipboardBitmap().image;
}

void QtDesktop::startProgram(const QString& hostPath, const QStringList& arguments) {
    launcher_.startProgram(hostPath, arguments);
}
void QtDesktop::openDocument(const QString& hostPath) {
    launcher_.openDocument(hostPath);
}
void QtDesktop::restartComputer() {
    launcher_.restartComputer();
}
// Beside the window the user is in.
void QtDesktop::showHelp(const QString& hostPath, HelpCommand command) {
    openHelp(hostPath, command, activeForm() ? activeForm()->qtWidget() : nullptr);
}
void QtDesktop::showHelpTopic(const QString& hostPath, const QString& topic) {
    openHelpTopic(hostPath, topic, activeForm() ? activeForm()->qtWidget() : nullptr);
}

Qt::WindowFlags messageBoxFlags(const MsgBoxLayout& layout) {
    // A dialog that cannot be minimised or maximised; its close box answers as Cancel does (as OK in a
    // box of OK alone, the classic one), and a box without Cancel has none.
    Qt::WindowFlags f = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    // Yes and No alone give no close box; Yes, No and Cancel do, and so does OK alone.
    // CustomizeWindowHint switches off Qt's default hints, so the close box has to be asked for
    // here.
    if (std::find(layout.buttons.begin(), layout.buttons.end(), mb::Cancel) != layout.buttons.end() ||
        layout.buttons == std::vector<int>{mb::Ok})
        f |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    return f;
}

void QtDesktop::windowSystemActivated(Form& form) {
    form.raiseActivate();
}

// Shows the box and waits for the answer, which is one of layout.buttons or the escape answer. The
// unnamed style is not needed here, since buttons, icon and default come from the layout.
int QtDesktop::runMsgBox(const QString& text, int, const QString& title, const MsgBoxLayout& layout) {
    const QPointer<QWidget> owner = activeForm() ? activeForm()->qtWidget() : nullptr;
    QMessageBox box(boxIcon(layout.icon), windowTitleShown(title), wrappable(text), QMessageBox::NoButton,
                    owner);
    // Set before the box is shown, because changing the flags of a visible widget hides it.
    box.setWindowFlags(messageBoxFlags(layout));
    for (int answer : layout.buttons) {
        QPushButton* b = box.addButton(standardButton(answer));
        // One button can be both default and escape, so these are two separate tests.
        if (answer == layout.defaultAnswer) box.setDefaultButton(b);
        if (answer == layout.escapeAnswer) box.setEscapeButton(b);
    }
    const int saved = beginEventLoop();
    box.exec();
    endEventLoop(saved);
    if (ended()) endProgram();
    activateOwner(owner);
    QAbstractButton* clicked = box.clickedButton();
    // Translates the click back: with Retry and Cancel, a click on Retry matches
    // standardButton(mb::Retry) and returns mb::Retry. If no button was clicked, the escape answer
    // is returned.
    for (int answer : layout.buttons)
        if (clicked && box.standardButton(clicked) == standardButton(answer)) return answer;
    return layout.escapeAnswer;
}

// Returns once the form's loop has been stopped by formGone, or at once if the form is already
// closed or hidden before the loop starts.
void QtDesktop::runModal(Form& form) {
    QWidget* w = form.qtWidget();
    // A QPointer, since the owner may be destroyed while the form is open; it then reads as null.
    // A form that is already active is not taken as its own owner.
    const QPointer<QWidget> owner =
        activeForm() && activeForm() != &form ? activeForm()->qtWidget() : nullptr;
    // Modality takes effect when a window is shown, so it is set before show().
    w->setWindowModality(Qt::ApplicationModal);
    form.applyTabOrder();
    QEventLoop loop;
    // Listed before the form is shown, so that formGone finds the loop from the first event on.
    loops_.emplace_back(&form, &loop);
    w->show();
    w->raise();
    w->activateWindow();
    form.raiseActivate();
    const int saved = beginEventLoop();
    // quit() has no effect on a loop that is not running yet. If the form went away while being
    // shown, exec() would wait for a quit that has already passed.
    if (!form.closed() && !w->isHidden()) loop.exec();
    endEventLoop(saved);
    // Found by the loop's address, so entries of outer modal calls stay.
    std::erase_if(loops_, [&](const auto& l) { return l.second == &loop; });
    // Undone so that a later runShow of the same form does not block the other windows.
    w->setWindowModality(Qt::NonModal);
    if (!ended() && w->isHidden()) activateOwner(owner);
}

void QtDesktop::runShow(Form& form) {
    QWidget* w = form.qtWidget();
    form.applyTabOrder();
    w->show();
    if (form.desktopWidget()) return; // below the others, and the focus stays where it is
    w->raise();
    w->activateWindow();
    form.raiseActivate();
}

Menu* QtDesktop::runPopup(Menu& menu, int flags, Menu* defaultItem) {
    QMenu* q = menu.qtMenu();
    // Null clears the default left by an earlier popup of the same menu.
    q->setDefaultAction(defaultItem ? defaultItem->action() : nullptr);
    Q_UNUSED(flags); // a QMenu item already answers to the right button's release as to the left's
    // The item chosen triggers its action inside exec, and exec also returns it: it is run once,
    // by the desktop, after the menu has closed.
    menu.beginPopup();
    const int saved = beginEventLoop();
    QAction* chosen = q->exec(QCursor::pos());
    endEventLoop(saved);
    Menu* triggered = menu.endPopup();
    if (ended()) endProgram();
    // The item recorded between beginPopup and endPopup goes first. The action exec returned is
    // the fallback, looked up among the menu's direct items; a menu dismissed without a choice
    // gives null.
    if (triggered) return triggered;
    if (!chosen) return nullptr;
    for (Menu* item : menu.items())
        if (item->action() == chosen) return item;
    return nullptr;
}

// The entry is left for runModal to erase, so the list does not change during this walk. A form
// not shown modally has no entry. An outer loop told to quit returns only after the loops nested
// inside it have finished.
void QtDesktop::formGone(Form& form) {
    for (auto& [f, loop] : loops_)
        if (f == &form) loop->quit();
}

void QtDesktop::programEnded() {
    // Takes the override cursor off before the end action runs, which may leave the application's
    // loop.
    setScreenPointer(pointer::Default);
    if (endAction_) endAction_();
}

} // namespace platform::forms
