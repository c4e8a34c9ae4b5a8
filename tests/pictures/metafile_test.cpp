// The metafile player: natural size, what each record draws, and damaged files refused with 481.
#include "tests/harness/error_of.h"
#include "tests/pictures/gui_application.h"

#include "platform/core/error.h"
#include "platform/pictures/metafile.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QRect>
#include <QtEndian>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using platform::PlatformError;
using namespace platform::pictures;

namespace {

// Builds metafiles byte by byte, plays them with loadMetafile and reads single pixels of the
// resulting picture. MetafileWriter collects records through chained calls and adds the two
// headers and the end record when the bytes are asked for, so sizes and checksum fit whatever was
// recorded. The drawing tests look at points chosen well inside or outside a shape, and at counts
// where exact pixels depend on a font or a curve. The damage tests patch or cut sound files by
// byte offset, so they depend on the layout that the writer produces.
constexpr QRgb transparent = 0x00000000;
// Colours carry full alpha, so black, 0xFF000000, differs from a pixel that was not drawn on,
// which is zero throughout.
constexpr QRgb red = 0xFFFF0000, green = 0xFF00FF00, blue = 0xFF0000FF, white = 0xFFFFFFFF,
               black = 0xFF000000;

void put16(QByteArray& b, int v) {
    // Keeps the low 16 bits, so negative coordinates go out in two's complement: -100 becomes
    // 0xFF9C, stored as 9C FF.
    const quint16 le = qToLittleEndian(quint16(v));
    b.append(reinterpret_cast<const char*>(&le), 2);
}
void put32(QByteArray& b, quint32 v) {
    // The low half goes first, which with put16 gives a little-endian number: 0x9AC6CDD7 is stored
    // as D7 CD C6 9A.
    put16(b, int(v & 0xFFFF));
    put16(b, int(v >> 16));
}
void putColor(QByteArray& b, QRgb c) {
    // Metafile colours are stored red first with a zero byte at the end, the opposite order to the
    // blue-first colour table and pixels of a DIB.
    b.append(char(qRed(c))).append(char(qGreen(c))).append(char(qBlue(c))).append('\0');
}

// A packed DIB with a BITMAPINFOHEADER, from pixels given top row first; 1, 4 and 8 bits get a colour
// table of the distinct colours.
QByteArray makeDib(int bpp, int width, int height, const std::vector<QRgb>& pixels) {
    // Colours enter the table in the order they are first met, and the pixel loop finds their
    // index by searching it again. The caller must not give more distinct colours than `bpp` bits
    // can number, so two for 1 bit.
    std::vector<QRgb> palette;
    if (bpp <= 8)
        for (QRgb p : pixels)
            if (std::find(palette.begin(), palette.end(), p) == palette.end()) palette.push_back(p);
    QByteArray b;
    put32(b, 40);
    put32(b, quint32(width));
    put32(b, quint32(height)); // bottom-up
    put16(b, 1);
    put16(b, bpp);
    put32(b, 0);
    put32(b, 0);
    put32(b, 0);
    put32(b, 0);
    // The number of colours really in the table. It is 0 for 24 and 32 bits, where no table
    // follows the header.
    put32(b, quint32(palette.size()));
    put32(b, 0);
    for (QRgb p : palette)
        b.append(char(qBlue(p))).append(char(qGreen(p))).append(char(qRed(p))).append('\0');
    // Rows are padded to a multiple of four bytes. Two pixels of 24 bits are 48 bits, giving (48 +
    // 31) / 32 = 2 units, or 8 bytes; at 1 bit the row still takes 4.
    const int stride = (width * bpp + 31) / 32 * 4;
    // A positive height means the bottom row is stored first, so the rows given top first are
    // written backwards.
    for (int row = height - 1; row >= 0; --row) {
        QByteArray line(stride, '\0');
        for (int x = 0; x < width; ++x) {
            const QRgb p = pixels[size_t(row * width + x)];
            if (bpp <= 8) {
                const int index = int(std::find(palette.begin(), palette.end(), p) - palette.begin());
                const int bit = x * bpp;
                // The leftmost pixel takes the highest bits of its byte. At 4 bits, x = 0 is
                // shifted by 4 and x = 1 by 0; at 1 bit, x = 1 is shifted by 6.
                line[bit / 8] = char(uchar(line[bit / 8]) | index << (8 - bpp - bit % 8));
            } else {
                // Three bytes are set for each pixel. At 32 bits the fourth keeps the zero the
                // line was filled with.
                const int at = x * bpp / 8;
                line[at] = char(qBlue(p));
                line[at + 1] = char(qGreen(p));
                line[at + 2] = char(qRed(p));
            }
        }
        b += line;
    }
    return b;
}

// Writes a placeable metafile record by record.
class MetafileWriter {
public:
    explicit MetafileWriter(QRect box = QRect(0, 0, 100, 100), int inch = 96, int objects = 8)
        : box_(box), inch_(inch), objects_(objects) {}

    // Words are written in the order given. Most records hold their arguments in reverse, last one
    // first, which is why the methods below pass y before x and bottom before left.
    MetafileWriter& record(quint16 function, const std::vector<int>& words) {
        QByteArray params;
        for (int w : words)
            put16(params, w);
        return raw(function, params);
    }
    MetafileWriter& raw(quint16 function, const QByteArray& params) {
        // The size is in 16-bit words and counts the record's own header: two words for the size
        // and one for the function. A rectangle with four parameters therefore says 7.
        put32(records_, quint32(3 + params.size() / 2));
        put16(records_, function);
        records_ += params;
        if (params.size() % 2) records_.append('\0');
        return *this;
    }

    MetafileWriter& windowOrg(int x, int y) { return record(0x020B, {y, x}); }
    MetafileWriter& windowExt(int x, int y) { return record(0x020C, {y, x}); }
    // The width is a point of which the second half is unused, hence the zero word between width
    // and colour.
    MetafileWriter& pen(int style, int width, QRgb c) {
        QByteArray p;
        put16(p, style);
        put16(p, width);
        put16(p, 0);
        putColor(p, c);
        return raw(0x02FA, p);
    }
    MetafileWriter& brush(int style, QRgb c, int hatch = 0) {
        QByteArray p;
        put16(p, style);
        putColor(p, c);
        put16(p, hatch);
        return raw(0x02FC, p);
    }
    MetafileWriter& font(int height, const char* face = "DejaVu Sans") {
        QByteArray p;
        // Height, width, two angles and weight are words; eight one-byte settings follow, left at
        // zero, then a face name filled up to 32 bytes. A negative height asks for the height of
        // the characters without the leading above them.
        for (int w : {height, 0, 0, 0, 400})
            put16(p, w);
        p.append(QByteArray(8, '\0'));
        p.append(QByteArray(face).leftJustified(32, '\0', true));
        return raw(0x02FB, p);
    }
    MetafileWriter& select(int index) { return record(0x012D, {index}); }
    MetafileWriter& deleteObject(int index) { return record(0x01F0, {index}); }
    // The usual start of a drawing: a null pen and a solid brush in slots 0 and 1.
    MetafileWriter& fill(QRgb c) { return pen(5, 0, 0).select(0).brush(0, c).select(1); }
    MetafileWriter& rectangle(int l, int t, int r, int b) { return record(0x041B, {b, r, t, l}); }
    MetafileWriter& ellipse(int l, int t, int r, int b) { return record(0x0418, {b, r, t, l}); }
    MetafileWriter& roundRect(int l, int t, int r, int b, int w, int h) {
        return record(0x061C, {h, w, b, r, t, l});
    }
    // Arc, pie (0x081A) and chord (0x0830): box, then start and end points.
    MetafileWriter& arcLike(quint16 function, QRect box, QPoint start, QPoint end) {
        // QRect's right() and bottom() are one less than left plus width and top plus height, so 1
        // is added to give the record the far edge. A 100 wide box at 0 has right() 99 and is
        // written as 100.
        return record(function, {end.y(), end.x(), start.y(), start.x(), box.bottom() + 1, box.right() + 1,
                                 box.top(), box.left()});
    }
    MetafileWriter& moveTo(int x, int y) { return record(0x0214, {y, x}); }
    MetafileWriter& lineTo(int x, int y) { return record(0x0213, {y, x}); }
    MetafileWriter& poly(quint16 function, const std::vector<QPoint>& points) {
        // Points are the exception to the reversed order: the count comes first, then x before y
        // for each point.
        std::vector<int> w{int(points.size())};
        for (QPoint p : points)
            w.insert(w.end(), {p.x(), p.y()});
        return record(function, w);
    }
    MetafileWriter& polyPolygon(const std::vector<std::vector<QPoint>>& polygons) {
        // The number of polygons comes first, then all their point counts, then all their points
        // in one run. Two squares give 2, 4, 4 and then 16 words.
        std::vector<int> w{int(polygons.size())};
        for (const auto& poly : polygons)
            w.push_back(int(poly.size()));
        for (const auto& poly : polygons)
            for (QPoint p : poly)
                w.insert(w.end(), {p.x(), p.y()});
        return record(0x0538, w);
    }
    MetafileWriter& fillMode(int mode) { return record(0x0106, {mode}); }
    MetafileWriter& textColor(QRgb c) { return colorRecord(0x0209, c); }
    MetafileWriter& bkColor(QRgb c) { return colorRecord(0x0201, c); }
    MetafileWriter& bkMode(int mode) { return record(0x0102, {mode}); }
    MetafileWriter& saveDc() { return record(0x001E, {}); }
    // A negative number counts back from the latest save, so -1 undoes one. A positive number
    // names a save by its place, 1 being the first.
    MetafileWriter& restoreDc(int n) { return record(0x0127, {n}); }
    MetafileWriter& textOut(int x, int y, const QByteArray& text) {
        QByteArray p;
        // The length counts the characters without padding. The zero byte after an odd text keeps
        // the position that follows it on a word boundary.
        put16(p, int(text.size()));
        p += text;
        if (text.size() % 2) p.append('\0');
        put16(p, y);
        put16(p, x);
        return raw(0x0521, p);
    }
    MetafileWriter& extTextOut(int x, int y, const QByteArray& text, int options, QRect box) {
        QByteArray p;
        for (int w : {y, x, int(text.size()), options})
            put16(p, w);
        // The box is in the record only when options ask for an opaque background (2) or clipping
        // (4). Without either, the text follows the options directly.
        if (options & 6)
            for (int w : {box.left(), box.top(), box.right() + 1, box.bottom() + 1})
                put16(p, w);
        p += text;
        return raw(0x0A32, p);
    }
    MetafileWriter& stretchDib(QRect dest, QRect src, const QByteArray& dib, quint32 rop = 0x00CC0020) {
        QByteArray p;
        put32(p, rop);
        // The first word says how the DIB's colour table is to be read, 0 meaning real colours.
        // dibStretchBlt has no such word, and otherwise the same order.
        for (int w : {0, src.height(), src.width(), src.y(), src.x(), dest.height(), dest.width(), dest.y(),
                      dest.x()})
            put16(p, w);
        return raw(0x0F43, p + dib);
    }
    MetafileWriter& dibStretchBlt(QRect dest, QRect src, const QByteArray& dib, quint32 rop = 0x00CC0020) {
        QByteArray p;
        put32(p, rop);
        for (int w :
             {src.height(), src.width(), src.y(), src.x(), dest.height(), dest.width(), dest.y(), dest.x()})
            put16(p, w);
        return raw(0x0B41, p + dib);
    }
    MetafileWriter& dibBitBlt(QPoint dest, QRect src, const QByteArray& dib, quint32 rop = 0x00CC0020) {
        QByteArray p;
        put32(p, rop);
        // Unlike the stretching records, the source position comes before the size, and one size
        // serves both sides because nothing is scaled.
        for (int w : {src.y(), src.x(), src.height(), src.width(), dest.y(), dest.x()})
            put16(p, w);
        return raw(0x0940, p + dib);
    }
    // A DIBBitBlt without a bitmap: the reserved word, then a plain raster operation.
    MetafileWriter& patternBitBlt(QRect dest, quint32 rop) {
        QByteArray p;
        put32(p, rop);
        for (int w : {0, 0, 0, dest.height(), dest.width(), dest.y(), dest.x()})
            put16(p, w);
        return raw(0x0940, p);
    }

    QByteArray placeable() const {
        QByteArray b;
        put32(b, 0x9AC6CDD7);
        put16(b, 0);
        // Adds width and height instead of using right() and bottom(), so a box with negative
        // sides keeps its corners: 100, 50, -100, -50 is written as 100, 50, 0, 0.
        for (int v : {box_.left(), box_.top(), box_.left() + box_.width(), box_.top() + box_.height()})
            put16(b, v);
        put16(b, inch_);
        put32(b, 0);
        // The checksum is the exclusive or of the first ten words, so the 20 bytes before it must
        // be complete. It lands at byte 20 and makes the header 22 bytes long.
        quint16 sum = 0;
        for (int i = 0; i < 10; ++i)
            sum ^= qFromLittleEndian<quint16>(b.constData() + 2 * i);
        put16(b, sum);
        return b;
    }
    QByteArray header() const {
        QByteArray b;
        put16(b, 1);
        put16(b, 9);
        put16(b, 0x0300);
        // Counts the whole file after the placeable header in words: the 18 bytes of this header,
        // the records, and the 6 bytes of the end record that body() adds.
        put32(b, quint32((18 + records_.size() + 6) / 2));
        put16(b, objects_);
        put32(b, 3);
        put16(b, 0);
        return b;
    }
    // The end record is three words long with function 0. It is added here and not kept in
    // records_, so more records can still be appended after bytes() has been called.
    QByteArray body() const { return header() + records_ + QByteArray::fromHex("030000000000"); }
    QByteArray bytes() const { return placeable() + body(); }
    Picture load() const { return loadMetafile(bytes()); }

private:
    MetafileWriter& colorRecord(quint16 function, QRgb c) {
        QByteArray p;
        putColor(p, c);
        return raw(function, p);
    }

    QRect box_;
    int inch_;
    int objects_;
    QByteArray records_;
};

QRgb at(const Picture& p, int x, int y) {
    return p.image.pixel(x, y);
}

int countPixels(const Picture& p, QRgb colour, QRect area = {}) {
    // A null rectangle stands for the whole picture. Any other area has to lie inside the picture,
    // since its pixels are read without clipping.
    if (area.isNull()) area = p.image.rect();
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += p.image.pixel(x, y) == colour;
    return n;
}

bool near(const Picture& p, QPoint c, QRgb colour) {
    // A 5 x 5 square around the point allows a thin curve to pass up to two pixels away. The point
    // must be at least two pixels from the picture's edge.
    return countPixels(p, colour, QRect(c - QPoint(2, 2), QSize(5, 5))) > 0;
}

using harness::errorOf;

TEST(MetafileSize, NaturalSizeIsTheBoxAtNinetySixPixelsPerInch) {
    struct Case {
        QRect box;
        int inch;
        QSize size;
    } cases[] = {
        {{0, 0, 100, 50}, 96, {100, 50}},       {{0, 0, 1440, 720}, 1440, {96, 48}},
        {{-50, -20, 100, 100}, 72, {133, 133}}, // 133.33 rounds down
        {{0, 0, 1000, 100}, 2540, {38, 4}},     // 37.8 and 3.8 round up
        {{100, 50, -100, -50}, 96, {100, 50}},  // right of left and bottom above top
    };
    // Each side is its length times 96 divided by the units per inch, then rounded: 1440 x 720 at
    // 1440 gives 96 x 48, and 1000 at 2540 gives 37.8, so 38.
    for (const Case& c : cases) {
        const Picture p = MetafileWriter(c.box, c.inch).load();
        EXPECT_EQ(p.kind, Picture::Kind::Metafile);
        EXPECT_EQ(p.image.size(), c.size) << c.box.x() << "," << c.box.y() << " inch " << c.inch;
        EXPECT_EQ(p.image.format(), QImage::Format_ARGB32);
        EXPECT_EQ(countPixels(p, transparent), c.size.width() * c.size.height()) << "nothing drawn";
    }
}

TEST(MetafileSize, PlaceableKeyAndChecksumAreChecked) {
    const QByteArray good = MetafileWriter().bytes();
    EXPECT_TRUE(isPlaceableMetafile(good));
    QByteArray badKey = good;
    badKey[0] = 0;
    EXPECT_FALSE(isPlaceableMetafile(badKey));
    QByteArray badSum = good;
    // Byte 20 is the low half of the stored checksum. Flipping one bit leaves the key correct, so
    // the sum itself has to be checked.
    badSum[20] = char(badSum[20] ^ 1);
    EXPECT_FALSE(isPlaceableMetafile(badSum));
    // One byte short of the 22 byte header.
    EXPECT_FALSE(isPlaceableMetafile(good.left(21)));
    EXPECT_FALSE(isPlaceableMetafile(QByteArray()));
}

TEST(MetafileDrawing, RectanglesUseTheSelectedPenAndBrush) {
    // The default brush is white and the default pen black.
    const Picture plain = MetafileWriter().rectangle(10, 10, 90, 90).load();
    EXPECT_EQ(at(plain, 50, 50), white);
    EXPECT_EQ(at(plain, 10, 50), black);
    EXPECT_EQ(at(plain, 5, 5), transparent);

    const Picture filled = MetafileWriter().fill(red).rectangle(10, 10, 90, 90).load();
    EXPECT_EQ(at(filled, 50, 50), red);
    EXPECT_EQ(at(filled, 10, 50), red) << "a null pen draws no outline";
    EXPECT_EQ(at(filled, 95, 95), transparent);

    // Pen style 0 with width 0 is a solid line one pixel wide, and brush style 1 is the null
    // brush. They take slots 0 and 1 in the order they are created.
    const Picture hollow =
        MetafileWriter().pen(0, 0, blue).select(0).brush(1, 0).select(1).rectangle(10, 10, 90, 90).load();
    EXPECT_EQ(at(hollow, 50, 50), transparent) << "a null brush fills nothing";
    EXPECT_EQ(at(hollow, 10, 50), blue);

    const Picture wide = MetafileWriter().pen(0, 10, green).select(0).moveTo(0, 50).lineTo(100, 50).load();
    EXPECT_EQ(at(wide, 50, 46), green);
    EXPECT_EQ(at(wide, 50, 54), green);
    EXPECT_EQ(at(wide, 50, 40), transparent);
}

TEST(MetafileDrawing, WindowOriginAndExtentMapOntoThePicture) {
    struct Case {
        const char* name;
        QPoint org;
        QPoint ext;
        QRect shape; // left, top, right + 1, bottom + 1 in logical units
        QPoint inside, outside;
    } cases[] = {
        {"box itself", {0, 0}, {100, 100}, {10, 10, 40, 40}, {30, 30}, {60, 60}},
        {"moved origin", {1000, 1000}, {200, 200}, {1000, 1000, 100, 100}, {25, 25}, {75, 75}},
        {"twips", {0, 0}, {1440, 1440}, {720, 0, 720, 1440}, {75, 50}, {25, 50}},
        {"y upwards", {0, 0}, {100, -100}, {0, -40, 50, 30}, {25, 25}, {25, 60}},
    };
    // A logical point lands at (point - origin) x 100 / extent. For the moved origin, 1000 to 1100
    // over an extent of 200 fills pixels 0 to 50. With y upwards, -40 to -10 over -100 becomes 40
    // to 10, so the shape covers rows 10 to 40.
    for (const Case& c : cases) {
        const Picture p = MetafileWriter()
                              .windowOrg(c.org.x(), c.org.y())
                              .windowExt(c.ext.x(), c.ext.y())
                              .fill(red)
                              .rectangle(c.shape.left(), c.shape.top(), c.shape.left() + c.shape.width(),
                                         c.shape.top() + c.shape.height())
                              .load();
        EXPECT_EQ(at(p, c.inside.x(), c.inside.y()), red) << c.name;
        EXPECT_EQ(at(p, c.outside.x(), c.outside.y()), transparent) << c.name;
    }
    // Without a window of its own the metafile's box is the window.
    const Picture box =
        MetafileWriter(QRect(500, 500, 200, 100)).fill(red).rectangle(600, 500, 700, 600).load();
    // The box starts at 500, so the rectangle from 600 to 700 fills the right half of the 200
    // pixels.
    EXPECT_EQ(at(box, 150, 50), red);
    EXPECT_EQ(at(box, 50, 50), transparent);
    // An empty extent is refused and the previous window stays.
    const Picture kept = MetafileWriter().windowExt(0, 50).fill(red).rectangle(0, 0, 50, 50).load();
    EXPECT_EQ(at(kept, 25, 25), red);
    // Had the height of 50 been taken from the refused extent, the rectangle would reach the
    // bottom of the picture. With the old window of 100 it ends at 50.
    EXPECT_EQ(at(kept, 75, 75), transparent);
}

TEST(MetafileDrawing, CurvedShapes) {
    const Picture ellipse = MetafileWriter().fill(red).ellipse(0, 0, 100, 100).load();
    EXPECT_EQ(at(ellipse, 50, 50), red);
    EXPECT_EQ(at(ellipse, 50, 3), red);
    // The point 5, 5 is about 64 from the centre, outside the radius of 50, though still inside
    // the box.
    EXPECT_EQ(at(ellipse, 5, 5), transparent);

    const Picture round = MetafileWriter().fill(red).roundRect(0, 0, 100, 100, 60, 60).load();
    EXPECT_EQ(at(round, 50, 2), red);
    // The corner ellipse is 60 x 60, a radius of 30 around 30, 30. The point 3, 3 is about 38
    // away, so it falls outside the rounded corner.
    EXPECT_EQ(at(round, 3, 3), transparent);

    // The upper right quarter: from the rightmost point counter-clockwise to the top.
    const QRect box(0, 0, 100, 100);
    const Picture pie = MetafileWriter().fill(red).arcLike(0x081A, box, {100, 50}, {50, 0}).load();
    EXPECT_EQ(at(pie, 70, 30), red);
    EXPECT_EQ(at(pie, 30, 30), transparent);
    EXPECT_EQ(at(pie, 70, 70), transparent);

    const Picture chord = MetafileWriter().fill(red).arcLike(0x0830, box, {100, 50}, {50, 0}).load();
    // The chord cuts along the line from 100, 50 to 50, 0, where x - y is 50. The point 80, 20
    // gives 60 and lies on the side of the curve; 70, 30 gives 40 and lies on the side of the
    // centre.
    EXPECT_EQ(at(chord, 80, 20), red);
    EXPECT_EQ(at(chord, 70, 30), transparent) << "inside the pie, outside the chord";

    const Picture arc =
        MetafileWriter().pen(0, 0, blue).select(0).arcLike(0x0817, box, {100, 50}, {50, 0}).load();
    // The middle of the upper right quarter lies at 45 degrees: 50 + 35.4 across and 50 - 35.4
    // down, about 85, 15. The mirrored point 15, 85 would show an arc drawn the wrong way round.
    EXPECT_TRUE(near(arc, {85, 15}, blue));
    EXPECT_FALSE(near(arc, {15, 85}, blue));
    EXPECT_EQ(countPixels(arc, blue, QRect(0, 0, 50, 100)), 0) << "the left half has no arc";

    const Picture whole =
        MetafileWriter().pen(0, 0, blue).select(0).arcLike(0x0817, box, {100, 50}, {100, 50}).load();
    EXPECT_TRUE(near(whole, {15, 85}, blue)) << "equal ends draw the whole ellipse";
}

TEST(MetafileDrawing, LinesAndPolygons) {
    const Picture line = MetafileWriter().pen(0, 0, blue).select(0).moveTo(10, 20).lineTo(90, 20).load();
    EXPECT_EQ(at(line, 50, 20), blue);
    EXPECT_EQ(at(line, 50, 25), transparent);

    const Picture polyline =
        MetafileWriter().pen(0, 0, green).select(0).poly(0x0325, {{10, 10}, {90, 10}, {90, 90}}).load();
    EXPECT_EQ(at(polyline, 50, 10), green);
    EXPECT_EQ(at(polyline, 90, 50), green);
    EXPECT_EQ(at(polyline, 50, 50), transparent) << "a polyline is not filled";

    const Picture triangle = MetafileWriter().fill(red).poly(0x0324, {{0, 0}, {100, 0}, {0, 100}}).load();
    // The slanted side runs along x + y = 100, so 20, 20 is inside the triangle and 80, 80
    // outside.
    EXPECT_EQ(at(triangle, 20, 20), red);
    EXPECT_EQ(at(triangle, 80, 80), transparent);
}

TEST(MetafileDrawing, FillModeDecidesTheInnerOfTwoNestedPolygons) {
    const std::vector<QPoint> outer{{10, 10}, {90, 10}, {90, 90}, {10, 90}};
    const std::vector<QPoint> inner{{30, 30}, {70, 30}, {70, 70}, {30, 70}}; // same direction
    struct Case {
        int mode;
        QRgb centre;
    } cases[] = {{1, transparent}, {2, red}}; // alternate, winding
    // The centre lies inside both squares. Alternate counts two crossings, an even number, and
    // leaves a hole; winding adds two turns in the same direction, gets 2 and fills it. The ring
    // at 20, 20 is inside one square and filled either way.
    for (const Case& c : cases) {
        const Picture p = MetafileWriter().fill(red).fillMode(c.mode).polyPolygon({outer, inner}).load();
        EXPECT_EQ(at(p, 50, 50), c.centre) << "mode " << c.mode;
        EXPECT_EQ(at(p, 20, 20), red);
        EXPECT_EQ(at(p, 95, 95), transparent);
    }
}

TEST(MetafileDrawing, ObjectsTakeTheLowestFreeSlot) {
    // red in 0, blue in 1; deleting 0 lets green take it.
    const Picture p = MetafileWriter()
                          .brush(0, red)
                          .brush(0, blue)
                          .deleteObject(0)
                          .brush(0, green)
                          .pen(5, 0, 0) // slot 2
                          .select(2)
                          .select(0)
                          .rectangle(0, 0, 50, 100)
                          .select(1)
                          .rectangle(50, 0, 100, 100)
                          .select(7) // an empty slot changes nothing
                          .rectangle(0, 0, 10, 10)
                          .load();
    // Green here means the freed slot 0 was used again. Had the new brush gone to the end of the
    // table, slot 0 would be empty and slot 2 would not hold the null pen.
    EXPECT_EQ(at(p, 25, 50), green);
    EXPECT_EQ(at(p, 75, 50), blue);
    // The last rectangle is painted over the green one with the brush still selected, so blue
    // shows that selecting slot 7 left the blue brush in place.
    EXPECT_EQ(at(p, 5, 5), blue);
}

TEST(MetafileDrawing, SaveAndRestoreTheDrawingState) {
    struct Case {
        const char* name;
        int restore;
    } cases[] = {{"back one", -1}, {"to the first save", 1}};
    for (const Case& c : cases) {
        MetafileWriter w;
        // fill() takes slots 0 and 1, so the blue brush is in slot 2. The window of 50 would
        // double everything drawn: unless it is restored, the rectangle reaches 100 and covers 75,
        // 75.
        w.fill(red).saveDc().windowExt(50, 50).brush(0, blue).select(2);
        // With a second save on the stack, going back to save 1 has to drop both, where going back
        // by one would leave the blue brush and the small window.
        if (c.restore == 1) w.saveDc().brush(0, green).select(3);
        w.restoreDc(c.restore).rectangle(0, 0, 50, 50);
        const Picture p = w.load();
        EXPECT_EQ(at(p, 25, 25), red) << c.name << ": brush restored";
        EXPECT_EQ(at(p, 75, 75), transparent) << c.name << ": window restored";
    }
    // A restore with nothing saved changes nothing.
    const Picture none = MetafileWriter().fill(red).restoreDc(-1).rectangle(0, 0, 50, 50).load();
    EXPECT_EQ(at(none, 25, 25), red);
}

TEST(MetafileText, TextColourAndBackgroundMode) {
    // Text needs Qt's fonts, and those need a running GUI application.
    ensureGuiApplication();
    struct Case {
        const char* name;
        int mode; // 1 transparent, 2 opaque
        int options;
        QRgb background; // expected behind the text, or transparent
    } cases[] = {
        {"transparent", 1, 0, transparent},
        {"opaque", 2, 0, blue},
        {"opaque box of ExtTextOut", 1, 2, blue},
    };
    for (const Case& c : cases) {
        MetafileWriter w(QRect(0, 0, 200, 100));
        // A shape first, drawn in the default opaque mode, must not leave that mode behind.
        w.rectangle(190, 90, 200, 100).font(-60).select(0).textColor(red).bkColor(blue).bkMode(c.mode);
        if (c.options)
            w.extTextOut(10, 10, "WM", c.options, QRect(0, 0, 200, 100));
        else
            w.textOut(10, 10, "WM");
        const Picture p = w.load();
        // The shape drawn first lies at 190, 90, outside this area, so it has no part in the
        // counts taken here.
        const QRect textArea(10, 10, 120, 70);
        // The exact shape of the letters depends on the font found, so a minimum of solid red
        // pixels is asked for instead of fixed points.
        EXPECT_GT(countPixels(p, red, textArea), 50) << c.name;
        EXPECT_EQ(countPixels(p, red), countPixels(p, red, textArea)) << c.name << ": text where it was put";
        // In transparent mode not one blue pixel may appear anywhere. In opaque mode the
        // background must fill a good part of the text's area.
        if (c.background == transparent)
            EXPECT_EQ(countPixels(p, blue), 0) << c.name;
        else
            EXPECT_GT(countPixels(p, blue, textArea), 100) << c.name;
    }
    // Text at the right of a text-align right point ends there.
    const Picture right = MetafileWriter(QRect(0, 0, 200, 100))
                              .font(-60)
                              .select(0)
                              .textColor(red)
                              .bkMode(1)
                              .record(0x012E, {2})
                              .textOut(100, 10, "WM")
                              .load();
    EXPECT_GT(countPixels(right, red, QRect(0, 0, 100, 100)), 50);
    // The text may touch its reference point at x = 100, so the columns that must stay empty start
    // at 101.
    EXPECT_EQ(countPixels(right, red, QRect(101, 0, 99, 100)), 0);
}

TEST(MetafileBitmaps, DibRecordsDrawTheirBitmap) {
    // A 2 x 2 bitmap: red green on top, blue white below.
    const std::vector<QRgb> quad{red, green, blue, white};
    for (int bpp : {1, 4, 8, 24, 32}) {
        // One bit holds two colours, so that depth gets a chequered pattern in place of the four
        // colours. It still tells the rows and columns apart.
        const std::vector<QRgb> pixels = bpp == 1 ? std::vector<QRgb>{red, blue, blue, red} : quad;
        const QByteArray dib = makeDib(bpp, 2, 2, pixels);
        const Picture p = MetafileWriter().stretchDib(QRect(0, 0, 100, 100), QRect(0, 0, 2, 2), dib).load();
        // Each of the four pixels is stretched to 50 x 50, and the points checked are the middles
        // of those squares.
        EXPECT_EQ(at(p, 25, 25), pixels[0]) << bpp;
        EXPECT_EQ(at(p, 75, 25), pixels[1]) << bpp;
        EXPECT_EQ(at(p, 25, 75), pixels[2]) << bpp;
        EXPECT_EQ(at(p, 75, 75), pixels[3]) << bpp;
    }
    const QByteArray dib = makeDib(24, 2, 2, quad);
    // StretchDIB counts its source rectangle from the bottom row; the others from the top.
    const Picture bottomLeft =
        MetafileWriter().stretchDib(QRect(0, 0, 100, 100), QRect(0, 0, 1, 1), dib).load();
    // The same source corner, 0, 0, would be red if it were counted from the top.
    EXPECT_EQ(at(bottomLeft, 50, 50), blue);
    const Picture topRight =
        MetafileWriter().dibStretchBlt(QRect(0, 0, 100, 100), QRect(1, 0, 1, 1), dib).load();
    EXPECT_EQ(at(topRight, 50, 50), green);
    const Picture mirrored =
        MetafileWriter().dibStretchBlt(QRect(100, 0, -100, 100), QRect(0, 0, 2, 2), dib).load();
    EXPECT_EQ(at(mirrored, 25, 25), green) << "a negative width mirrors";

    const Picture blit = MetafileWriter().dibBitBlt(QPoint(10, 20), QRect(0, 0, 2, 2), dib).load();
    EXPECT_EQ(at(blit, 10, 20), red);
    EXPECT_EQ(at(blit, 11, 21), white);
    // The bitmap is copied without scaling, two pixels wide from x = 10, so column 12 is the first
    // one untouched.
    EXPECT_EQ(at(blit, 12, 20), transparent);

    const Picture inverted =
        MetafileWriter().stretchDib(QRect(0, 0, 100, 100), QRect(0, 0, 2, 2), dib, 0x00330008).load();
    // The lower right pixel is white in the bitmap, so its inverse is black, drawn with full
    // alpha.
    EXPECT_EQ(at(inverted, 75, 75), black) << "NOTSRCCOPY inverts";

    const Picture black10 = MetafileWriter().patternBitBlt(QRect(0, 0, 10, 10), 0x00000042).load();
    EXPECT_EQ(at(black10, 5, 5), black);
    EXPECT_EQ(at(black10, 15, 15), transparent);
}

// Each case damages a sound metafile (or is no metafile at all); every one must give 481.
TEST(MetafileDamaged, RefusedWith481) {
    // 22 bytes of placeable header and 18 of metafile header put the first record at byte 40,
    // where the bad records below are inserted. The two headers and the records after them stay as
    // they were.
    const QByteArray sound = MetafileWriter().fill(red).rectangle(0, 0, 10, 10).bytes();
    const QByteArray dib = makeDib(24, 2, 2, {red, green, blue, white});
    auto withRecord = [](quint16 function, const QByteArray& params) {
        return MetafileWriter().raw(function, params).bytes();
    };
    auto words = [](std::vector<int> w) {
        QByteArray b;
        for (int v : w)
            put16(b, v);
        return b;
    };
    QByteArray zeroSize = sound;
    zeroSize.insert(40, QByteArray("\0\0\0\0\x1b\x04", 6));
    QByteArray shortRecord = sound;
    // A record is at least three words, its size and function, so 2 is too small even without
    // parameters.
    shortRecord.insert(40, QByteArray("\2\0\0\0\x1b\x04", 6));
    QByteArray pastEnd = sound;
    pastEnd.insert(40, QByteArray("\xff\xff\0\0\x1b\x04", 6));
    QByteArray badType = sound;
    // Byte 22 is the first after the placeable header, the type of the metafile, which the writer
    // sets to 1.
    badType[22] = 7;
    QByteArray hugeDib = dib;
    // Bytes 4 and 8 of the DIB start its width and height, and filling the two low bytes of each
    // gives 0x7F7F.
    hugeDib[4] = hugeDib[5] = hugeDib[8] = hugeDib[9] = char(0x7f); // 32639 x 32639, no bytes for it
    MetafileWriter deep;
    for (int i = 0; i < 1100; ++i)
        deep.saveDc();

    // Size cases: 20000 units at 96 per inch are 20000 pixels, over the side limit, while 10000 x
    // 10000 has sides within it but 100 million pixels. Cutting 6 bytes from the sound file takes
    // just the end record; cutting 10 also reaches into the rectangle. The DIB is 40 bytes of
    // header and 16 of pixels, so 50 bytes lose part of the pixels and 6 do not even complete the
    // header.
    const struct Case {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"empty", {}},
        {"a BMP file", QByteArray("BM") + QByteArray(60, '\0')},
        {"no placeable header", MetafileWriter().body()},
        {"bad checksum",
         [&] {
             QByteArray b = sound;
             b[20] = char(b[20] ^ 0x55);
             return b;
         }()},
        {"placeable header only", sound.left(22)},
        {"inch zero", MetafileWriter(QRect(0, 0, 100, 100), 0).bytes()},
        {"empty box", MetafileWriter(QRect(0, 0, 0, 100)).bytes()},
        {"side over 16384", MetafileWriter(QRect(0, 0, 20000, 10), 96).bytes()},
        {"too many pixels", MetafileWriter(QRect(0, 0, 10000, 10000), 96).bytes()},
        {"bad header type", badType},
        {"truncated in a record", sound.left(sound.size() - 10)},
        {"no end record", sound.left(sound.size() - 6)},
        {"record size 0", zeroSize},
        {"record size 2", shortRecord},
        {"record past the end", pastEnd},
        {"polygon count past the record", withRecord(0x0324, words({5, 0, 0, 10, 10}))},
        {"negative polygon count", withRecord(0x0324, words({-1, 0, 0}))},
        {"poly-polygon counts past the record", withRecord(0x0538, words({2, 2, 300, 0, 0, 1, 1, 2, 2}))},
        {"poly-polygon count list past the record", withRecord(0x0538, words({900, 1}))},
        {"text longer than its record", withRecord(0x0521, words({40, 0x4141, 0, 0}))},
        {"ext text longer than its record", withRecord(0x0A32, words({0, 0, 30, 0, 0x4141}))},
        {"rectangle with too few words", withRecord(0x041B, words({1, 2}))},
        {"pen with too few words", withRecord(0x02FA, words({0}))},
        {"more objects than the table",
         MetafileWriter(QRect(0, 0, 10, 10), 96, 1).brush(0, red).brush(0, blue).bytes()},
        {"objects with no table", MetafileWriter(QRect(0, 0, 10, 10), 96, 0).brush(0, red).bytes()},
        {"DIB cut short",
         MetafileWriter().stretchDib(QRect(0, 0, 9, 9), QRect(0, 0, 2, 2), dib.left(50)).bytes()},
        {"DIB header cut short",
         MetafileWriter().dibBitBlt(QPoint(), QRect(0, 0, 2, 2), dib.left(6)).bytes()},
        {"DIB of absurd size",
         MetafileWriter().stretchDib(QRect(0, 0, 9, 9), QRect(0, 0, 2, 2), hugeDib).bytes()},
        {"saves nested too deep", deep.bytes()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(errorOf([&] { loadMetafile(c.bytes); }), 481) << c.name;
}

// Records that each paint the whole picture: a few kilobytes that would take minutes to play.
TEST(MetafileDamaged, RecordsPaintingFarMoreThanThePictureAreRefused) {
    // Draws the same rectangle over the full box again and again, filled or as an outline, so the
    // file grows by one short record while the painted area grows by the whole picture.
    auto covered = [](QRect box, int rectangles, bool outlined) {
        MetafileWriter w(box);
        if (outlined)
            w.pen(0, 1, black).select(0).brush(1, 0).select(1); // hollow: only the outline is painted
        else
            w.fill(red);
        for (int i = 0; i < rectangles; ++i)
            w.rectangle(box.left(), box.top(), box.right() + 1, box.bottom() + 1);
        return w.bytes();
    };
    const QRect large(0, 0, 8192, 8192), small(0, 0, 256, 256);
    // 8192 x 8192 is 67 million pixels, so a thousand fills would paint 67 thousand million. A
    // thousand fills of 256 x 256 come to 65 million, less than one fill of the large picture.
    EXPECT_EQ(errorOf([&] { loadMetafile(covered(large, 1000, false)); }), 481);
    // A smaller picture covered as many times, and the outlines of the large one, are painted.
    const Picture filled = loadMetafile(covered(small, 1000, false));
    EXPECT_EQ(countPixels(filled, red), 256 * 256);
    // An outline costs about its length: four sides of 8192 a thousand times are 33 million
    // pixels. So what counts is the painted area, not the number of records or the size of their
    // boxes.
    const Picture outlines = loadMetafile(covered(large, 1000, true));
    EXPECT_EQ(at(outlines, 0, 4000), black);
    EXPECT_EQ(at(outlines, 4000, 4000), transparent);
}

TEST(MetafileDamaged, EveryCutOfASoundFileIsRefused) {
    // A file with one record of each kind, cut at every length.
    const QByteArray dib = makeDib(8, 2, 2, {red, green, blue, white});
    const QByteArray full = MetafileWriter()
                                .windowOrg(0, 0)
                                .windowExt(100, 100)
                                .fill(red)
                                .rectangle(1, 1, 9, 9)
                                .poly(0x0324, {{0, 0}, {5, 5}, {0, 9}})
                                .polyPolygon({{{0, 0}, {5, 5}, {0, 9}}})
                                .textOut(1, 1, "A")
                                .stretchDib(QRect(0, 0, 9, 9), QRect(0, 0, 2, 2), dib)
                                .bytes();
    // The whole file has to load first; otherwise the refusals below would not show that the cut
    // was the cause.
    ASSERT_NO_THROW(loadMetafile(full));
    // Runs from the empty file to one byte short of the full length, so the cuts fall inside both
    // headers, inside every record and inside the end record.
    for (qsizetype n = 0; n < full.size(); ++n)
        EXPECT_EQ(errorOf([&] { loadMetafile(full.left(n)); }), 481) << "cut at " << n;
}

TEST(MetafileFiles, SampleFilesLoad) {
    ensureGuiApplication();
    const QDir data(VASTO_TEST_DATA);
    const QStringList files = data.entryList({"wmf_*.wmf"}, QDir::Files);
    // A wrong data folder would give an empty list and a loop that checks nothing, so at least one
    // sample is required.
    ASSERT_FALSE(files.isEmpty());
    for (const QString& name : files) {
        QFile f(data.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
        const Picture p = loadMetafile(f.readAll());
        EXPECT_EQ(p.kind, Picture::Kind::Metafile) << name.toStdString();
        // The pixels that are not fully transparent must number more than zero, which means at
        // least one record has drawn something.
        EXPECT_GT(p.image.width() * p.image.height() - countPixels(p, transparent), 0)
            << name.toStdString() << " draws something";
    }
}

} // namespace
