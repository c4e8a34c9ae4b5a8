#pragma once
// Bitmap files put together byte by byte, for headers that no writer would make.

#include <QByteArray>

inline QByteArray le16(int v) {
    const char b[] = {char(v & 0xFF), char((v >> 8) & 0xFF)};
    return QByteArray(b, 2);
}

inline QByteArray le32(qint64 v) {
    return le16(int(v & 0xFFFF)) + le16(int((v >> 16) & 0xFFFF));
}

// A 40-byte info header.
inline QByteArray infoHeader(int width, int height, int bpp, int compression, int colorsUsed = 0) {
    return le32(40) + le32(width) + le32(height) + le16(1) + le16(bpp) + le32(compression) + le32(0) +
           le32(0) + le32(0) + le32(colorsUsed) + le32(0);
}

// A BMP file around a header, colour table and pixel bytes.
inline QByteArray bmpFile(const QByteArray& header, const QByteArray& table, const QByteArray& pixels) {
    const qint64 offset = 14 + header.size() + table.size();
    return "BM" + le32(offset + pixels.size()) + le32(0) + le32(offset) + header + table + pixels;
}
