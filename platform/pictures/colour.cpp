#include "platform/pictures/colour.h"

#include <QColorSpace>

#include <lcms2.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>

namespace platform::pictures {

namespace {

// No real profile comes near this; more is refused rather than read.
constexpr qint64 maxProfileBytes = 16 * 1024 * 1024;

uint32_t be32(const QByteArray& b, qsizetype at) {
    if (at + 4 > b.size()) return 0;
    const auto* u = reinterpret_cast<const uchar*>(b.constData()) + at;
    return uint32_t(u[0]) << 24 | uint32_t(u[1]) << 16 | uint32_t(u[2]) << 8 | uint32_t(u[3]);
}

uint32_t le32(const QByteArray& b, qsizetype at) {
    if (at + 4 > b.size()) return 0;
    const auto* u = reinterpret_cast<const uchar*>(b.constData()) + at;
    return uint32_t(u[0]) | uint32_t(u[1]) << 8 | uint32_t(u[2]) << 16 | uint32_t(u[3]) << 24;
}

// The pixels converted by lcms2 from `profile` to sRGB, alpha kept; a null image where lcms2 cannot.
QImage convertWithLcms(const QImage& image, const QByteArray& profile) {
    using Profile = std::unique_ptr<void, decltype(&cmsCloseProfile)>;
    const Profile from(cmsOpenProfileFromMem(profile.constData(), cmsUInt32Number(profile.size())),
                       cmsCloseProfile);
    if (!from || cmsGetColorSpace(from.get()) != cmsSigRgbData) return {};
    const Profile to(cmsCreate_sRGBProfile(), cmsCloseProfile);
    // ARGB32 is B, G, R, A in memory on the machines we run on.
    const cmsUInt32Number format = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? TYPE_BGRA_8 : TYPE_ARGB_8;
    const std::unique_ptr<void, decltype(&cmsDeleteTransform)> transform(
        cmsCreateTransform(from.get(), format, to.get(), format, INTENT_PERCEPTUAL, cmsFLAGS_COPY_ALPHA),
        cmsDeleteTransform);
    if (!transform) return {};
    QImage out = image.convertToFormat(QImage::Format_ARGB32);
    if (out.isNull()) return {};
    for (int y = 0; y < out.height(); ++y)
        cmsDoTransform(transform.get(), out.constScanLine(y), out.scanLine(y), cmsUInt32Number(out.width()));
    return out;
}

// A zlib stream inflated, never past the largest profile; empty when it is damaged or larger.
QByteArray inflated(const QByteArray& stream) {
    z_stream z{};
    if (inflateInit(&z) != Z_OK) return {};
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stream.constData()));
    z.avail_in = uInt(stream.size());
    QByteArray out;
    int status = Z_OK;
    while (status == Z_OK) {
        const qsizetype at = out.size();
        if (at >= maxProfileBytes) break;
        out.resize(at + 64 * 1024);
        z.next_out = reinterpret_cast<Bytef*>(out.data() + at);
        z.avail_out = 64 * 1024;
        status = inflate(&z, Z_NO_FLUSH);
        out.resize(out.size() - z.avail_out);
    }
    inflateEnd(&z);
    return status == Z_STREAM_END ? out : QByteArray();
}

} // namespace

QByteArray jpegProfile(const QByteArray& bytes) {
    // APP2 segments "ICC_PROFILE\0", sequence number, count, then a part of the profile.
    std::map<int, QByteArray> parts;
    qsizetype at = 2;
    while (at + 4 <= bytes.size() && uchar(bytes[at]) == 0xFF) {
        const uchar marker = uchar(bytes[at + 1]);
        if (marker == 0xFF) {
            ++at;
            continue;
        }
        if (marker == 0xDA || marker == 0xD9) break; // the profile comes before the first scan
        const qsizetype length = (uchar(bytes[at + 2]) << 8) | uchar(bytes[at + 3]);
        if (length < 2) break;
        if (marker == 0xE2 && length >= 16 && bytes.mid(at + 4, 12) == QByteArray("ICC_PROFILE\0", 12))
            parts[uchar(bytes[at + 16])] = bytes.mid(at + 18, length - 16);
        at += 2 + length;
    }
    QByteArray profile;
    for (const auto& [index, part] : parts) {
        profile += part;
        if (profile.size() > maxProfileBytes) return {};
    }
    return profile;
}

QByteArray pngProfile(QIODevice& device) {
    QByteArray profile;
    qint64 at = 8;
    for (;;) {
        if (!device.seek(at)) break;
        const QByteArray header = device.read(8);
        if (header.size() < 8) break;
        const qint64 length = be32(header, 0);
        const QByteArray type = header.mid(4, 4);
        if (type == "IDAT" || type == "IEND") break; // the profile comes before the pixels
        if (type == "iCCP") {
            if (length > maxProfileBytes) break;
            const QByteArray data = device.read(length);
            // A name, a zero, the method (0, deflate), then the zlib stream.
            const qsizetype zero = data.indexOf('\0');
            if (zero < 0 || zero + 2 > data.size() || data[zero + 1] != 0) break;
            profile = inflated(data.mid(zero + 2));
            break;
        }
        at += 12 + length;
    }
    device.seek(0);
    return profile;
}

QByteArray webpProfile(QIODevice& device) {
    QByteArray profile;
    qint64 at = 12;
    for (int chunk = 0; chunk < 1024; ++chunk) { // ICCP follows VP8X at once
        if (!device.seek(at)) break;
        const QByteArray header = device.read(8);
        if (header.size() < 8) break;
        const qint64 length = le32(header, 4);
        if (header.startsWith("ICCP")) {
            if (length <= maxProfileBytes) profile = device.read(length);
            break;
        }
        if (header.startsWith("VP8 ") || header.startsWith("VP8L") || header.startsWith("ANMF")) break;
        at += 8 + length + (length & 1);
    }
    device.seek(0);
    return profile;
}

QImage inSrgb(QImage image, const QByteArray& profile) {
    const QColorSpace srgb(QColorSpace::SRgb);
    QColorSpace space = image.colorSpace();
    if (!space.isValid() && !profile.isEmpty()) space = QColorSpace::fromIccProfile(profile);
    if (space.isValid() && space != srgb) {
        image.setColorSpace(space);
        // Qt converts in place where the format allows it.
        if (image.format() != QImage::Format_ARGB32)
            image = std::move(image).convertToFormat(QImage::Format_ARGB32);
        image.convertToColorSpace(srgb);
    } else if (!space.isValid() && !profile.isEmpty()) {
        QImage converted = convertWithLcms(image, profile);
        if (!converted.isNull()) image = std::move(converted); // else a profile we cannot use: as it is
    }
    // Every picture the windows hold is sRGB and says nothing of it, as a bitmap does.
    image.setColorSpace(QColorSpace());
    return image;
}

} // namespace platform::pictures
