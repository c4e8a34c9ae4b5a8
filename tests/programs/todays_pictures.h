#pragma once
// Today's pictures in the windows: the file types every picture list offers after its own, and small
// pictures with transparency that the loader reads whatever else it reads.

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QStringList>

namespace programs_test {

inline const QStringList TodaysPictureTypes = {"PNG Files (*.PNG)",          "WebP Files (*.WEBP)",
                                               "HEIC Files (*.HEIC;*.HEIF)", "AVIF Files (*.AVIF)",
                                               "TIFF Files (*.TIF;*.TIFF)",  "SVG Files (*.SVG)"};

// A picture with a shape: an opaque red square in the middle on a clear ground, with a soft (alpha 100)
// blue band along its top rows.
inline QImage shapedImage(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(qRgba(0, 0, 0, 0));
    for (int y = height / 4; y < height * 3 / 4; ++y)
        for (int x = width / 4; x < width * 3 / 4; ++x)
            image.setPixel(x, y, qRgb(255, 0, 0));
    for (int y = 0; y < height / 8; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgba(0, 0, 255, 100));
    return image;
}

// The bytes of a 32-bit bitmap with an alpha channel (version 4 header, bit fields): the classic
// format that carries transparency, read by the suite's own reader in every window.
inline QByteArray alphaBitmap(const QImage& picture) {
    const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    auto le = [](QByteArray& b, quint32 v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            b.append(char((v >> (8 * i)) & 0xFF));
    };
    const quint32 header = 108, pixels = quint32(image.width() * image.height() * 4);
    QByteArray b("BM");
    le(b, 14 + header + pixels, 4);
    le(b, 0, 4);
    le(b, 14 + header, 4);
    le(b, header, 4);
    le(b, quint32(image.width()), 4);
    le(b, quint32(image.height()), 4);
    le(b, 1, 2);
    le(b, 32, 2);
    le(b, 3, 4);
    le(b, pixels, 4);
    le(b, 2835, 4);
    le(b, 2835, 4);
    le(b, 0, 4);
    le(b, 0, 4);
    for (quint32 mask : {0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u})
        le(b, mask, 4);
    le(b, 0x73524742, 4);
    b.append(48, '\0');
    for (int y = image.height() - 1; y >= 0; --y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            le(b,
               quint32(qBlue(p)) | quint32(qGreen(p)) << 8 | quint32(qRed(p)) << 16 |
                   quint32(qAlpha(p)) << 24,
               4);
        }
    return b;
}

// PNG bytes, by Qt's own writer.
inline QByteArray pngBytes(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace programs_test
