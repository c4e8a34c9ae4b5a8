#include "platform/pictures/loader.h"

#include "platform/core/error.h"
#include "platform/pictures/decoders.h"
#include "platform/pictures/metafile.h"

#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace platform::pictures {

namespace {

uint32_t le32(const QByteArray& b, int off) {
    if (b.size() < off + 4) return 0;
    const auto* p = reinterpret_cast<const uchar*>(b.constData()) + off;
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

bool isInfoHeaderSize(uint32_t size) {
    return size == 12 || size == 40 || size == 52 || size == 56 || size == 64 || size == 108 || size == 124;
}

} // namespace

PictureFormat detectFormat(const QByteArray& bytes) {
    if (bytes.startsWith("BM") && bytes.size() >= 18) {
        const uint32_t header = le32(bytes, 14);
        const uint32_t compression = header >= 20 ? le32(bytes, 30) : 0;
        return compression == 1 || compression == 2 ? PictureFormat::Rle : PictureFormat::Bmp;
    }
    if (bytes.startsWith("GIF87a") || bytes.startsWith("GIF89a")) return PictureFormat::Gif;
    if (bytes.startsWith("\xFF\xD8\xFF")) return PictureFormat::Jpeg;
    if (bytes.startsWith(QByteArray("\0\0\1\0", 4))) return PictureFormat::Ico;
    if (bytes.startsWith(QByteArray("\0\0\2\0", 4))) return PictureFormat::Cur;
    if (isPlaceableMetafile(bytes)) return PictureFormat::Wmf;
    if (bytes.size() >= 16 && isInfoHeaderSize(le32(bytes, 0))) return PictureFormat::Dib;
    return PictureFormat::Unknown;
}

QString formatName(PictureFormat format) {
    switch (format) {
    case PictureFormat::Bmp:
        return u"BMP"_s;
    case PictureFormat::Rle:
        return u"RLE"_s;
    case PictureFormat::Dib:
        return u"DIB"_s;
    case PictureFormat::Gif:
        return u"GIF"_s;
    case PictureFormat::Jpeg:
        return u"JPEG"_s;
    case PictureFormat::Ico:
        return u"ICO"_s;
    case PictureFormat::Cur:
        return u"CUR"_s;
    case PictureFormat::Wmf:
        return u"WMF"_s;
    case PictureFormat::Unknown:
        break;
    }
    return u"unknown"_s;
}

Picture loadPictureData(const QByteArray& bytes) {
    switch (detectFormat(bytes)) {
    case PictureFormat::Bmp:
    case PictureFormat::Rle:
        return decodeBmp(bytes);
    case PictureFormat::Dib:
        return decodeDib(bytes);
    case PictureFormat::Gif:
        return decodeGif(bytes);
    case PictureFormat::Jpeg:
        return decodeJpeg(bytes);
    case PictureFormat::Ico:
    case PictureFormat::Cur:
        return decodeIco(bytes);
    case PictureFormat::Wmf:
        return loadMetafile(bytes);
    case PictureFormat::Unknown:
        break;
    }
    throw PlatformError(err::InvalidPicture, standardErrorText(err::InvalidPicture));
}

Picture loadPicture(const QString& hostPath) {
    const QFileInfo info(hostPath);
    if (!info.exists()) throw PlatformError(err::FileNotFound, standardErrorText(err::FileNotFound));
    QFile file(hostPath);
    if (info.isDir() || !file.open(QIODevice::ReadOnly))
        throw PlatformError(err::PathFileAccess, standardErrorText(err::PathFileAccess));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw PlatformError(err::PathFileAccess, standardErrorText(err::PathFileAccess));
    return loadPictureData(bytes);
}

} // namespace platform::pictures
