#pragma once
// A prepared image with transparency, as today's pictures give it: a 32-bit bitmap (BITMAPV5HEADER,
// BI_BITFIELDS with an alpha mask), bottom-up, written byte for byte.

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QString>
#include <QtEndian>

namespace tile_test {

inline QByteArray alphaBitmapBytes(const QImage& picture) {
    const QImage argb = picture.convertToFormat(QImage::Format_ARGB32);
    const int w = argb.width(), h = argb.height();
    QByteArray out;
    const auto u16 = [&](quint16 v) {
        out.append(reinterpret_cast<const char*>(&(v = qToLittleEndian(v))), 2);
    };
    const auto u32 = [&](quint32 v) {
        out.append(reinterpret_cast<const char*>(&(v = qToLittleEndian(v))), 4);
    };
    const quint32 headerSize = 124, offset = 14 + headerSize, pixels = quint32(w) * quint32(h) * 4;
    out.append("BM");
    u32(offset + pixels);
    u32(0);
    u32(offset);
    u32(headerSize);
    u32(quint32(w));
    u32(quint32(h)); // bottom-up
    u16(1);
    u16(32);
    u32(3); // BI_BITFIELDS
    u32(pixels);
    u32(2835);
    u32(2835);
    u32(0);
    u32(0);
    for (quint32 mask : {0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u})
        u32(mask);
    out.append("BGRs");
    out.append(QByteArray(headerSize - 60, '\0')); // end points, gamma, intent, profile
    for (int y = h - 1; y >= 0; --y)
        for (int x = 0; x < w; ++x)
            u32(argb.pixel(x, y)); // B G R A in the file
    return out;
}

inline bool writeAlphaBitmap(const QImage& picture, const QString& hostPath) {
    QFile f(hostPath);
    return f.open(QIODevice::WriteOnly) && f.write(alphaBitmapBytes(picture)) > 0;
}

// A picture of one colour with a transparent rectangle in it.
inline QImage pictureWithHole(QSize size, QRect hole, QRgb colour = qRgb(40, 100, 200)) {
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    for (int y = hole.top(); y <= hole.bottom(); ++y)
        for (int x = hole.left(); x <= hole.right(); ++x)
            image.setPixel(x, y, qRgba(0, 0, 0, 0));
    return image;
}

} // namespace tile_test
