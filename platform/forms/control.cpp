#include "platform/forms/control.h"

#include "platform/forms/controls.h"
#include "platform/forms/desktop.h"
#include "platform/forms/form.h"
#include "platform/forms/toolkit.h"
#include "platform/pictures/core/pixels.h"

#include <QApplication>
#include <QColor>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPalette>
#include <cmath>
#include <optional>

using namespace Qt::StringLiterals;

namespace platform::forms {

namespace {

constexpr const char* ControlProperty = "vastoControl";

// The palette entry that shows a system colour; none for the colours of the desktop around windows.
struct PaletteEntry {
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
};

std::optional<PaletteEntry> systemEntry(unsigned index) {
    const auto active = [](QPalette::ColorRole r) { return PaletteEntry{QPalette::Active, r}; };
    switch (index) {
    case 0x00: // scroll bars
    case 0x0A: // active border
    case 0x0B: // inactive border
    case 0x0F: // button face
        return active(QPalette::Button);
    case 0x02: // active title bar
    case 0x0D:
        return active(QPalette::Highlight);
    case 0x04: // menu bar
        return active(QPalette::Window);
    case 0x05: // window background
        return active(QPalette::Base);
    case 0x06: // window frame
    case 0x15: // 3-D dark shadow
        return active(QPalette::Shadow);
    case 0x07: // menu text
        return active(QPalette::WindowText);
    case 0x08: // window text
        return active(QPalette::Text);
    case 0x09: // title bar text
    case 0x0E:
        return active(QPalette::HighlightedText);
    case 0x10: // button shadow
        return active(QPalette::Dark);
    case 0x11: // grey text
        return PaletteEntry{QPalette::Disabled, QPalette::WindowText};
    case 0x12:
        return active(QPalette::ButtonText);
    case 0x14: // button highlight
        return active(QPalette::Light);
    case 0x16: // 3-D light
        return active(QPalette::Midlight);
    case 0x17:
        return active(QPalette::ToolTipText);
    case 0x18:
        return active(QPalette::ToolTipBase);
    default: // the desktop, inactive title bars, the workspace
        return std::nullopt;
    }
}

// The classic standard scheme, by system colour index.
constexpr Color ClassicScheme[] = {
    rgb(192, 192, 192), rgb(0, 128, 128),   rgb(0, 0, 128),     rgb(128, 128, 128), rgb(192, 192, 192),
    rgb(255, 255, 255), rgb(0, 0, 0),       rgb(0, 0, 0),       rgb(0, 0, 0),       rgb(255, 255, 255),
    rgb(192, 192, 192), rgb(192, 192, 192), rgb(128, 128, 128), rgb(0, 0, 128),     rgb(255, 255, 255),
    rgb(192, 192, 192), rgb(128, 128, 128), rgb(128, 128, 128), rgb(0, 0, 0),       rgb(192, 192, 192),
    rgb(255, 255, 255), rgb(0, 0, 0),       rgb(223, 223, 223), rgb(0, 0, 0),       rgb(255, 255, 225),
};
constexpr unsigned ClassicSchemeSize = sizeof(ClassicScheme) / sizeof(ClassicScheme[0]);

QColor plainColor(Color c) {
    return QColor(platform::pictures::core::rgbOfClassic(c));
}

int shiftState(Qt::KeyboardModifiers m) {
    int s = 0;
    if (m & Qt::ShiftModifier) s |= shift::Shift;
    if (m & Qt::ControlModifier) s |= shift::Ctrl;
    if (m & Qt::AltModifier) s |= shift::Alt;
    return s;
}

int buttonCode(Qt::MouseButtons b) {
    int c = 0;
    if (b & Qt::LeftButton) c |= mouse::Left;
    if (b & Qt::RightButton) c |= mouse::Right;
    if (b & Qt::MiddleButton) c |= mouse::Middle;
    return c;
}

// Qt key to the classic key code (Windows virtual key); 0 when it has none.
int classicKeyCode(int key) {
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9)) return key;
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return key::F1 + (key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Backspace:
        return key::Back;
    case Qt::Key_Tab:
        return key::Tab;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return key::Return;
    case Qt::Key_Shift:
        return key::Shift;
    case Qt::Key_Control:
        return key::Control;
    case Qt::Key_Alt:
        return 18;
    case Qt::Key_Escape:
        return key::Escape;
    case Qt::Key_Space:
        return key::Space;
    case Qt::Key_PageUp:
        return key::PageUp;
    case Qt::Key_PageDown:
        return key::PageDown;
    case Qt::Key_End:
        return key::End;
    case Qt::Key_Home:
        return key::Home;
    case Qt::Key_Left:
        return key::Left;
    case Qt::Key_Up:
        return key::Up;
    case Qt::Key_Right:
        return key::Right;
    case Qt::Key_Down:
        return key::Down;
    case Qt::Key_Insert:
        return key::Insert;
    case Qt::Key_Delete:
        return key::Delete;
    case Qt::Key_Menu:
        return 93; // the applications key
    case Qt::Key_Semicolon:
    case Qt::Key_Colon:
        return 186;
    case Qt::Key_Equal:
    case Qt::Key_Plus:
        return 187;
    case Qt::Key_Comma:
    case Qt::Key_Less:
        return 188;
    case Qt::Key_Minus:
    case Qt::Key_Underscore:
        return 189;
    case Qt::Key_Period:
    case Qt::Key_Greater:
        return 190;
    case Qt::Key_Slash:
    case Qt::Key_Question:
        return 191;
    case Qt::Key_BracketLeft:
        return 219;
    case Qt::Key_Backslash:
        return 220;
    case Qt::Key_BracketRight:
        return 221;
    case Qt::Key_Apostrophe:
        return 222;
    default:
        return 0;
    }
}

// The Qt key that types a character, for a key event made from a changed KeyPress character.
int qtKeyForChar(int ascii) {
    switch (ascii) {
    case 8:
        return Qt::Key_Backspace;
    case 13:
        return Qt::Key_Return;
    case 27:
        return Qt::Key_Escape;
    default:
        break;
    }
    const QChar c = QChar(ascii).toUpper();
    if ((c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('0') && c <= QLatin1Char('9')))
        return c.unicode();
    return ascii >= 32 && ascii < 127 ? ascii : Qt::Key_unknown;
}

Qt::CursorShape cursorShape(int pointer) {
    switch (pointer) {
    case pointer::Cross:
        return Qt::CrossCursor;
    case pointer::IBeam:
        return Qt::IBeamCursor;
    case 5:
    case 15:
        return Qt::SizeAllCursor;
    case 6:
        return Qt::SizeBDiagCursor;
    case 7:
        return Qt::SizeVerCursor;
    case 8:
        return Qt::SizeFDiagCursor;
    case 9:
        return Qt::SizeHorCursor;
    case 10:
        return Qt::UpArrowCursor;
    case pointer::Hourglass:
        return Qt::WaitCursor;
    case pointer::NoDrop:
        return Qt::ForbiddenCursor;
    case 13:
        return Qt::BusyCursor;
    case 14:
        return Qt::WhatsThisCursor;
    default:
        return Qt::ArrowCursor;
    }
}

} // namespace

QColor classicColor(Color c) {
    if (!isSystemColor(c)) return plainColor(c);
    const unsigned index = c & 0xFFu;
    return plainColor(ClassicScheme[index < ClassicSchemeSize ? index : 0x0F]); // unknown: button face
}

QColor toQColor(Color c) {
    if (!isSystemColor(c)) return plainColor(c);
    const unsigned index = c & 0xFFu;
    if (index >= ClassicSchemeSize) return QApplication::palette().color(QPalette::Active, QPalette::Button);
    if (const auto e = systemEntry(index)) return QApplication::palette().color(e->group, e->role);
    return classicColor(c);
}

Color fromQColor(const QColor& c) {
    return rgb(c.red(), c.green(), c.blue());
}

Qt::CursorShape qtCursorShape(int pointer) {
    return cursorShape(pointer);
}

// Turns the Qt input events of a control's widgets into the control's classic events.
class ControlEvents : public QObject {
public:
    explicit ControlEvents(Control& c) : control(c) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* w = qobject_cast<QWidget*>(watched);
        if (!w || forwarding) return false;
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseMove:
        case QEvent::MouseButtonDblClick:
            return mouseEvent(w, static_cast<QMouseEvent*>(event));
        case QEvent::KeyPress:
            return keyEvent(w, static_cast<QKeyEvent*>(event));
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
            return control.qtDropEvent(static_cast<QDropEvent*>(event));
        default:
            return false;
        }
    }

private:
    bool mouseEvent(QWidget* w, QMouseEvent* e) {
        // A disabled control raises no mouse events; Qt hands them to its container.
        if (!w->isEnabled()) return false;
        const QPoint p = w->mapTo(control.qtWidget(), e->position().toPoint());
        const QPoint at = p - control.mouseOrigin();
        const double scale = control.eventScale() == ScaleMode::Twips ? TwipsPerPixel : 1;
        const double x = at.x() * scale, y = at.y() * scale;
        const int s = shiftState(e->modifiers());
        switch (e->type()) {
        case QEvent::MouseButtonPress:
            control.pressed_ = true;
            control.userMouseDown(buttonCode(e->button()), s, x, y);
            break;
        case QEvent::MouseMove:
            control.userMouseMove(buttonCode(e->buttons()), s, x, y);
            break;
        case QEvent::MouseButtonRelease: {
            const bool click = control.pressed_ && control.clicksOnRelease() &&
                               e->button() == Qt::LeftButton && control.qtWidget()->rect().contains(p);
            control.pressed_ = false;
            control.userMouseUp(buttonCode(e->button()), s, x, y);
            if (click) control.userClick();
            break;
        }
        case QEvent::MouseButtonDblClick:
            control.pressed_ = false;
            if (e->button() == Qt::LeftButton) control.userDblClick();
            break;
        default:
            break;
        }
        return false;
    }

    bool keyEvent(QWidget* w, QKeyEvent* e) {
        // A key that a control inside this one left unused comes up here too; it was that control's.
        const Control* focused = controlOf(w->window()->focusWidget());
        if (focused && focused != &control && control.qtWidget()->isAncestorOf(focused->qtWidget()))
            return false;
        const int shift = shiftState(e->modifiers());
        int code = classicKeyCode(e->key());
        if (code != 0 && !control.userKeyDown(code, shift)) return true;
        const QString text = e->text();
        const bool types = text.size() == 1 && e->key() != Qt::Key_Tab && e->key() != Qt::Key_Backtab &&
                           text.at(0).unicode() != 127; // Delete types nothing
        if (types) {
            const int typed = text.at(0).unicode();
            int ascii = typed;
            if (!control.userKeyPress(ascii)) return true;
            if (ascii != typed) {
                // The handler changed the character: the widget gets the new one instead.
                QKeyEvent changed(QEvent::KeyPress, qtKeyForChar(ascii), e->modifiers() & Qt::ShiftModifier,
                                  QString(QChar(ascii)));
                forwarding = true;
                QCoreApplication::sendEvent(w, &changed);
                forwarding = false;
                return true;
            }
        }
        return code != 0 && control.userKeyAction(code, shift);
    }

    Control& control;
    bool forwarding = false;
};

// Disabling a container stops the input to its controls but leaves their look, as in the classic
// toolkit. Qt draws every widget below a disabled one greyed; a widget that only a container (or
// the form) disables is painted as an enabled one, and stays disabled for everything else.
class EnabledLook : public QObject {
public:
    // Keeps the look of everything inside the widget of a container that is being disabled.
    static void keepInside(QWidget& container) {
        static QPointer<EnabledLook> look;
        if (!look) look = new EnabledLook(QCoreApplication::instance());
        for (QWidget* w : container.findChildren<QWidget*>())
            w->installEventFilter(look);
    }

    // An inner widget (a list's viewport) is painted by its control's widget: the widgets from
    // it up to the control's own are enabled together while it paints.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint || watched == painting_) return false;
        auto* w = static_cast<QWidget*>(watched);
        if (w->isEnabled()) return false;
        const Control* c = controlOf(w);
        QVector<QWidget*> own;
        for (QWidget* x = w; x; x = x->parentWidget()) {
            if (x->testAttribute(Qt::WA_ForceDisabled)) return false; // its control's own greying
            own << x;
            if (!c || x == c->qtWidget()) break;
        }
        painting_ = w;
        for (QWidget* x : own)
            x->setAttribute(Qt::WA_Disabled, false);
        QCoreApplication::sendEvent(w, event);
        for (QWidget* x : own)
            x->setAttribute(Qt::WA_Disabled, true);
        painting_ = nullptr;
        return true;
    }

private:
    using QObject::QObject;
    QObject* painting_ = nullptr;
};

Control::Control(Container* container, const QString& name, int index, QWidget* widget)
    : container_(container), name_(name), index_(index), widget_(widget),
      events_(std::make_unique<ControlEvents>(*this)) {
    widget->setProperty(ControlProperty, QVariant::fromValue<void*>(this));
    widget->setObjectName(this->name());
    if (exposesControlNames()) widget->setAccessibleDescription(this->name());
    widget->installEventFilter(events_.get());
    if (container_) {
        container_->controls_.push_back(this);
        widget->setVisible(true);
    }
}

Control::~Control() {
    if (container_) container_->controls_.removeAll(this);
    delete widget_.data();
}

QString Control::name() const {
    return index_ < 0 ? name_ : u"%1(%2)"_s.arg(name_).arg(index_);
}

Form& Control::form() const {
    return container_->form();
}

Desktop& Control::desktop() const {
    return form().desktop();
}

void Control::dispatch(const std::function<void()>& call) {
    desktop().dispatch(call);
}

void Control::watch(QWidget* inner) {
    inner->installEventFilter(events_.get());
    inner->setProperty(ControlProperty, QVariant::fromValue<void*>(this));
    // One that takes the focus is what a reader lands on: it carries the control's name.
    if (inner->focusPolicy() == Qt::NoFocus) return;
    inner_.emplace_back(inner);
    inner->setAccessibleName(widget_->accessibleName());
}

int Control::toPixels(double v) const {
    if (container_) return container_->toPixels(v);
    return int(std::lround(v / TwipsPerPixel));
}

double Control::fromPixels(int px) const {
    if (container_) return container_->fromPixels(px);
    return double(px) * TwipsPerPixel;
}

ScaleMode Control::eventScale() const {
    return container_ ? container_->scaleMode() : ScaleMode::Twips;
}

QPoint Control::clientOrigin() const {
    return container_ ? container_->clientRect().topLeft() : QPoint();
}

// A form measures its outer frame on the screen; a control its place inside its container.
namespace {
const Form* asForm(const Control* c) {
    return c->container() ? nullptr : dynamic_cast<const Form*>(c);
}
} // namespace

int Control::left() const {
    if (const Form* f = asForm(this)) return int(fromPixels(f->outerGeometry().x()));
    return int(fromPixels(widget_->x() - clientOrigin().x()));
}
int Control::top() const {
    if (const Form* f = asForm(this)) return int(fromPixels(f->outerGeometry().y()));
    return int(fromPixels(widget_->y() - clientOrigin().y()));
}
int Control::width() const {
    if (const Form* f = asForm(this)) return int(fromPixels(f->outerGeometry().width()));
    return int(fromPixels(widget_->width()));
}
int Control::height() const {
    if (const Form* f = asForm(this)) return int(fromPixels(f->outerGeometry().height()));
    return int(fromPixels(widget_->height()));
}

void Control::setBounds(int l, int t, int w, int h) {
    const QSize size(std::max(0, toPixels(w)), std::max(0, toPixels(h)));
    if (const Form* f = asForm(this)) {
        const_cast<Form*>(f)->setOuterGeometry(QRect(QPoint(toPixels(l), toPixels(t)), size));
        return;
    }
    widget_->move(QPoint(toPixels(l), toPixels(t)) + clientOrigin());
    widget_->resize(size);
}

void Control::setLeft(int v) {
    setBounds(v, top(), width(), height());
}
void Control::setTop(int v) {
    setBounds(left(), v, width(), height());
}
void Control::setWidth(int v) {
    setBounds(left(), top(), v, height());
}
void Control::setHeight(int v) {
    setBounds(left(), top(), width(), v);
}
void Control::move(int l, int t) {
    setBounds(l, t, width(), height());
}

bool Control::visible() const {
    return !widget_->isHidden();
}
void Control::setVisible(bool v) {
    widget_->setVisible(v);
}
bool Control::enabled() const {
    return !widget_->testAttribute(Qt::WA_ForceDisabled);
}
void Control::setEnabled(bool v) {
    widget_->setEnabled(v);
    if (!v && dynamic_cast<const Container*>(this)) EnabledLook::keepInside(*widget_);
}

bool Control::reachable() const {
    for (const Control* c = this;;) {
        if (!c->visible() || !c->enabled()) return false;
        if (!c->container_) return !static_cast<const Form*>(c)->closed();
        c = dynamic_cast<const Control*>(c->container_);
        if (!c) return false;
    }
}

void Control::setDefaultColors(Color fore, Color back) {
    if (!foreSet_) fore_ = fore;
    if (!backSet_) back_ = back;
}

void Control::setForeColor(Color c) {
    fore_ = c;
    foreSet_ = true;
    applyColors();
}

void Control::setBackColor(Color c) {
    back_ = c;
    backSet_ = true;
    applyColors();
}

void Control::applyColors() {
    QPalette p = widget_->palette();
    if (foreSet_) {
        // Disabled, a caption keeps the palette's grey, whatever its own colour.
        const QColor f = toQColor(fore_);
        for (auto group : {QPalette::Active, QPalette::Inactive})
            for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
                p.setColor(group, role, f);
    }
    if (backSet_) {
        const QColor b = toQColor(back_);
        for (auto role : {QPalette::Window, QPalette::Base, QPalette::Button})
            p.setColor(role, b);
        widget_->setAutoFillBackground(true);
    }
    widget_->setPalette(p);
}

QString Control::fontName() const {
    return widget_->font().family();
}
double Control::fontSize() const {
    return widget_->font().pointSizeF();
}
bool Control::fontBold() const {
    return widget_->font().bold();
}
bool Control::fontItalic() const {
    return widget_->font().italic();
}

void Control::setFontName(const QString& n) {
    QFont f = widget_->font();
    f.setFamily(n);
    widget_->setFont(f);
}
void Control::setFontSize(double points) {
    QFont f = widget_->font();
    f.setPointSizeF(points);
    widget_->setFont(f);
}
void Control::setFontBold(bool on) {
    QFont f = widget_->font();
    f.setBold(on);
    widget_->setFont(f);
}
void Control::setFontItalic(bool on) {
    QFont f = widget_->font();
    f.setItalic(on);
    widget_->setFont(f);
}

void Control::setMousePointer(int p) {
    mousePointer_ = p;
    if (p == pointer::Default)
        widget_->unsetCursor();
    else
        widget_->setCursor(cursorShape(p));
}

void Control::setTabIndex(int i) {
    tabIndex_ = i;
    if (container_) form().applyTabOrder();
}

bool Control::tabStop() const {
    return widget_->focusPolicy() & Qt::TabFocus;
}

void Control::setTabStop(bool on) {
    widget_->setFocusPolicy(on ? Qt::StrongFocus : Qt::NoFocus);
}

void Control::setFocus() {
    widget_->setFocus(Qt::OtherFocusReason);
}

bool Control::hasFocus() const {
    return form().activeControl() == this;
}

void Control::bringToFront() {
    widget_->raise();
}
void Control::sendToBack() {
    widget_->lower();
}

QString captionShown(const QString& caption) {
    QString shown;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == QLatin1Char('&') && ++i == caption.size()) break;
        shown += caption[i];
    }
    return shown;
}

void Control::setLabelledBy(std::initializer_list<const Label*> labels) {
    labels_.clear();
    for (const Label* label : labels) {
        labels_.emplace_back(label->qtWidget());
        std::vector<QPointer<QWidget>>& named = static_cast<Control*>(const_cast<Label*>(label))->labelled_;
        if (std::find(named.begin(), named.end(), widget_) == named.end()) named.emplace_back(widget_);
    }
    updateAccessibleName(mnemonic_);
}

void Control::setAccessibleName(const QString& name) {
    fixedName_ = name;
    updateAccessibleName(mnemonic_);
}

void Control::setAccessibleDetail(const QString& detail) {
    detail_ = detail;
    updateAccessibleName(mnemonic_);
}

QString Control::accessibleName() const {
    return widget_->accessibleName();
}

void Control::setAccessibleDescription(const QString& sentence) {
    sentence_ = sentence;
    widget_->setAccessibleDescription(exposesControlNames() ? name() : sentence);
}

bool exposesControlNames() {
    return qEnvironmentVariable("VASTO_ACCESSIBLE_IDS") == QLatin1String("1");
}

QString windowTitleShown(const QString& caption) {
    return caption.isEmpty() ? u" "_s : caption;
}

QMargins windowFrame(const QWidget& window) {
    const QRect outer = window.frameGeometry(), inner = window.geometry();
    return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
            outer.bottom() - inner.bottom()};
}

void Control::updateAccessibleName(Mnemonic mnemonic) {
    mnemonic_ = mnemonic;
    QString name = mnemonic == Mnemonic::Marked ? captionShown(caption()) : caption();
    if (name.trimmed().isEmpty()) {
        QStringList parts;
        for (const QPointer<QWidget>& label : labels_)
            if (const Control* c = label ? controlOf(label) : nullptr) parts << c->caption().simplified();
        parts.removeAll(QString());
        name = parts.join(QLatin1Char(' '));
    }
    if (name.trimmed().isEmpty()) name = fixedName_;
    if (!detail_.isEmpty()) name += u", "_s + detail_;
    widget_->setAccessibleName(name);
    for (const QPointer<QWidget>& w : inner_)
        if (w) w->setAccessibleName(name);
    // A label's caption names the controls it labels.
    for (const QPointer<QWidget>& w : labelled_)
        if (Control* c = w ? controlOf(w) : nullptr) c->updateAccessibleName(c->mnemonic_);
}

void Control::userClick() {
    fire(onClick);
}
void Control::userDblClick() {
    fire(onDblClick);
}
void Control::userMouseDown(int b, int s, double x, double y) {
    fire(onMouseDown, b, s, x, y);
}
void Control::userMouseMove(int b, int s, double x, double y) {
    fire(onMouseMove, b, s, x, y);
}
void Control::userMouseUp(int b, int s, double x, double y) {
    fire(onMouseUp, b, s, x, y);
}

bool Control::userKeyDown(int& keyCode, int s) {
    Form& f = form();
    if (&f != this && f.keyPreview()) {
        f.fire(f.onKeyDown, keyCode, s);
        if (keyCode == 0) return false;
    }
    fire(onKeyDown, keyCode, s);
    return keyCode != 0;
}

bool Control::userKeyPress(int& ascii) {
    Form& f = form();
    if (&f != this && f.keyPreview()) {
        f.fire(f.onKeyPress, ascii);
        if (ascii == 0) return false;
    }
    fire(onKeyPress, ascii);
    return ascii != 0;
}

// Enter goes to the form's default button unless the control keeps it; Escape to the Cancel button.
bool Control::userKeyAction(int keyCode, int shiftState) {
    if (shiftState & (shift::Ctrl | shift::Alt)) return false;
    if (keyCode == key::Return && !takesEnter()) return form().pressDefault();
    if (keyCode == key::Escape) return form().pressCancel();
    return false;
}

// The control that a widget (or an inner widget of it) belongs to.
Control* controlOf(QWidget* w) {
    for (; w; w = w->parentWidget()) {
        const QVariant v = w->property(ControlProperty);
        if (v.isValid()) return static_cast<Control*>(v.value<void*>());
    }
    return nullptr;
}

int Container::toPixels(double v) const {
    return scaleMode() == ScaleMode::Twips ? int(std::lround(v / TwipsPerPixel)) : int(std::lround(v));
}

double Container::fromPixels(int px) const {
    return scaleMode() == ScaleMode::Twips ? double(px) * TwipsPerPixel : double(px);
}

QRect Container::clientRect() const {
    return containerWidget()->rect();
}

int Container::scaleWidth() const {
    return int(fromPixels(clientRect().width()));
}
int Container::scaleHeight() const {
    return int(fromPixels(clientRect().height()));
}

Control* Container::find(const QString& name) const {
    for (Control* c : controls_) {
        if (c->name() == name) return c;
        if (auto* inner = dynamic_cast<Container*>(c))
            if (Control* found = inner->find(name)) return found;
    }
    return nullptr;
}

} // namespace platform::forms
