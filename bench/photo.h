#pragma once
// A photo-like picture for the benchmarks: smooth gradients with fine detail, so that it compresses
// and scales as a real photo does.

#include <QImage>

inline QImage photo(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = qRgb(x * 255 / width, y * 255 / height, ((x * 7) ^ (y * 13)) & 0xFF);
    }
    return image;
}
