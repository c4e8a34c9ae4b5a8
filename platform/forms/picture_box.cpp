#include "platform/forms/picture_box.h"

#include "platform/forms/toolkit.h"

#include <QEvent>
#include <QFrame>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>
#include <algorithm>

namespace platform::forms {

class PictureSurface : public OwnMouse<QFrame> {
public:
    PictureSurface(PictureBox& box, QWidget* parent) : OwnMouse<QFrame>(parent), box(box) {
        setProperty(PictureProperty, QStringLiteral("box"));
    }

protected:
    void paintEvent(QPaintEvent* e) override {
        QFrame::paintEvent(e);
        QPainter p(this);
        const QRect inside = contentsRect();
        p.drawImage(inside.topLeft(), box.shownImage());
        // On a window with an alpha visual the picture's own transparency shows, not the box's colour.
        if (window()->testAttribute(Qt::WA_TranslucentBackground) && box.picture_.image.hasAlphaChannel()) {
            p.save();
            p.setClipRect(inside);
            p.setCompositionMode(QPainter::CompositionMode_Source);
            p.drawImage(inside.topLeft(), box.picture_.image);
            p.restore();
        }
        if (!hasFocus()) return;
        // The focus, and the keyboard's pointer, over the picture but not in it: inverted, so that
        // they show on any colour.
        p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        p.setPen(QPen(Qt::white, 1, Qt::DotLine));
        p.drawRect(inside.adjusted(0, 0, -1, -1));
        if (!box.keyPointer_) return;
        p.setPen(QPen(Qt::white, 1));
        const QPoint at = inside.topLeft() + box.pointer_;
        p.drawLine(at - QPoint(5, 0), at - QPoint(1, 0));
        p.drawLine(at + QPoint(1, 0), at + QPoint(5, 0));
        p.drawLine(at - QPoint(0, 5), at - QPoint(0, 1));
        p.drawLine(at + QPoint(0, 1), at + QPoint(0, 5));
    }
    void focusInEvent(QFocusEvent* e) override {
        QFrame::focusInEvent(e);
        update();
    }
    void focusOutEvent(QFocusEvent* e) override {
        QFrame::focusOutEvent(e);
        box.releasePointer();
        update();
    }

private:
    PictureBox& box;
};

PictureBox::PictureBox(Container* container, const QString& name, int index)
    : PictureBox(container, name, index,
                 new PictureSurface(*this, container ? container->containerWidget() : nullptr)) {}

PictureBox::PictureBox(Container* container, const QString& name, int index, PictureSurface* surface)
    : Control(container, name, index, surface), surface_(surface) {
    surface_->setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
    surface_->setMouseTracking(true);
    setDefaultColors(syscolor::WindowText, syscolor::ButtonFace);
    applyColors();
    rebuildKept();
}

PictureBox::~PictureBox() = default;

QPoint PictureBox::mouseOrigin() const {
    return clientRect().topLeft();
}

QWidget* PictureBox::containerWidget() const {
    return qtWidget();
}

QRect PictureBox::clientRect() const {
    return surface_->contentsRect();
}

double PictureBox::insideWidth() const {
    // The contents rectangle can come out negative when the box is smaller than its frame; that
    // counts as zero.
    return canvas_.fromPixels(std::max(0, clientRect().width()));
}

double PictureBox::insideHeight() const {
    return canvas_.fromPixels(std::max(0, clientRect().height()));
}

void PictureBox::setBorderStyle(int style) {
    border_ = style == 0 ? 0 : 1;
    // Must be measured before the frame changes. If a new frame is 2 pixels wide, the inside moves
    // from (0, 0) to (2, 2), and the controls within are moved by that difference.
    const QPoint before = clientRect().topLeft();
    surface_->setFrameStyle(border_ ? QFrame::WinPanel | QFrame::Sunken : QFrame::NoFrame);
    // The controls inside keep their place in the box's scale, so they move with the border.
    const QPoint shift = clientRect().topLeft() - before;
    if (!shift.isNull())
        for (Control* c : controls())
            c->qtWidget()->move(c->qtWidget()->pos() + shift);
    // Fitting comes first, since it may change the inside size that insideResized() then takes
    // over.
    fitToPicture();
    insideResized();
}

void PictureBox::setAutoRedraw(bool on) {
    // Must run before autoRedraw_ changes, because it uses the flag to tell which image holds the
    // kept drawing.
    insideResized();
    if (on == autoRedraw_) return;
    autoRedraw_ = on;
    // What shows now becomes the kept image either way.
    kept_ = on ? QImage() : canvas_.image();
}

void PictureBox::setShownSize(QSize pixels) {
    shownSize_ = pixels;
    if (pixels.isEmpty())
        qtWidget()->clearMask();
    else
        qtWidget()->setMask(QRegion(QRect(QPoint(), pixels)));
}

void PictureBox::setAutoSize(bool on) {
    autoSize_ = on;
    fitToPicture();
}

void PictureBox::fitToPicture() {
    if (!autoSize_ || picture_.isNull()) return;
    // The space taken by the frame on both sides: with a frame of 2 pixels, a 100x80 picture makes
    // the box 104x84.
    const QSize edges = surface_->size() - surface_->contentsRect().size();
    surface_->resize(picture_.image.size() + edges);
}

// Brings the images to the current inside size, and does nothing when they have it already. The
// back colour, the picture and the kept drawing are laid over each other in that order, so a grown
// box shows more of the picture in the new strip. With keeping off, whatever was drawn on the
// layer is lost here.
void PictureBox::insideResized() {
    const QSize inside = surface_->contentsRect().size().expandedTo(QSize(0, 0));
    if (inside == canvas_.image().size()) return;
    const QImage old = autoRedraw_ ? canvas_.image() : kept_;
    QImage next(inside, QImage::Format_RGB32);
    next.fill(toQColor(backColor()).rgb());
    // An inside without width or height gives a null image, which cannot be painted on.
    if (!next.isNull()) {
        QPainter p(&next);
        if (!picture_.isNull()) p.drawImage(0, 0, picture_.image);
        if (!old.isNull()) p.drawImage(0, 0, old);
    }
    canvas_.setImage(next);
    if (!autoRedraw_) kept_ = canvas_.image();
    surface_->update();
}

// Starts again from the back colour and the picture; unlike insideResized(), it drops the kept
// drawing as well.
void PictureBox::rebuildKept() {
    const QSize inside = surface_->contentsRect().size().expandedTo(QSize(0, 0));
    QImage next(inside, QImage::Format_RGB32);
    next.fill(toQColor(backColor()).rgb());
    if (!next.isNull() && !picture_.isNull()) {
        QPainter p(&next);
        p.drawImage(0, 0, picture_.image);
    }
    canvas_.setImage(next);
    if (!autoRedraw_) kept_ = canvas_.image();
    surface_->update();
}

void PictureBox::setPicture(const pictures::Picture& picture) {
    picture_ = picture;
    // An image that arrives without a kind is taken as a bitmap.
    if (!picture_.image.isNull() && picture_.kind == pictures::Picture::Kind::None)
        picture_.kind = pictures::Picture::Kind::Bitmap;
    // The box takes its new size first, so that the image is then built once at the right size.
    fitToPicture();
    rebuildKept();
}

void PictureBox::setPicture(const QImage& image) {
    setPicture(
        pictures::Picture{image.convertToFormat(QImage::Format_ARGB32), pictures::Picture::Kind::Bitmap});
}

void PictureBox::clearPicture() {
    setPicture(pictures::Picture{});
}

QImage PictureBox::image() const {
    // Reading counts as a use of the image, so an outstanding change of size is applied even from
    // this const method.
    const_cast<PictureBox*>(this)->insideResized();
    return autoRedraw_ ? canvas_.image() : kept_;
}

void PictureBox::applyColors() {
    Control::applyColors();
    canvas_.setForeColor(foreColor());
    canvas_.setBackColor(backColor());
}

void PictureBox::setBackColor(Color c) {
    // The base class goes first, because the fill in rebuildKept() reads backColor().
    Control::setBackColor(c);
    insideResized();
    rebuildKept();
    canvas_.currentX = canvas_.currentY = 0;
}

// The canvas is the target in both modes. What differs is whether kept_ holds an older image to
// return to.
Canvas& PictureBox::target() {
    insideResized();
    return canvas_;
}

void PictureBox::shown() {
    surface_->update();
}

void PictureBox::line(double x1, double y1, double x2, double y2, std::optional<Color> colour,
                      LineKind kind) {
    target().line(x1, y1, x2, y2, colour, kind);
    shown();
}

void PictureBox::pset(double x, double y, std::optional<Color> colour) {
    target().pset(x, y, colour);
    shown();
}

Color PictureBox::point(double x, double y) const {
    const_cast<PictureBox*>(this)->insideResized();
    return canvas_.point(x, y);
}

void PictureBox::syncFont() const {
    applyFont();
    QFont f = surface_->font();
    canvas_.setFont(f);
}

void PictureBox::print(const QString& text) {
    syncFont();
    target().print(text);
    shown();
}

double PictureBox::textWidth(const QString& text) const {
    syncFont();
    return canvas_.textWidth(text);
}

double PictureBox::textHeight(const QString& text) const {
    syncFont();
    return canvas_.textHeight(text);
}

void PictureBox::cls() {
    insideResized();
    // With keeping on, the kept drawing is cleared too. With keeping off, only the layer goes, and
    // drawing kept earlier comes back with kept_.
    if (autoRedraw_)
        rebuildKept();
    else
        canvas_.setImage(kept_);
    canvas_.currentX = canvas_.currentY = 0;
    surface_->update();
}

void PictureBox::refresh() {
    insideResized();
    // With keeping on, the canvas is itself the kept image, so a repaint is enough.
    if (!autoRedraw_) canvas_.setImage(kept_);
    surface_->update();
}

void PictureBox::copy(const QRect& to, const QImage& source, const QRect& from, StretchMode mode) {
    Canvas& c = target();
    // Works on a copy of the canvas image. QImage separates shared data on the first write, so
    // when a box copies from itself the source still holds the old pixels, even where the two
    // rectangles overlap.
    QImage img = c.image();
    pictures::stretchCopy(img, to, source, from, mode);
    // A block copy leaves the print position where it was, so it is put back after the image is
    // replaced.
    const double cx = c.currentX, cy = c.currentY;
    c.setImage(img);
    c.currentX = cx;
    c.currentY = cy;
    shown();
}

void PictureBox::paintPicture(const pictures::Picture& picture, double x, double y,
                              std::optional<double> width, std::optional<double> height) {
    if (picture.isNull()) return;
    insideResized();
    // A given size is in the box's scale, but a missing one falls back to the picture's pixels: a
    // 32x32 picture without width and height covers 32x32 pixels in any scale mode.
    const int w = width ? qRound(canvas_.toPixels(*width)) : picture.width();
    const int h = height ? qRound(canvas_.toPixels(*height)) : picture.height();
    copy(QRect(qRound(canvas_.toPixels(x)), qRound(canvas_.toPixels(y)), w, h), picture.image,
         picture.image.rect(), stretchMode_);
}

void PictureBox::setKeyboardPointer(bool on) {
    keyPointer_ = on;
    // Switching the pointer off also takes the box out of the Tab order, even if it was a Tab stop
    // before.
    setTabStop(on);
    surface_->update();
}

double PictureBox::pointerX() const {
    return canvas_.fromPixels(pointer_.x());
}

double PictureBox::pointerY() const {
    return canvas_.fromPixels(pointer_.y());
}

void PictureBox::setPointer(double x, double y) {
    const QSize inside = clientRect().size();
    // Keeps the point on the inside: a width of 100 allows 0 to 99. The inner max keeps the upper
    // bound from falling below 0, which std::clamp does not allow.
    pointer_ = QPoint(std::clamp(int(qRound(canvas_.toPixels(x))), 0, std::max(0, inside.width() - 1)),
                      std::clamp(int(qRound(canvas_.toPixels(y))), 0, std::max(0, inside.height() - 1)));
    surface_->update();
}

bool PictureBox::userKeyAction(int keyCode, int shiftState) {
    if (!keyPointer_ && tabStop() && !shiftState && (keyCode == key::Space || keyCode == key::Return)) {
        userClick();
        return true;
    }
    // Shift is let through because arrowStep() uses it for the larger step; Ctrl and Alt
    // combinations go to the base class.
    if (!keyPointer_ || (shiftState & (shift::Ctrl | shift::Alt)))
        return Control::userKeyAction(keyCode, shiftState);
    if (const QPoint by = key::arrowStep(keyCode, shiftState); !by.isNull()) {
        setPointer(canvas_.fromPixels(pointer_.x() + by.x()), canvas_.fromPixels(pointer_.y() + by.y()));
        // Moves are reported after the pointer has been clamped, so a drag at the edge repeats the
        // edge position.
        if (held_) userMouseMove(mouse::Left, 0, pointerX(), pointerY());
        return true;
    }
    switch (keyCode) {
    case key::Space:
        // A repeated Space, as from a key held down, does not press the button again.
        if (!held_) {
            held_ = true;
            userMouseDown(mouse::Left, 0, pointerX(), pointerY());
        }
        return true;
    case key::Return:
        // Enter finishes the click. Space, Right, Enter gives MouseDown, MouseMove, MouseUp,
        // Click; Enter alone gives MouseDown, MouseUp, Click. held_ is set so that
        // releasePointer() does raise the MouseUp.
        if (!held_) userMouseDown(mouse::Left, 0, pointerX(), pointerY());
        held_ = true;
        releasePointer();
        userClick();
        return true;
    default:
        return Control::userKeyAction(keyCode, shiftState);
    }
}

// The held button goes up where the pointer is, as when the mouse lets it go.
void PictureBox::releasePointer() {
    if (!held_) return;
    // Cleared before the event is raised, so that a handler which takes the focus away does not
    // cause a second MouseUp.
    held_ = false;
    userMouseUp(mouse::Left, 0, pointerX(), pointerY());
}

void PictureBox::bitBlt(int x, int y, int w, int h, const PictureBox& source, int sx, int sy) {
    // shownImage() does not apply an outstanding change of size itself, so the source is brought
    // up to date first.
    const_cast<PictureBox&>(source).insideResized();
    copy(QRect(x, y, w, h), source.shownImage(), QRect(sx, sy, w, h), StretchMode::ColorOnColor);
}

void PictureBox::stretchBlt(int x, int y, int w, int h, const PictureBox& source, int sx, int sy, int sw,
                            int sh) {
    const_cast<PictureBox&>(source).insideResized();
    stretchBlt(x, y, w, h, source.shownImage(), sx, sy, sw, sh);
}

void PictureBox::stretchBlt(int x, int y, int w, int h, const QImage& source, int sx, int sy, int sw,
                            int sh) {
    // Both rectangles are in pixels, whatever the scale mode; the stretch mode is that of the
    // receiving box.
    copy(QRect(x, y, w, h), source, QRect(sx, sy, sw, sh), stretchMode_);
}

} // namespace platform::forms
