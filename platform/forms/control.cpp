/*
 * Ties a Qt widget to a control: its place, colours, font and focus, and the handlers that user
 * actions run. The constructor links the two through a property and an event filter and enters the
 * control in its container's list; the destructor takes it out again and deletes the widget.
 * Geometry, visibility and tab stop are read back from the widget, while colours, tab index and
 * font changes not yet applied are kept here. A control without a container is treated as a form
 * and measures itself in twips.
 */
#include "platform/forms/control.h"

#include "platform/forms/control_events.h"
#include "platform/forms/desktop.h"
#include "platform/forms/form.h"
#include "platform/forms/toolkit.h"

#include <QColor>
#include <QPalette>
#include <cmath>

using namespace Qt::StringLiterals;

namespace platform::forms {

namespace {
constexpr const char* ControlProperty = "vastoControl";
} // namespace

Control::Control(Container* container, const QString& name, int index, QWidget* widget)
    : container_(container), name_(name), index_(index), widget_(widget),
      events_(std::make_unique<ControlEvents>(*this)) {
    // Stored as a Control pointer because controlOf() casts back to exactly that; the address of
    // another base or subclass could differ.
    widget->setProperty(ControlProperty, QVariant::fromValue<void*>(this));
    widget->setObjectName(this->name());
    if (exposesControlNames()) widget->setAccessibleDescription(this->name());
    widget->installEventFilter(events_.get());
    if (container_) {
        container_->controls_.push_back(this);
        // A child widget added to a window already on screen stays hidden until it is shown.
        widget->setVisible(true);
    }
}

// The container must still be alive here. The QPointer is null if Qt has already deleted the
// widget along with its parent, and deleting null does nothing.
Control::~Control() {
    if (container_) container_->controls_.removeAll(this);
    delete widget_.data();
}

QString Control::name() const {
    return index_ < 0 ? name_ : u"%1(%2)"_s.arg(name_).arg(index_);
}

// Needs a container, so a control without one has to override this.
Form& Control::form() const {
    return container_->form();
}

Desktop& Control::desktop() const {
    return form().desktop();
}

void Control::dispatch(const std::function<void()>& call) {
    desktop().dispatch(call);
}

// The inner widget's events go through the same filter as the control's own, and controlOf() finds
// this control from it. The focus policy is read once, here, so it has to be set before the call.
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

// Negative sizes become 0. A control's place is counted from the container's client origin, which
// is added here and taken off again in left() and top(); a form sets its outer frame instead.
void Control::setBounds(int l, int t, int w, int h) {
    const QSize size(std::max(0, toPixels(w)), std::max(0, toPixels(h)));
    if (const Form* f = asForm(this)) {
        const_cast<Form*>(f)->setOuterGeometry(QRect(QPoint(toPixels(l), toPixels(t)), size));
        return;
    }
    widget_->move(QPoint(toPixels(l), toPixels(t)) + clientOrigin());
    widget_->resize(size);
}

// The other three values are read back and set again. In twips they are multiples of 15, so they
// convert to the same pixels and do not drift.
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

// Tells whether the control itself was hidden; it stays true inside a hidden container, which
// reachable() checks for.
bool Control::visible() const {
    return !widget_->isHidden();
}
void Control::setVisible(bool v) {
    widget_->setVisible(v);
}
// Qt sets this attribute for a widget disabled by its own setEnabled(false), not for one that is
// grey because its container is disabled.
bool Control::enabled() const {
    return !widget_->testAttribute(Qt::WA_ForceDisabled);
}
void Control::setEnabled(bool v) {
    widget_->setEnabled(v);
    if (!v && dynamic_cast<const Container*>(this)) keepEnabledLookInside(*widget_);
}

// Climbs from the control through its containers, and one hidden or disabled on the way ends it.
// The control without a container is cast to Form unchecked, so nothing but a form may lack one.
bool Control::reachable() const {
    for (const Control* c = this;;) {
        if (!c->visible() || !c->enabled()) return false;
        if (!c->container_) return !static_cast<const Form*>(c)->closed();
        c = dynamic_cast<const Control*>(c->container_);
        if (!c) return false;
    }
}

// Records the colours for foreColor() and backColor() to report. The palette is left alone and the
// set flags stay false, so applyColors() does not apply them.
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
        // A child widget does not paint its palette background unless told to, so the colour could
        // stay unseen.
        widget_->setAutoFillBackground(true);
    }
    widget_->setPalette(p);
}

QString Control::fontName() const {
    return font().family();
}
double Control::fontSize() const {
    return font().pointSizeF();
}
bool Control::fontBold() const {
    return font().bold();
}
bool Control::fontItalic() const {
    return font().italic();
}

void Control::setFontSize(double points) {
    changeFont({.points = points});
}
void Control::setFontBold(bool on) {
    changeFont({.bold = on});
}
void Control::setFontItalic(bool on) {
    changeFont({.italic = on});
}

void Control::FontChanges::applyTo(QFont& f) const {
    if (points) f.setPointSizeF(*points);
    if (bold) f.setBold(*bold);
    if (italic) f.setItalic(*italic);
}

// Lays the waiting changes over the widget's font, so that a size set before the widget is shown
// reads back at once.
QFont Control::font() const {
    QFont f = widget_->font();
    fontChanges_.applyTo(f);
    return f;
}

// Merges field by field: bold set first and a size later are both kept. On a visible widget they
// are applied now, otherwise they wait for applyFont().
void Control::changeFont(const FontChanges& change) {
    if (change.points) fontChanges_.points = change.points;
    if (change.bold) fontChanges_.bold = change.bold;
    if (change.italic) fontChanges_.italic = change.italic;
    if (widget_->isVisible()) applyFont();
}

void Control::applyFont() const {
    if (fontChanges_.empty()) return;
    QFont f = widget_->font();
    fontChanges_.applyTo(f);
    // Cleared before setFont(), so that a call coming back here from the font change finds nothing
    // left to apply.
    fontChanges_ = {};
    widget_->setFont(f);
}

void Control::setMousePointer(int p) {
    mousePointer_ = p;
    if (p == pointer::Default)
        widget_->unsetCursor();
    else
        widget_->setCursor(qtCursorShape(p));
}

// The index is stored first, since the form then orders its controls anew.
void Control::setTabIndex(int i) {
    tabIndex_ = i;
    if (container_) form().applyTabOrder();
}

bool Control::tabStop() const {
    return widget_->focusPolicy() & Qt::TabFocus;
}

// Off means no focus by mouse click either, as NoFocus drops both; setFocus() from the program
// still works.
void Control::setTabStop(bool on) {
    widget_->setFocusPolicy(on ? Qt::StrongFocus : Qt::NoFocus);
}

void Control::setFocus() {
    widget_->setFocus(Qt::OtherFocusReason);
}

// Goes by the form's active control, not by Qt's focus widget, which may be an inner one such as
// an edit field.
bool Control::hasFocus() const {
    return form().activeControl() == this;
}

void Control::bringToFront() {
    widget_->raise();
}

QString windowTitleShown(const QString& caption) {
    return caption.isEmpty() ? u" "_s : caption;
}

// The thickness of the frame on each side: an outer left of 100 and an inner left of 108 give 8.
// Before the window system has framed the window, these can be 0.
QMargins windowFrame(const QWidget& window) {
    const QRect outer = window.frameGeometry(), inner = window.geometry();
    return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
            outer.bottom() - inner.bottom()};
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

// With key preview the form's handler runs first, and a 0 from it keeps the key from the control.
// When the form itself is the receiver the preview is skipped, or its handler would run twice.
bool Control::userKeyDown(int& keyCode, int s) {
    Form& f = form();
    if (&f != this && f.keyPreview()) {
        f.fire(f.onKeyDown, keyCode, s);
        if (keyCode == 0) return false;
    }
    fire(onKeyDown, keyCode, s);
    return keyCode != 0;
}

// The same order as userKeyDown(). The character is passed by reference, so a form that turns 97
// into 65 makes the control's handler see 65.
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
    // A control that keeps Enter falls through to false here: the key counts as unused, and the
    // default button is not pressed.
    if (keyCode == key::Return && !takesEnter()) return form().pressDefault();
    if (keyCode == key::Escape) return form().pressCancel();
    return false;
}

// The control that a widget (or an inner widget of it) belongs to.
Control* controlOf(QWidget* w) {
    // The nearest marked widget wins, so a click on a child control finds the child and not its
    // container. Null when no ancestor is marked.
    for (; w; w = w->parentWidget()) {
        const QVariant v = w->property(ControlProperty);
        if (v.isValid()) return static_cast<Control*>(v.value<void*>());
    }
    return nullptr;
}

} // namespace platform::forms
