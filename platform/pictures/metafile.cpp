/*
 * Plays a placeable Windows metafile onto a transparent image. loadMetafile takes the size from
 * the placeable header, checks the standard header, then walks the records and gives each one to a
 * Player until the end-of-file record. State records only change the Player's DcState. Drawing
 * records charge their estimated cost to a budget, copy the state they need to the painter, and
 * then paint. Parameters are read through Params, so a record too short for its fields ends in the
 * invalid-picture error, as do broken limits.
 */
#include "platform/pictures/metafile.h"

#include "platform/core/error.h"
#include "platform/files/text_file.h"
#include "platform/pictures/core/bitmap.h"
#include "platform/pictures/decoders.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>

#include <cmath>
#include <cstdlib>
#include <numbers>
#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

namespace platform::pictures {

namespace {

[[noreturn]] void invalid() {
    throw PlatformError(err::InvalidPicture, standardErrorText(err::InvalidPicture));
}

constexpr quint32 placeableKey = 0x9AC6CDD7;
// Key 4 bytes, handle 2, bounding box 8, units per inch 2, reserved 4, checksum 2.
constexpr qsizetype placeableSize = 22;
constexpr qsizetype headerSize = 18;
// The most pixels a played metafile may cover, a quarter of what a bitmap may: drawing is work on
// every pixel for each record, so a tiny file must not ask for a gigabyte picture.
constexpr qint64 maxMetafilePixels = 64LL * 1024 * 1024;
constexpr qint64 maxRecords = 1 << 20;
// The most pixels the records may paint together: a fixed amount for the many small shapes of clip art,
// and 64 coats of the whole picture. A few kilobytes of records each filling a large picture would
// otherwise take minutes.
constexpr double paintedPixelsAnyPicture = double(1 << 30);
// A 1000 x 1000 picture may have 1,073,741,824 + 64 x 1,000,000 = 1,137,741,824 pixels painted.
constexpr double paintedCoats = 64;
// Every save copies the whole drawing state, so the depth is limited to bound the memory.
constexpr qsizetype maxSaveDepth = 1024;
constexpr int maxFontPixels = 4096;

// Record functions.
enum Function : quint16 {
    Eof = 0x0000,
    SaveDc = 0x001E,
    RestoreDc = 0x0127,
    SetBkColor = 0x0201,
    SetBkMode = 0x0102,
    SetPolyFillMode = 0x0106,
    SetTextColor = 0x0209,
    SetTextAlign = 0x012E,
    SetWindowOrg = 0x020B,
    SetWindowExt = 0x020C,
    OffsetWindowOrg = 0x020F,
    ScaleWindowExt = 0x0410,
    LineTo = 0x0213,
    MoveTo = 0x0214,
    Arc = 0x0817,
    Ellipse = 0x0418,
    Pie = 0x081A,
    Rectangle = 0x041B,
    RoundRect = 0x061C,
    PatBlt = 0x061D,
    SetPixel = 0x041F,
    TextOut = 0x0521,
    Polygon = 0x0324,
    Polyline = 0x0325,
    SelectObject = 0x012D,
    Chord = 0x0830,
    ExtTextOut = 0x0A32,
    PolyPolygon = 0x0538,
    // The high byte of the block transfer codes is the parameter count of the form without a
    // bitmap, which play() compares with the record's length: 0x0940 >> 8 is 9, and with the 3
    // words of size and function the record has 12.
    DibBitBlt = 0x0940,
    DibStretchBlt = 0x0B41,
    StretchDib = 0x0F43,
    DeleteObject = 0x01F0,
    CreatePalette = 0x00F7,
    CreatePatternBrush = 0x01F9,
    CreatePenIndirect = 0x02FA,
    CreateFontIndirect = 0x02FB,
    CreateBrushIndirect = 0x02FC,
    CreateRegion = 0x06FF,
    DibCreatePatternBrush = 0x0142,
};

// Raster operations of the block transfers.
constexpr quint32 ropBlackness = 0x00000042;
constexpr quint32 ropWhiteness = 0x00FF0062;
constexpr quint32 ropPatCopy = 0x00F00021;
constexpr quint32 ropNotSrcCopy = 0x00330008;

// Little-endian words of bytes whose bounds were checked already: the core's reader never fails here.
quint16 le16(const uchar* p) {
    return core::Bytes(p, 2).u16(0);
}
quint32 le32(const uchar* p) {
    return core::Bytes(p, 4).u32(0);
}

// The parameters of one record; every read is checked against the record's own length.
class Params {
public:
    // Borrows the file's bytes, so it must not outlive them. has() and bytes() take byte offsets;
    // the typed readers take word indices and double them.
    Params(const uchar* data, qsizetype size) : data_(data), size_(size) {}

    qsizetype size() const { return size_; }
    bool has(qsizetype offset, qsizetype count) const {
        // Written as a subtraction so that a large count cannot overflow a sum with the offset.
        return offset >= 0 && count >= 0 && offset <= size_ && count <= size_ - offset;
    }
    const uchar* bytes(qsizetype offset, qsizetype count) const {
        if (!has(offset, count)) invalid();
        return data_ + offset;
    }
    quint16 u16(qsizetype word) const { return le16(bytes(word * 2, 2)); }
    qint16 s16(qsizetype word) const { return qint16(u16(word)); }
    quint32 u32(qsizetype word) const { return le32(bytes(word * 2, 4)); }
    // Red, green and blue lie in that byte order; the fourth byte is ignored.
    QColor color(qsizetype word) const {
        const uchar* c = bytes(word * 2, 4);
        return QColor(c[0], c[1], c[2]);
    }
    // x comes first here, as in point lists, whereas single points in the records are stored y
    // first.
    QPointF point(qsizetype word) const { return QPointF(s16(word), s16(word + 1)); }
    // Four words bottom, right, top, left: the order of the shape records.
    QRectF rect(qsizetype word) const {
        // Words 50, 100, 10, 20 give left 20, top 10, right 100, bottom 50. Swapped corners are
        // put in order.
        return QRectF(QPointF(s16(word + 3), s16(word + 2)), QPointF(s16(word + 1), s16(word))).normalized();
    }
    // A count of points stored from `word` on, as x, y pairs.
    QPolygonF points(qsizetype word, qint64 count) const {
        // Four bytes a point. The check comes before the reserve, so a false count cannot ask for
        // more memory than the record's own length justifies.
        if (count < 0 || !has(word * 2, count * 4)) invalid();
        QPolygonF polygon;
        polygon.reserve(count);
        for (qint64 i = 0; i < count; ++i)
            polygon << point(word + 2 * i);
        return polygon;
    }

private:
    const uchar* data_;
    qsizetype size_;
};

// `style` holds three fields: the line style in the low four bits, the cap in 0x0F00 and the join
// in 0xF000. prepare() takes them apart.
struct PenSpec {
    int style = 0; // PS_SOLID
    int width = 0; // logical units; 0 is one pixel
    QColor color = Qt::black;
};

struct FontSpec {
    int height = 0;     // logical units: negative is the character height, positive the cell height
    int escapement = 0; // tenths of a degree
    // 0 leaves the font's default weight.
    int weight = 0;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    QString face;
};

// Only the member that `type` names has meaning. Other marks an object that just takes up a slot.
struct GdiObject {
    enum class Type { Pen, Brush, Font, Other };
    Type type = Type::Other;
    PenSpec pen;
    QBrush brush;
    FontSpec font;
};

// The drawing state that SaveDC and RestoreDC keep.
struct DcState {
    QPointF windowOrg;
    // A zero side must never be stored, because transform() divides by both. Negative sides are
    // allowed and flip the axis.
    QSizeF windowExt{1, 1};
    PenSpec pen;
    QBrush brush{Qt::white};
    FontSpec font;
    QColor textColor = Qt::black;
    QColor bkColor = Qt::white;
    bool opaqueBk = true;
    Qt::FillRule fillRule = Qt::OddEvenFill;
    quint16 textAlign = 0;
    QPointF position;
};

// The angle Qt gives the point of an ellipse's rim that lies on the ray from its centre through p.
double rimAngle(const QRectF& box, QPointF p) {
    // Dividing by the radii turns the ellipse into a unit circle, and y is negated because Qt
    // counts angles counter-clockwise while y grows downwards. For a box from (-100, -50) to (100,
    // 50), the point (100, 50) gives atan2(-1, 1), or -45 degrees.
    const double rx = box.width() / 2, ry = box.height() / 2;
    if (rx <= 0 || ry <= 0) return 0;
    const QPointF c = box.center();
    return std::atan2(-(p.y() - c.y()) / ry, (p.x() - c.x()) / rx) * 180 / std::numbers::pi;
}

// Holds the painter on the image, the current state, the stack of saved states and the object
// table. The image must outlive the Player, and the Player must be gone before the image is
// converted, since its painter stays active until then.
class Player {
public:
    Player(QImage& image, const QRect& box, int objectCount)
        : image_(image), painter_(&image), objects_(objectCount),
          paintBudget_(paintedPixelsAnyPicture + paintedCoats * double(image.width()) * image.height()) {
        // The window starts as the placeable box, so a metafile that never sets a window still
        // fills the picture.
        dc_.windowOrg = box.topLeft();
        dc_.windowExt = box.size();
        painter_.setRenderHint(QPainter::Antialiasing, false);
        canDrawText_ = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
    }

    void play(quint16 function, quint32 recordWords, const Params& p);

private:
    QTransform transform() const {
        // With origin (100, 0) and extent 200 x 100 on a 400 x 200 picture the scale is 2, so x =
        // 100 lands on 0 and x = 300 on 400. A negative extent gives a negative scale, which
        // mirrors that axis.
        const double sx = image_.width() / dc_.windowExt.width();
        const double sy = image_.height() / dc_.windowExt.height();
        return QTransform(sx, 0, 0, sy, -dc_.windowOrg.x() * sx, -dc_.windowOrg.y() * sy);
    }
    void prepare(bool fill);
    void addObject(GdiObject object);
    void selectObject(int index);
    void drawArc(quint16 function, const Params& p);
    void drawText(QPointF at, const QByteArray& text, const std::vector<int>& dx, quint16 options,
                  const QRectF& box);
    void drawDib(const Params& p, qsizetype offset, QRectF dest, QRectF src, quint32 rop, bool fromBottom);
    void fillBlock(const QRectF& dest, quint32 rop);
    // What a record is about to paint, counted against the budget before it is painted: the pixels of a
    // filled shape's box on the picture, the length of a line times its pen's width. 481 past the budget.
    void charge(double pixels);
    void chargeFill(const QRectF& shape);
    void chargeStroke(const QPolygonF& points);
    void chargeShape(const QRectF& box); // drawn with the pen and the brush: hollow, its outline alone

    QImage& image_;
    QPainter painter_;
    DcState dc_;
    std::vector<DcState> saved_;
    std::vector<std::optional<GdiObject>> objects_;
    bool canDrawText_ = false;
    const double paintBudget_;
    double painted_ = 0;
};

// The extra 1 makes records that cover nothing count as well. The total only grows: restoring a
// saved state gives nothing back.
void Player::charge(double pixels) {
    painted_ += pixels + 1;
    if (painted_ > paintBudget_) invalid();
}

void Player::chargeFill(const QRectF& shape) {
    // The shape is mapped to picture pixels and cut to the picture, so a fill many times larger
    // than the picture costs no more than one full coat, plus its outline.
    const QRectF onPicture = transform().mapRect(shape.normalized()) & QRectF(image_.rect());
    charge(onPicture.width() * onPicture.height());
    chargeStroke(QPolygonF(shape.normalized()));
}

// Must be asked with the brush already in the state, as a hollow shape costs its outline alone.
void Player::chargeShape(const QRectF& box) {
    if (dc_.brush.style() == Qt::NoBrush)
        chargeStroke(QPolygonF(box.normalized()));
    else
        chargeFill(box);
}

void Player::chargeStroke(const QPolygonF& points) {
    const QTransform t = transform();
    const double width = std::max(1.0, std::abs(dc_.pen.width * t.m11()));
    double length = 0;
    for (qsizetype i = 1; i < points.size(); ++i) {
        const QPointF step = t.map(points[i]) - t.map(points[i - 1]);
        // A segment's length is taken as |dx| + |dy| in picture pixels and capped, because most of
        // a very long line falls outside. On a 100 x 100 picture a segment counts for at most 4 x
        // 200 = 800, times the pen's width.
        length += std::min(std::abs(step.x()) + std::abs(step.y()), 4.0 * (image_.width() + image_.height()));
    }
    charge(length * width);
}

// Copies the state to the painter just before a shape is drawn. It is needed each time, because
// state records do not touch the painter and other drawing methods leave their own transform on
// it.
void Player::prepare(bool fill) {
    const QTransform t = transform();
    painter_.setTransform(t);
    painter_.setBackground(dc_.bkColor);
    painter_.setBackgroundMode(dc_.opaqueBk ? Qt::OpaqueMode : Qt::TransparentMode);
    const int style = dc_.pen.style & 0x0F;
    if (style == 5) { // PS_NULL
        painter_.setPen(Qt::NoPen);
    } else {
        QPen pen(dc_.pen.color);
        // A pen thinner than a pixel on the picture is drawn one pixel wide.
        const double deviceWidth = std::abs(dc_.pen.width * t.m11());
        // Width 0 is Qt's cosmetic pen, one pixel at any scale. A pen of 10 units at scale 0.1
        // comes to 1 pixel and gets it; at scale 0.2 it comes to 2 and keeps its 10 units, which
        // the transform scales.
        pen.setWidthF(deviceWidth < 1.5 ? 0 : dc_.pen.width);
        static const Qt::PenStyle styles[] = {Qt::SolidLine,      Qt::DashLine, Qt::DotLine,  Qt::DashDotLine,
                                              Qt::DashDotDotLine, Qt::NoPen,    Qt::SolidLine};
        // The NoPen entry only keeps the table aligned with the style numbers, as style 5 was
        // handled above. Styles past the table are drawn solid.
        pen.setStyle(style < 7 ? styles[style] : Qt::SolidLine);
        const int cap = dc_.pen.style & 0x0F00, join = dc_.pen.style & 0xF000;
        pen.setCapStyle(cap == 0x0100 ? Qt::SquareCap : cap == 0x0200 ? Qt::FlatCap : Qt::RoundCap);
        pen.setJoinStyle(join == 0x1000 ? Qt::BevelJoin : join == 0x2000 ? Qt::MiterJoin : Qt::RoundJoin);
        painter_.setPen(pen);
    }
    // An empty brush fills nothing, so lines and open arcs do not pick up the selected brush.
    painter_.setBrush(fill ? dc_.brush : QBrush());
}

void Player::addObject(GdiObject object) {
    // A new object takes the lowest free slot of the table the header declared.
    for (auto& slot : objects_)
        if (!slot) {
            // Records refer to objects by slot number, so the numbering has to be reproduced
            // exactly: with slots 0 to 2 taken and 1 deleted, the next object must become 1.
            slot = std::move(object);
            return;
        }
    // More live objects than the header declared make the file invalid.
    invalid();
}

void Player::selectObject(int index) {
    // An index outside the table or an empty slot leaves the current selection as it is.
    if (index < 0 || index >= int(objects_.size()) || !objects_[index]) return;
    const GdiObject& object = *objects_[index];
    switch (object.type) {
    case GdiObject::Type::Pen:
        // The description is copied into the state, so deleting the object afterwards does not
        // disturb what is selected.
        dc_.pen = object.pen;
        break;
    case GdiObject::Type::Brush:
        dc_.brush = object.brush;
        break;
    case GdiObject::Type::Font:
        dc_.font = object.font;
        break;
    case GdiObject::Type::Other:
        break;
    }
}

void Player::drawArc(quint16 function, const Params& p) {
    // The end point comes first, each point y before x, then the bounding box.
    const QPointF end(p.s16(1), p.s16(0)), start(p.s16(3), p.s16(2));
    const QRectF box = p.rect(4);
    const double a = rimAngle(box, start);
    // From a start at 90 degrees to an end at 0 the difference is -90, which becomes a sweep of
    // 270.
    double sweep = std::fmod(rimAngle(box, end) - a, 360.0);
    if (sweep <= 0) sweep += 360; // counter-clockwise; equal ends make a whole ellipse
    // Qt takes arc angles in sixteenths of a degree: 90 degrees is 1440.
    const int a16 = int(std::lround(a * 16)), span16 = int(std::lround(sweep * 16));
    // An open arc has no inside to fill, so only the outline of its whole box is charged, however
    // short the arc is.
    if (function == Arc)
        chargeStroke(QPolygonF(box));
    else
        chargeShape(box);
    prepare(function != Arc);
    if (function == Arc)
        painter_.drawArc(box, a16, span16);
    else if (function == Pie)
        painter_.drawPie(box, a16, span16);
    else
        painter_.drawChord(box, a16, span16);
}

void Player::drawText(QPointF at, const QByteArray& text, const std::vector<int>& dx, quint16 options,
                      const QRectF& box) {
    const QTransform t = transform();
    constexpr quint16 etoOpaque = 0x0002, etoClipped = 0x0004;
    // The opaque rectangle is painted before the early return below, so it appears even when the
    // text is empty or cannot be drawn.
    if (options & etoOpaque) {
        chargeFill(box);
        painter_.setTransform(t);
        painter_.fillRect(box, dc_.bkColor);
    }
    // Fonts need the GUI application; without one the text is left out rather than the process ended.
    if (text.isEmpty() || !canDrawText_) return;
    // Clip, transform, pen and font set from here on are undone by the restore at the end, so they
    // do not leak into later records.
    painter_.save();
    painter_.setBackgroundMode(Qt::TransparentMode); // the background box is filled below, as the mode says
    if (options & etoClipped) {
        painter_.setTransform(t);
        painter_.setClipRect(box);
    }

    // The text is drawn in picture pixels with only a shift and a rotation, so the font is scaled
    // here. Absolute values keep letters readable when the window is mirrored.
    const double sx = std::abs(t.m11()), sy = std::abs(t.m22());
    QFont font(dc_.font.face.isEmpty() ? u"Sans Serif"_s : dc_.font.face);
    // A height of -20 at a vertical scale of 2 asks for 40 pixels; height 0 means 12 pixels at any
    // scale.
    const double wanted = dc_.font.height == 0 ? 12.0 : std::abs(dc_.font.height) * sy;
    font.setPixelSize(int(std::clamp(std::lround(wanted), 1L, long(maxFontPixels))));
    if (dc_.font.weight > 0) font.setWeight(QFont::Weight(std::clamp(dc_.font.weight, 100, 900)));
    font.setItalic(dc_.font.italic);
    font.setUnderline(dc_.font.underline);
    font.setStrikeOut(dc_.font.strikeOut);
    // If 40 pixels are wanted and the font at that size measures 48 from top to bottom, it is set
    // again at 40 x 40 / 48, rounded to 33.
    if (dc_.font.height > 0) { // a cell height: the character height is what is left without the leading
        const QFontMetricsF m(font);
        if (m.height() > 0)
            font.setPixelSize(int(
                std::clamp(std::lround(wanted * font.pixelSize() / m.height()), 1L, long(maxFontPixels))));
    }
    const QFontMetricsF metrics(font);
    const QString string = platform::files::fromWindows1252(text);

    // The advances in the record, when there are any, decide the width that alignment, background
    // and cost use; otherwise the font's own metrics do.
    double width = 0;
    if (dx.empty())
        width = metrics.horizontalAdvance(string);
    else
        for (int d : dx)
            width += d * sx;

    charge(std::abs(width) * metrics.height());
    const QPointF origin = t.map(at);
    painter_.setTransform(QTransform());
    painter_.translate(origin);
    // Escapement counts tenths of a degree counter-clockwise and Qt rotates clockwise, so 900
    // becomes -90 degrees.
    painter_.rotate(-dc_.font.escapement / 10.0);

    // By default the reference point is the top left of the text cell, which puts the baseline one
    // ascent below it.
    double x = 0, baseline = metrics.ascent();
    const quint16 align = dc_.textAlign;
    // Centring sets both bits (6) and right alignment only bit 2, so the full mask has to be
    // tested first. The vertical pair works alike: 24 puts the baseline on the point, 8 the bottom
    // of the cell.
    if ((align & 6) == 6)
        x = -width / 2;
    else if (align & 2)
        x = -width;
    if ((align & 24) == 24)
        baseline = 0;
    else if (align & 8)
        baseline = -metrics.descent();

    if (dc_.opaqueBk)
        painter_.fillRect(QRectF(x, baseline - metrics.ascent(), width, metrics.height()), dc_.bkColor);
    painter_.setFont(font);
    painter_.setPen(dc_.textColor);
    if (dx.empty()) {
        painter_.drawText(QPointF(x, baseline), string);
    } else {
        // Windows-1252 has one byte per character, so entry i of `dx` is the advance of character
        // i, scaled to picture pixels.
        for (qsizetype i = 0; i < string.size() && i < qsizetype(dx.size()); ++i) {
            painter_.drawText(QPointF(x, baseline), string.at(i));
            x += dx[i] * sx;
        }
    }
    painter_.restore();
}

// An operation other than the three below paints nothing, though its cost is still counted.
void Player::fillBlock(const QRectF& dest, quint32 rop) {
    chargeFill(dest);
    painter_.setTransform(transform());
    if (rop == ropBlackness)
        painter_.fillRect(dest, Qt::black);
    else if (rop == ropWhiteness)
        painter_.fillRect(dest, Qt::white);
    else if (rop == ropPatCopy)
        painter_.fillRect(dest, dc_.brush);
}

// A DIB from `offset` of the record onwards, its part `src` (in its own pixels) stretched over `dest`.
// A source or destination of negative width or height mirrors the bitmap, as a block transfer does.
// Of the raster operations only NOTSRCCOPY changes the bitmap; every other one draws it as SRCCOPY.
void Player::drawDib(const Params& p, qsizetype offset, QRectF dest, QRectF src, quint32 rop,
                     bool fromBottom) {
    // The size is checked before decoding: a compressed bitmap could claim far more than its bytes.
    const uchar* header = p.bytes(offset, 12);
    // The 12-byte core header has unsigned 16-bit sides. The longer headers have signed 32-bit
    // ones, where a negative height means the rows run from the top down.
    const quint32 headerBytes = le32(header);
    const bool core = headerBytes == 12;
    const qint64 dibWidth = core ? le16(header + 4) : qint32(le32(header + 4));
    const qint64 dibHeight = core ? le16(header + 6) : qint32(le32(header + 8));
    // Worked out in 64 bits, where even two sides of 2^31 multiply without overflow.
    if (dibWidth <= 0 || dibHeight == 0 || dibWidth * std::abs(dibHeight) > maxMetafilePixels) invalid();
    charge(double(dibWidth) * std::abs(dibHeight)); // decoded before it is drawn
    chargeFill(dest);
    // Wraps the rest of the record without copying it, so the array is good only while the file's
    // bytes are.
    const QByteArray dib = QByteArray::fromRawData(reinterpret_cast<const char*>(header), p.size() - offset);
    QImage bitmap = decodeDib(dib).image;
    // The rows of a top-down bitmap already count from the top, so nothing needs turning round.
    fromBottom = fromBottom && dibHeight > 0;
    // One negative side mirrors; negative sides in both source and destination cancel out. The
    // signs must be read before the rectangles are normalized below.
    const bool mirrorX = (src.width() < 0) != (dest.width() < 0);
    const bool mirrorY = (src.height() < 0) != (dest.height() < 0);
    src = src.normalized();
    dest = dest.normalized();
    // In a bitmap of 100 rows, a source at 10 with height 20 ends at 30, so its top moves to 100 -
    // 30 = 70.
    if (fromBottom) // the source rectangle counts from the bottom row of a bottom-up bitmap
        src.moveTop(bitmap.height() - src.bottom());
    if (mirrorX || mirrorY) {
        bitmap = bitmap.mirrored(mirrorX, mirrorY);
        // The source rectangle has to follow the mirrored pixels: columns 10 to 30 of 100 are now
        // columns 70 to 90.
        if (mirrorX) src.moveLeft(bitmap.width() - src.right());
        if (mirrorY) src.moveTop(bitmap.height() - src.bottom());
    }
    // Leaves before the scale below would divide by a zero side.
    if (src.isEmpty() || dest.isEmpty()) return;
    // Only the part of the source inside the bitmap is drawn, over the matching part of the destination.
    const QRectF inside = src & QRectF(bitmap.rect());
    if (inside.isEmpty()) return;
    // If the source is 200 wide, the bitmap only 100 and the destination 400, the scale is 2 and
    // the 100 columns that exist cover the first 200 units of the destination.
    const double kx = dest.width() / src.width(), ky = dest.height() / src.height();
    dest = QRectF(dest.left() + (inside.left() - src.left()) * kx,
                  dest.top() + (inside.top() - src.top()) * ky, inside.width() * kx, inside.height() * ky);
    if (rop == ropNotSrcCopy) bitmap.invertPixels();
    painter_.setTransform(transform());
    painter_.drawImage(dest, bitmap, inside);
}

// Carries out one record. The parameters are stored last argument first, which is why y is read
// before x and height before width. `recordWords` is the full length with size and function; only
// the block transfers need it.
void Player::play(quint16 function, quint32 recordWords, const Params& p) {
    switch (function) {
    case SaveDc:
        if (qsizetype(saved_.size()) >= maxSaveDepth) invalid();
        saved_.push_back(dc_);
        break;
    case RestoreDc: {
        const int n = p.s16(0);
        const qsizetype depth = saved_.size();
        // With three saves, -1 gives level 3 and 2 gives level 2. A level outside the stack
        // changes nothing.
        const qsizetype level = n < 0 ? depth + 1 + n : n; // negative counts back from the last save
        if (n == 0 || level < 1 || level > depth) break;
        dc_ = saved_[level - 1];
        // Drops the restored state and every one saved after it, so each save can be restored only
        // once.
        saved_.resize(level - 1);
        break;
    }
    case SetBkColor:
        dc_.bkColor = p.color(0);
        break;
    case SetTextColor:
        dc_.textColor = p.color(0);
        break;
    case SetBkMode: {
        const quint16 mode = p.u16(0);
        // 1 is transparent and 2 opaque; another value keeps the mode in force.
        if (mode == 1 || mode == 2) dc_.opaqueBk = mode == 2;
        break;
    }
    case SetPolyFillMode: {
        const quint16 mode = p.u16(0);
        if (mode == 1 || mode == 2) dc_.fillRule = mode == 2 ? Qt::WindingFill : Qt::OddEvenFill;
        break;
    }
    case SetTextAlign:
        dc_.textAlign = p.u16(0);
        break;
    case SetWindowOrg:
        dc_.windowOrg = QPointF(p.s16(1), p.s16(0));
        break;
    case SetWindowExt: {
        const int y = p.s16(0), x = p.s16(1);
        if (x != 0 && y != 0) dc_.windowExt = QSizeF(x, y); // an empty window is refused, as GDI does
        break;
    }
    case OffsetWindowOrg:
        dc_.windowOrg += QPointF(p.s16(1), p.s16(0));
        break;
    case ScaleWindowExt: {
        const int yDen = p.s16(0), yNum = p.s16(1), xDen = p.s16(2), xNum = p.s16(3);
        // A zero divisor leaves the window unchanged, and so does a result that truncates to zero.
        // An extent of 100 scaled by 1/3 becomes 33.
        if (xDen == 0 || yDen == 0) break;
        const QSizeF ext(std::trunc(dc_.windowExt.width() * xNum / xDen),
                         std::trunc(dc_.windowExt.height() * yNum / yDen));
        if (ext.width() != 0 && ext.height() != 0) dc_.windowExt = ext;
        break;
    }
    case MoveTo:
        dc_.position = QPointF(p.s16(1), p.s16(0));
        break;
    case LineTo: {
        const QPointF to(p.s16(1), p.s16(0));
        chargeStroke(QPolygonF({dc_.position, to}));
        prepare(false);
        painter_.drawLine(dc_.position, to);
        // The end of the line is where the next LineTo starts.
        dc_.position = to;
        break;
    }
    case Rectangle:
        chargeShape(p.rect(0));
        prepare(true);
        painter_.drawRect(p.rect(0));
        break;
    case Ellipse:
        chargeShape(p.rect(0));
        prepare(true);
        painter_.drawEllipse(p.rect(0));
        break;
    case RoundRect: {
        const double h = p.s16(0), w = p.s16(1);
        const QRectF box = p.rect(2);
        chargeShape(box);
        prepare(true);
        // The record holds the full width and height of the corner ellipse and Qt wants radii: a
        // width of 20 gives 10.
        painter_.drawRoundedRect(box, std::abs(w) / 2, std::abs(h) / 2);
        break;
    }
    case Arc:
    case Pie:
    case Chord:
        drawArc(function, p);
        break;
    case Polygon:
    case Polyline: {
        const QPolygonF points = p.points(1, p.s16(0));
        if (points.size() < 2) break;
        if (function == Polygon) chargeShape(points.boundingRect());
        // Edges are charged on their own, because a polygon that crosses back and forth can have
        // an outline far longer than that of its box.
        chargeStroke(points);
        prepare(function == Polygon);
        if (function == Polygon)
            painter_.drawPolygon(points, dc_.fillRule);
        else
            painter_.drawPolyline(points);
        break;
    }
    case PolyPolygon: {
        // The number of polygons comes first, then the point count of each, then all points in one
        // run. Two polygons of 3 and 4 points have their counts in words 1 and 2 and their 7
        // points from word 3 on.
        const int polygons = p.u16(0);
        qint64 total = 0;
        for (int i = 0; i < polygons; ++i)
            total += p.u16(1 + i);
        qsizetype word = 1 + polygons;
        const QPolygonF all = p.points(word, total); // checks every point lies in the record
        // All polygons go into one path, so the fill rule works across them and an inner one can
        // cut a hole.
        QPainterPath path;
        path.setFillRule(dc_.fillRule);
        qsizetype first = 0;
        for (int i = 0; i < polygons; ++i) {
            const int count = p.u16(1 + i);
            if (count >= 2) {
                path.addPolygon(all.mid(first, count));
                path.closeSubpath();
            }
            // Moves on even past a polygon too short to draw, or those after it would take the
            // wrong points.
            first += count;
        }
        chargeShape(path.boundingRect());
        chargeStroke(all);
        prepare(true);
        painter_.drawPath(path);
        break;
    }
    case SetPixel: {
        const QColor color = p.color(0);
        const QPointF at(p.s16(3), p.s16(2));
        const QPointF device = transform().map(at);
        // The point is mapped by hand and painted without a transform, so it covers exactly one
        // picture pixel at any scale.
        const int x = int(std::floor(device.x())), y = int(std::floor(device.y()));
        charge(1);
        if (image_.rect().contains(x, y)) {
            painter_.setTransform(QTransform());
            painter_.fillRect(QRect(x, y, 1, 1), color);
        }
        break;
    }
    case TextOut: {
        const int length = p.s16(0);
        if (length < 0) invalid();
        // The text is padded to whole words and the position follows it: 5 characters take 6 bytes
        // after the length, so y is word 4 and x word 5.
        const qsizetype padded = (length + 1) & ~1;
        const QByteArray text(reinterpret_cast<const char*>(p.bytes(2, length)), length);
        const qsizetype after = (2 + padded) / 2;
        drawText(QPointF(p.s16(after + 1), p.s16(after)), text, {}, 0, {});
        break;
    }
    case ExtTextOut: {
        const QPointF at(p.s16(1), p.s16(0));
        const int length = p.s16(2);
        const quint16 options = p.u16(3);
        if (length < 0) invalid();
        QRectF box;
        // The text starts after y, x, length and options (8 bytes), or after the rectangle's 8
        // further bytes when the options announce one.
        qsizetype offset = 8;
        if (options & 0x0006) { // ETO_OPAQUE or ETO_CLIPPED: a rectangle left, top, right, bottom
            box = QRectF(QPointF(p.s16(4), p.s16(5)), QPointF(p.s16(6), p.s16(7))).normalized();
            offset = 16;
        }
        const QByteArray text(reinterpret_cast<const char*>(p.bytes(offset, length)), length);
        offset += (length + 1) & ~1;
        std::vector<int> dx;
        // Advances are optional: they are used only if the record has room for one per character,
        // otherwise the font spaces the text.
        if (length > 0 && p.has(offset, qsizetype(length) * 2)) {
            dx.reserve(length);
            for (int i = 0; i < length; ++i)
                dx.push_back(p.s16(offset / 2 + i));
        }
        drawText(at, text, dx, options, box);
        break;
    }
    case PatBlt: {
        const quint32 rop = p.u32(0);
        const double h = p.s16(2), w = p.s16(3);
        const QPointF at(p.s16(5), p.s16(4));
        fillBlock(QRectF(at, QSizeF(w, h)).normalized(), rop);
        break;
    }
    case DibBitBlt:
    case DibStretchBlt: {
        const bool stretch = function == DibStretchBlt;
        const quint32 rop = p.u32(0);
        // Without a bitmap the record has one more word (reserved) and only paints a pattern.
        const bool noBitmap = recordWords == quint32(function >> 8) + 3u;
        // A running word index past the two words of the raster operation. The source size is
        // present only in the stretching form, and the reserved word only when there is no bitmap.
        qsizetype w = 2;
        double srcH = 0, srcW = 0;
        if (stretch) {
            srcH = p.s16(w++);
            srcW = p.s16(w++);
        }
        const QPointF srcAt(p.s16(w + 1), p.s16(w));
        w += 2;
        if (noBitmap) ++w;
        const double destH = p.s16(w), destW = p.s16(w + 1);
        const QPointF destAt(p.s16(w + 3), p.s16(w + 2));
        w += 4;
        // A plain transfer does not scale, so the source takes the size of the destination, signs
        // included.
        if (!stretch) {
            srcW = destW;
            srcH = destH;
        }
        // Not normalized yet, because drawDib reads mirroring from the signs.
        const QRectF dest(destAt, QSizeF(destW, destH));
        if (noBitmap)
            fillBlock(dest.normalized(), rop);
        else
            drawDib(p, w * 2, dest, QRectF(srcAt, QSizeF(srcW, srcH)), rop, false);
        break;
    }
    case StretchDib: {
        const quint32 rop = p.u32(0);
        const quint16 colorUsage = p.u16(2);
        const double srcH = p.s16(3), srcW = p.s16(4);
        const QPointF srcAt(p.s16(6), p.s16(5));
        const double destH = p.s16(7), destW = p.s16(8);
        const QPointF destAt(p.s16(10), p.s16(9));
        // Colours given as palette indices need a palette this player does not keep.
        if (colorUsage != 0) break;
        // The fixed parameters fill 11 words, so the bitmap starts at byte 22.
        drawDib(p, 22, QRectF(destAt, QSizeF(destW, destH)), QRectF(srcAt, QSizeF(srcW, srcH)), rop, true);
        break;
    }
    case CreatePenIndirect: {
        // Word 2, the y part of the pen's width, is not used; the colour starts at word 3.
        GdiObject object{GdiObject::Type::Pen, {p.u16(0), p.s16(1), p.color(3)}, {}, {}};
        object.pen.width = std::abs(object.pen.width);
        addObject(std::move(object));
        break;
    }
    case CreateBrushIndirect: {
        const quint16 style = p.u16(0);
        const QColor color = p.color(1);
        const quint16 hatch = p.u16(3);
        QBrush brush(color);
        if (style == 1) { // BS_NULL
            brush = QBrush();
        } else if (style == 2) { // BS_HATCHED
            static const Qt::BrushStyle hatches[] = {Qt::HorPattern,   Qt::VerPattern,
                                                     Qt::FDiagPattern, Qt::BDiagPattern,
                                                     Qt::CrossPattern, Qt::DiagCrossPattern};
            // A hatch number outside the table gives a solid brush of the same colour.
            brush.setStyle(hatch < 6 ? hatches[hatch] : Qt::SolidPattern);
        }
        addObject(GdiObject{GdiObject::Type::Brush, {}, brush, {}});
        break;
    }
    case CreateFontIndirect: {
        // Fetching all 18 fixed bytes at once refuses a shorter record, which also keeps the
        // length of the name below from going negative.
        const uchar* b = p.bytes(0, 18);
        FontSpec font;
        font.height = p.s16(0);
        font.escapement = p.s16(2);
        font.weight = p.s16(4);
        font.italic = b[10] != 0;
        font.underline = b[11] != 0;
        font.strikeOut = b[12] != 0;
        const qsizetype faceBytes = std::min<qsizetype>(32, p.size() - 18);
        const char* face = reinterpret_cast<const char*>(p.bytes(18, faceBytes));
        // The name ends at its first zero byte or, when it has none, at the end of the field.
        font.face = QString::fromLatin1(face, qstrnlen(face, uint(faceBytes)));
        addObject(GdiObject{GdiObject::Type::Font, {}, {}, font});
        break;
    }
    case CreatePalette:
    case CreatePatternBrush:
    case CreateRegion:
    case DibCreatePatternBrush:
        // Kept only so that the objects after them get their right slots.
        addObject(GdiObject{});
        break;
    case SelectObject:
        selectObject(p.u16(0));
        break;
    case DeleteObject: {
        const int index = p.u16(0);
        // Frees the slot for the next object created.
        if (index < int(objects_.size())) objects_[index].reset();
        break;
    }
    default:
        break; // records that change nothing this player shows
    }
}

} // namespace

// The checksum is the exclusive or of the first ten words and must equal the eleventh, so the key
// alone is not enough to pass.
bool isPlaceableMetafile(const QByteArray& bytes) {
    if (bytes.size() < placeableSize) return false;
    const auto* d = reinterpret_cast<const uchar*>(bytes.constData());
    if (le32(d) != placeableKey) return false;
    quint16 sum = 0;
    for (int i = 0; i < 10; ++i)
        sum ^= le16(d + 2 * i);
    return sum == le16(d + 20);
}

// Needs only the 22 bytes of the placeable header, so the size can be told without the records.
QSize metafileSize(const QByteArray& head) {
    if (!isPlaceableMetafile(head)) invalid();
    const auto* d = reinterpret_cast<const uchar*>(head.constData());
    const int left = qint16(le16(d + 6)), top = qint16(le16(d + 8));
    const int right = qint16(le16(d + 10)), bottom = qint16(le16(d + 12));
    const int inch = le16(d + 14);
    if (inch == 0) invalid();
    // Units become pixels at 96 to the inch: a box 2880 wide with 1440 units per inch is 192
    // pixels. The corners may come in either order.
    const qint64 width = std::llround(std::abs(right - left) * 96.0 / inch);
    const qint64 height = std::llround(std::abs(bottom - top) * 96.0 / inch);
    // Refuses a side that rounds to zero as well as too large a picture, so later code can divide
    // by the sides of the box.
    if (width <= 0 || height <= 0 || width > maxPictureSide || height > maxPictureSide ||
        width * height > maxMetafilePixels)
        invalid();
    return QSize(int(width), int(height));
}

Picture loadMetafile(const QByteArray& bytes) {
    // Has to come first: it checks the length and the key before the header is read again below.
    const QSize natural = metafileSize(bytes);
    const auto* d = reinterpret_cast<const uchar*>(bytes.constData());
    const qsizetype size = bytes.size();
    const int left = qint16(le16(d + 6)), top = qint16(le16(d + 8));
    const int right = qint16(le16(d + 10)), bottom = qint16(le16(d + 12));
    const qint64 width = natural.width(), height = natural.height();

    if (size < placeableSize + headerSize) invalid();
    const uchar* h = d + placeableSize;
    const quint16 type = le16(h), headerWords = le16(h + 2), version = le16(h + 4);
    // The header must be the standard 9 words, since the records are taken to begin right behind
    // it.
    if ((type != 1 && type != 2) || headerWords != headerSize / 2 || (version != 0x0100 && version != 0x0300))
        invalid();
    const int objectCount = le16(h + 10);

    QImage image(int(width), int(height), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) refuseForMemory();
    image.fill(Qt::transparent);
    {
        // The box is passed with its signs, so a header with swapped corners gives a window that
        // mirrors.
        Player player(image, QRect(left, top, right - left, bottom - top), objectCount);
        qsizetype pos = placeableSize + headerSize;
        qint64 records = 0;
        for (;;) {
            if (size - pos < 6) invalid(); // ends before its end-of-file record
            const quint32 words = le32(d + pos);
            const quint16 function = le16(d + pos + 4);
            // The length counts the three words of size and function. A smaller one, zero above
            // all, would keep the walk from moving forward, and a larger one than the bytes left
            // would run past the end.
            if (words < 3 || qint64(words) * 2 > size - pos) invalid();
            if (function == Eof) break;
            if (++records > maxRecords) invalid();
            // The parameters are what follows the 6 bytes of size and function: a record of 7
            // words has 14 - 6 = 8 bytes of them.
            player.play(function, words, Params(d + pos + 6, qsizetype(words) * 2 - 6));
            pos += qsizetype(words) * 2;
        }
    }
    // Done after the block above has destroyed the Player, because an image must not be converted
    // while a painter is active on it.
    image.convertTo(QImage::Format_ARGB32);
    return Picture{image, Picture::Kind::Metafile};
}

} // namespace platform::pictures
