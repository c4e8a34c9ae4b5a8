/*
 * Draws classic figures and text into a kept 32-bit image. Callers give coordinates in the canvas
 * scale; px() turns them into whole pixels and opaque() turns a classic colour into a pixel value.
 * Lines, boxes and single points are first rasterised into a transparent mask, which apply() then
 * combines with the image under the draw mode, while print() paints text straight onto the image.
 * The drawing methods share currentX and currentY, which are held in the canvas scale, not in
 * pixels.
 */
#include "platform/forms/canvas.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPen>
#include <QStringList>
#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace platform::forms {

namespace {

// 96 dots per inch: the text metrics and the drawing agree on it.
constexpr int dotsPerMeter = 3780;

// Negative sides become 0, and a zero side gives a null image. The pixels start uninitialised, so
// each caller fills them at once: the constructor through cls(), resize() with the back colour.
QImage newImage(QSize size) {
    QImage img(size.expandedTo(QSize(0, 0)), QImage::Format_RGB32);
    img.setDotsPerMeterX(dotsPerMeter);
    img.setDotsPerMeterY(dotsPerMeter);
    return img;
}

QImage newMask(QSize size) {
    QImage mask(size, QImage::Format_ARGB32_Premultiplied);
    mask.setDotsPerMeterX(dotsPerMeter);
    mask.setDotsPerMeterY(dotsPerMeter);
    mask.fill(Qt::transparent);
    return mask;
}

// An RGB32 pixel keeps its top byte at 0xFF. A system colour is looked up here, at drawing time,
// so a later palette change does not alter what is already drawn.
QRgb opaque(Color c) {
    return toQColor(c).rgb() | 0xFF000000u;
}

} // namespace

QFont classicFont(double pointSize, bool bold) {
    QFont font(u"DejaVu Sans"_s);
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

Canvas::Canvas(QSize pixels) : image_(newImage(pixels)), font_(classicFont()) {
    cls();
}

void Canvas::setImage(const QImage& image) {
    image_ = image.convertToFormat(QImage::Format_RGB32);
    image_.setDotsPerMeterX(dotsPerMeter);
    image_.setDotsPerMeterY(dotsPerMeter);
}

void Canvas::resize(QSize pixels) {
    pixels = pixels.expandedTo(QSize(0, 0));
    if (pixels == image_.size()) return;
    QImage next = newImage(pixels);
    next.fill(opaque(backColor_));
    if (!image_.isNull() && !next.isNull()) {
        QPainter p(&next);
        p.drawImage(0, 0, image_);
    }
    image_ = next;
}

double Canvas::toPixels(double v) const {
    return scaleMode_ == ScaleMode::Twips ? v / TwipsPerPixel : v;
}

double Canvas::fromPixels(double px) const {
    return scaleMode_ == ScaleMode::Twips ? px * TwipsPerPixel : px;
}

// Floor, unlike a plain cast, keeps negative positions in their own pixel: in twips 29 gives 1, 30
// gives 2 and -1 gives -1, not 0. The 1e-6 catches a quotient that rounding left just below a
// whole number.
int Canvas::px(double v) const {
    return int(std::floor(toPixels(v) + 1e-6));
}

void Canvas::setFont(const QFont& font) {
    font_ = font;
    font_.setStyleStrategy(QFont::NoAntialias);
}

void Canvas::apply(const QImage& mask, const QPoint& origin, QRgb pen, DrawMode mode) {
    const QRect area = QRect(origin, mask.size()).intersected(image_.rect());
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const auto* m = reinterpret_cast<const QRgb*>(mask.constScanLine(y - origin.y()));
        auto* row = reinterpret_cast<QRgb*>(image_.scanLine(y));
        for (int x = area.left(); x <= area.right(); ++x) {
            if (qAlpha(m[x - origin.x()]) == 0) continue;
            QRgb& pixel = row[x];
            // NotXor with a black pen inverts the pixel (0x123456 becomes 0xEDCBA9), with a white
            // pen it leaves it alone. Invert and NotXor both restore the pixel when the same
            // figure is drawn a second time, which is why a pixel must not be combined twice in
            // one call.
            switch (mode) {
            case DrawMode::Copy:
                pixel = pen;
                break;
            case DrawMode::Invert:
                pixel = 0xFF000000 | ~pixel;
                break;
            case DrawMode::NotXor:
                pixel = 0xFF000000 | ~(pen ^ pixel);
                break;
            }
        }
    }
}

void Canvas::line(double x1, double y1, double x2, double y2, std::optional<Color> colour, LineKind kind) {
    const QRgb pen = opaque(colour.value_or(foreColor_));
    const QPoint a(px(x1), px(y1));
    const QPoint b(px(x2), px(y2));
    // Moved before the early returns below, so the print position follows even a figure that lies
    // wholly outside the canvas.
    currentX = x2;
    currentY = y2;

    if (kind == LineKind::FilledBox) {
        // The corners may come in either order. In twips, (0, 0) to (150, 150) gives pixel corners
        // 0 and 10 and fills 0 to 9; corners in the same pixel column or row fill nothing.
        const QRect box = QRect(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                                QPoint(std::max(a.x(), b.x()) - 1, std::max(a.y(), b.y()) - 1))
                              .intersected(image_.rect());
        if (box.isEmpty()) return;
        QImage mask = newMask(box.size());
        mask.fill(Qt::black);
        apply(mask, box.topLeft(), pen, drawMode_);
        return;
    }

    // Rasterise the figure, clipped to the canvas plus the pen's reach, into a coverage mask, so
    // that every pixel is combined exactly once whatever the figure's overlaps.
    const int reach = drawWidth_;
    const QRect bounds =
        QRect(a, b).normalized().adjusted(-reach, -reach, reach, reach).intersected(image_.rect());
    if (bounds.isEmpty()) return;
    QImage mask = newMask(bounds.size());
    {
        QPainter p(&mask);
        p.translate(-bounds.topLeft());
        QPen qpen(Qt::black, drawWidth_ == 1 ? 0 : drawWidth_,
                  drawStyle_ == DrawStyle::DashDotDot ? Qt::DashDotDotLine : Qt::SolidLine, Qt::FlatCap,
                  Qt::MiterJoin);
        p.setPen(qpen);
        p.setBrush(Qt::NoBrush);
        if (kind == LineKind::Box) {
            // A one-pixel outline covers one pixel more than the rectangle's width and height, so
            // the rectangle is made one smaller to end on the far corner.
            p.drawRect(QRect(a, b).normalized().adjusted(0, 0, -1, -1));
        } else if (a == b) {
            p.drawPoint(a);
        } else {
            p.drawLine(a, b);
        }
    }
    if (kind == LineKind::Line && drawWidth_ == 1 && drawStyle_ == DrawStyle::Solid && bounds.contains(b)) {
        // Both ends belong to the line, whatever the rasteriser does with the last one.
        mask.setPixel(b - bounds.topLeft(), 0xFF000000);
    }
    apply(mask, bounds.topLeft(), pen, drawMode_);
}

void Canvas::pset(double x, double y, std::optional<Color> colour) {
    const QPoint at(px(x), px(y));
    currentX = x;
    currentY = y;
    if (!image_.rect().contains(at)) return;
    QImage mask = newMask(QSize(1, 1));
    mask.fill(Qt::black);
    apply(mask, at, opaque(colour.value_or(foreColor_)), drawMode_);
}

Color Canvas::point(double x, double y) const {
    const QPoint at(px(x), px(y));
    if (!image_.rect().contains(at)) return OutsideColor;
    return fromQColor(QColor(image_.pixel(at)));
}

void Canvas::print(const QString& text) {
    const QFontMetrics fm(font_, &image_);
    const QStringList lines = text.split(QLatin1Char('\n'));
    int y = px(currentY);
    const int x = px(currentX);
    // Without an image nothing can be painted, but the print position still moves down by the same
    // number of lines.
    if (!image_.isNull()) {
        QPainter p(&image_);
        p.setFont(font_);
        p.setPen(QColor(opaque(foreColor_)));
        for (const QString& l : lines) {
            p.drawText(x, y + fm.ascent(), QString(l).remove(QLatin1Char('\r')));
            y += fm.height();
        }
    } else {
        y += fm.height() * int(lines.size());
    }
    currentX = 0;
    currentY = fromPixels(y);
}

double Canvas::textWidth(const QString& text) const {
    const QFontMetrics fm(font_, &image_);
    int widest = 0;
    for (const QString& l : text.split(QLatin1Char('\n')))
        widest = std::max(widest, fm.horizontalAdvance(QString(l).remove(QLatin1Char('\r'))));
    return fromPixels(widest);
}

double Canvas::textHeight(const QString& text) const {
    // Measured against the image, so its resolution applies as in print(). Empty text still counts
    // as one line, and a trailing line break adds one.
    const QFontMetrics fm(font_, &image_);
    return fromPixels(fm.height() * int(text.split(QLatin1Char('\n')).size()));
}

void Canvas::cls() {
    image_.fill(opaque(backColor_));
    currentX = 0;
    currentY = 0;
}

} // namespace platform::forms
