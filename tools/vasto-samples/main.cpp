// vasto-samples FOLDER: writes a few sample pictures of our own into the host folder FOLDER (made
// when missing), one in each picture format the converter reads and one too big for an icon. A
// file that is already there is left as it is.

#include "common/command_line.h"
#include "platform/pictures/heif_writer.h"
#include "platform/pictures/writers.h"
#include "vasto-samples_help.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QPen>
#include <QSaveFile>
#include <QStringList>
#include <cstdio>
#include <functional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// ---- Little-endian bytes

void put16(QByteArray& b, int v) {
    b.append(char(v & 0xFF));
    b.append(char((v >> 8) & 0xFF));
}
void put32(QByteArray& b, quint32 v) {
    put16(b, int(v & 0xFFFF));
    put16(b, int(v >> 16));
}

// ---- The pictures, drawn without smoothing so that each has only a few exact colours

QImage canvas(int width, int height, QColor ground) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(ground);
    return image;
}

QImage sunset() {
    QImage image = canvas(96, 72, QColor(255, 160, 64));
    QPainter p(&image);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 96, 32));
    p.drawRect(0, 28, 96, 20);
    p.setBrush(QColor(255, 240, 96));
    p.drawEllipse(QPoint(48, 46), 16, 16);
    p.setBrush(QColor(32, 64, 128));
    p.drawRect(0, 50, 96, 22);
    return image;
}

QImage flower() {
    QImage image = canvas(64, 64, Qt::white);
    QPainter p(&image);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 128, 0));
    p.drawRect(30, 32, 4, 32);
    p.setBrush(QColor(224, 32, 96));
    for (int i = 0; i < 6; ++i) {
        p.save();
        p.translate(32, 26);
        p.rotate(60 * i);
        p.drawEllipse(QRect(-5, -20, 10, 18));
        p.restore();
    }
    p.setBrush(QColor(255, 208, 0));
    p.drawEllipse(QPoint(32, 26), 6, 6);
    return image;
}

QImage tiles() {
    QImage image = canvas(80, 60, QColor(255, 255, 255));
    QPainter p(&image);
    const QColor colours[] = {QColor(192, 0, 0), QColor(0, 0, 192), QColor(255, 192, 0), QColor(0, 160, 0)};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 4; ++col)
            p.fillRect(col * 20 + 2, row * 20 + 2, 16, 16, colours[(row + col) % 4]);
    return image;
}

QImage balloon() {
    QImage image = canvas(64, 80, QColor(128, 192, 255));
    QPainter p(&image);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 0, 0));
    p.drawEllipse(QRect(12, 6, 40, 48));
    p.setBrush(QColor(255, 128, 128));
    p.drawEllipse(QRect(20, 14, 10, 12));
    p.setPen(QColor(64, 64, 64));
    p.drawLine(32, 54, 32, 78);
    return image;
}

QImage house() {
    QImage image = canvas(100, 80, QColor(160, 208, 255));
    QPainter p(&image);
    p.setPen(Qt::NoPen);
    p.fillRect(0, 64, 100, 16, QColor(64, 160, 64));
    p.fillRect(24, 36, 52, 32, QColor(224, 192, 128));
    p.setBrush(QColor(160, 32, 32));
    p.drawPolygon(QPolygon({QPoint(18, 38), QPoint(50, 12), QPoint(82, 38)}));
    p.fillRect(44, 48, 12, 20, QColor(96, 48, 16));
    p.fillRect(28, 44, 10, 10, QColor(255, 255, 224));
    p.fillRect(62, 44, 10, 10, QColor(255, 255, 224));
    return image;
}

// Larger than 220 x 220: the converter asks what to do with it.
QImage panorama() {
    QImage image = canvas(400, 300, QColor(112, 176, 240));
    QPainter p(&image);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(240, 240, 255));
    p.drawEllipse(QRect(40, 30, 90, 36));
    p.drawEllipse(QRect(250, 50, 110, 40));
    p.setBrush(QColor(96, 96, 112));
    p.drawPolygon(QPolygon({QPoint(0, 240), QPoint(110, 90), QPoint(220, 240)}));
    p.setBrush(QColor(128, 128, 144));
    p.drawPolygon(QPolygon({QPoint(150, 240), QPoint(290, 70), QPoint(400, 200), QPoint(400, 240)}));
    p.fillRect(0, 230, 400, 70, QColor(48, 128, 48));
    return image;
}

// 32 x 32 with transparent corners, for the icon and the cursor.
QImage smiley() {
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setPen(QColor(0, 0, 0));
    p.setBrush(QColor(255, 224, 0));
    p.drawEllipse(QRect(1, 1, 29, 29));
    p.setBrush(QColor(0, 0, 0));
    p.drawRect(10, 9, 2, 4);
    p.drawRect(19, 9, 2, 4);
    p.drawArc(QRect(8, 8, 15, 15), 200 * 16, 140 * 16);
    return image;
}

QImage arrow() {
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setPen(QColor(0, 0, 0));
    p.setBrush(QColor(255, 255, 255));
    p.drawPolygon(QPolygon({QPoint(0, 0), QPoint(0, 20), QPoint(5, 15), QPoint(9, 24), QPoint(12, 23),
                            QPoint(8, 14), QPoint(14, 14)}));
    return image;
}

// ---- Encoders for the formats that have no writer here

// The distinct colours of an image (at most 256), and each pixel's index.
struct Indexed {
    std::vector<QRgb> palette;
    std::vector<uchar> pixels; // top row first
};

Indexed indexed(const QImage& image) {
    Indexed out;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = image.pixel(x, y) | 0xFF000000u;
            auto it = std::find(out.palette.begin(), out.palette.end(), c);
            if (it == out.palette.end()) {
                if (out.palette.size() == 256) throw std::runtime_error("more than 256 colours");
                it = out.palette.insert(out.palette.end(), c);
            }
            out.pixels.push_back(uchar(it - out.palette.begin()));
        }
    return out;
}

// A bitmap file compressed with 8-bit runs (BI_RLE8).
QByteArray rle8(const QImage& image) {
    const Indexed ix = indexed(image);
    QByteArray runs;
    for (int y = image.height() - 1; y >= 0; --y) {
        const uchar* row = ix.pixels.data() + size_t(y) * size_t(image.width());
        for (int x = 0; x < image.width();) {
            int n = 1;
            while (x + n < image.width() && n < 255 && row[x + n] == row[x])
                ++n;
            runs.append(char(n)).append(char(row[x]));
            x += n;
        }
        runs.append('\0').append(char(y == 0 ? 1 : 0)); // end of line; end of picture after the top row
    }
    QByteArray b;
    const quint32 offset = 14 + 40 + quint32(ix.palette.size()) * 4;
    b.append("BM");
    put32(b, offset + quint32(runs.size()));
    put32(b, 0);
    put32(b, offset);
    put32(b, 40);
    put32(b, quint32(image.width()));
    put32(b, quint32(image.height()));
    put16(b, 1);
    put16(b, 8);
    put32(b, 1); // BI_RLE8
    put32(b, quint32(runs.size()));
    put32(b, 2835);
    put32(b, 2835);
    put32(b, quint32(ix.palette.size()));
    put32(b, 0);
    for (QRgb c : ix.palette)
        b.append(char(qBlue(c))).append(char(qGreen(c))).append(char(qRed(c))).append('\0');
    return b + runs;
}

// A GIF89a file. Its LZW codes are the pixel indexes themselves at 9 bits, with a clear code before
// the code table would need a tenth bit: valid for every reader, only not compressed.
QByteArray gif(const QImage& image) {
    const Indexed ix = indexed(image);
    QByteArray b("GIF89a");
    put16(b, image.width());
    put16(b, image.height());
    b.append(char(0xF7)); // global colour table of 256 entries
    b.append('\0').append('\0');
    for (int i = 0; i < 256; ++i) {
        const QRgb c = i < int(ix.palette.size()) ? ix.palette[size_t(i)] : 0;
        b.append(char(qRed(c))).append(char(qGreen(c))).append(char(qBlue(c)));
    }
    b.append(',');
    put16(b, 0);
    put16(b, 0);
    put16(b, image.width());
    put16(b, image.height());
    b.append('\0');
    b.append(char(8)); // minimum code size

    QByteArray data;
    quint32 bits = 0;
    int count = 0;
    const auto putCode = [&](int code) {
        bits |= quint32(code) << count;
        count += 9;
        while (count >= 8) {
            data.append(char(bits & 0xFF));
            bits >>= 8;
            count -= 8;
        }
    };
    constexpr int clear = 256, end = 257;
    int sinceClear = 0;
    putCode(clear);
    for (uchar index : ix.pixels) {
        if (sinceClear == 250) {
            putCode(clear);
            sinceClear = 0;
        }
        putCode(index);
        ++sinceClear;
    }
    putCode(end);
    if (count > 0) data.append(char(bits & 0xFF));
    for (qsizetype at = 0; at < data.size(); at += 255) {
        const QByteArray block = data.mid(at, 255);
        b.append(char(block.size())).append(block);
    }
    b.append('\0').append(';');
    return b;
}

// A placeable metafile: a sky, a sun and a green hill with a red house, drawn with brushes and pens.
QByteArray metafile() {
    QByteArray records;
    int maxRecord = 0;
    const auto record = [&](int function, const std::vector<int>& params) {
        const int words = 3 + int(params.size());
        maxRecord = std::max(maxRecord, words);
        put32(records, quint32(words));
        put16(records, function);
        for (int v : params)
            put16(records, v);
    };
    const auto colour = [](int r, int g, int b) { return std::vector<int>{r | g << 8, b}; };
    const auto brush = [&](int r, int g, int b) {
        std::vector<int> params{0}; // solid
        for (int v : colour(r, g, b))
            params.push_back(v);
        params.push_back(0);
        record(0x02FC, params); // CreateBrushIndirect into slot 1, the pen holding slot 0
        record(0x012D, {1});    // SelectObject
    };
    const auto deleteBrush = [&] { record(0x01F0, {1}); };
    record(0x020B, {0, 0});        // SetWindowOrg
    record(0x020C, {600, 800});    // SetWindowExt: 800 x 600
    std::vector<int> pen{5, 0, 0}; // PS_NULL
    for (int v : colour(0, 0, 0))
        pen.push_back(v);
    record(0x02FA, pen); // CreatePenIndirect into slot 0
    record(0x012D, {0});
    brush(160, 208, 255);
    record(0x041B, {600, 800, 0, 0}); // Rectangle: bottom, right, top, left
    deleteBrush();
    brush(255, 224, 0);
    record(0x0418, {220, 720, 60, 560}); // Ellipse
    deleteBrush();
    brush(64, 160, 64);
    record(0x0418, {900, 1100, 380, -300});
    deleteBrush();
    brush(192, 32, 32);
    record(0x0324, {3, 200, 330, 320, 200, 440, 330}); // Polygon: the roof
    deleteBrush();
    brush(240, 224, 192);
    record(0x041B, {470, 420, 330, 220});
    deleteBrush();
    record(0x0000, {}); // end of file

    QByteArray b;
    put32(b, 0x9AC6CDD7);
    put16(b, 0);
    const int bounds[4] = {0, 0, 800, 600};
    for (int v : bounds)
        put16(b, v);
    put16(b, 1000); // units per inch: 77 x 58 pixels at 96 dpi
    put32(b, 0);
    quint16 sum = 0;
    for (int i = 0; i < 10; ++i)
        sum ^= quint16(uchar(b[2 * i]) | uchar(b[2 * i + 1]) << 8);
    put16(b, sum);
    put16(b, 1);
    put16(b, 9);
    put16(b, 0x0300);
    put32(b, quint32(9 + records.size() / 2));
    put16(b, 2); // objects
    put32(b, quint32(maxRecord));
    put16(b, 0);
    return b + records;
}

// The bytes of `image` in one of Qt's formats ("jpeg", "png", "webp", "tiff").
QByteArray encoded(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(90);
    if (!writer.write(image)) throw std::runtime_error(writer.errorString().toStdString());
    return bytes;
}

QByteArray jpeg(const QImage& image) {
    return encoded(image, "jpeg");
}

// Today's pictures have a shape: the smiley on nothing, where the desktop shows through.
QImage badge() {
    QImage image(48, 48, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(96, 48, 0), 2));
    p.setBrush(QColor(255, 208, 0));
    p.drawEllipse(QRectF(3, 3, 42, 42));
    p.setBrush(QColor(96, 48, 0));
    p.drawEllipse(QRectF(15, 15, 5, 7));
    p.drawEllipse(QRectF(28, 15, 5, 7));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(13, 16, 22, 20), 200 * 16, 140 * 16);
    return image;
}

QByteArray heif(const QImage& image, heif_compression_format format) {
    const QByteArray bytes = platform::pictures::encodeHeif(image, format);
    if (bytes.isEmpty()) throw std::runtime_error("libheif has no encoder for it");
    return bytes;
}

// A logo drawn from its description: sharp at any size it is drawn at.
QByteArray star() {
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" height=\"64\" viewBox=\"0 0 64 64\">\n"
           "  <circle cx=\"32\" cy=\"32\" r=\"30\" fill=\"#2050a0\"/>\n"
           "  <polygon points=\"32,8 39,25 57,25 43,36 48,54 32,43 16,54 21,36 7,25 25,25\" "
           "fill=\"#ffd000\"/>\n"
           "</svg>\n";
}

// The icon writer's file with the cursor's type and its hot spot at the arrow's tip.
QByteArray cursor(const QImage& image) {
    QByteArray b = platform::pictures::encodeIco(image);
    b[2] = 2;                   // type: cursor
    b[6 + 4] = 0, b[6 + 5] = 0; // hot spot x
    b[6 + 6] = 0, b[6 + 7] = 0; // hot spot y
    return b;
}

struct Sample {
    const char* name;
    std::function<QByteArray()> bytes;
};

} // namespace

int main(int argc, char** argv) {
    if (const auto answered = common::answerHelpAndVersion(argc, argv, "vasto-samples", helpText))
        return *answered;
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 2 || args[1].isEmpty()) {
        std::fputs(common::usageOf(helpText).c_str(), stderr);
        return common::UsageStatus;
    }
    const QDir folder(args[1]);
    if (!QDir().mkpath(folder.path())) {
        std::fprintf(stderr, "vasto-samples: cannot make %s\n", qPrintable(folder.path()));
        return 1;
    }
    const std::vector<Sample> samples = {
        {"sunset.bmp", [] { return platform::pictures::encodeBmp(sunset()); }},
        {"flower.dib", [] { return platform::pictures::encodeBmp(flower()); }},
        {"tiles.rle", [] { return rle8(tiles()); }},
        {"balloon.gif", [] { return gif(balloon()); }},
        {"house.jpg", [] { return jpeg(house()); }},
        {"panorama.jif", [] { return jpeg(panorama()); }},
        {"landscape.wmf", [] { return metafile(); }},
        {"smiley.ico", [] { return platform::pictures::encodeIco(smiley()); }},
        {"arrow.cur", [] { return cursor(arrow()); }},
        {"badge.png", [] { return encoded(badge(), "png"); }},
        {"garden.webp", [] { return encoded(flower(), "webp"); }},
        {"sunrise.tif", [] { return encoded(sunset(), "tiff"); }},
        {"street.heic", [] { return heif(house(), heif_compression_HEVC); }},
        {"balloons.avif", [] { return heif(balloon(), heif_compression_AV1); }},
        {"star.svg", [] { return star(); }},
    };
    int failures = 0;
    for (const Sample& s : samples) {
        const QString path = folder.filePath(QString::fromLatin1(s.name));
        if (QFileInfo::exists(path)) continue;
        try {
            QSaveFile file(path);
            const QByteArray bytes = s.bytes();
            if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
                throw std::runtime_error(file.errorString().toStdString());
        } catch (const std::exception& e) {
            std::fprintf(stderr, "vasto-samples: %s: %s\n", qPrintable(path), e.what());
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}
