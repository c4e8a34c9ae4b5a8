#include "platform/pictures/colour.h"

#include "platform/pictures/core/lcms_library.h"
#include "platform/pictures/core_bridge.h"

#include <QColorSpace>

#include <png.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>

namespace platform::pictures {

namespace {

// No real profile comes near this; more is refused rather than read.
constexpr qint64 maxProfileBytes = 16 * 1024 * 1024;

// The pixels converted by lcms2 from `profile` to sRGB, alpha kept; a null image where lcms2 cannot.
QImage convertWithLcms(const QImage& image, const QByteArray& profile) {
    const core::LcmsLibrary* library = core::lcmsLibrary();
    if (!library) return {};
    const core::LcmsLibrary& lcms = *library;
    using Profile = std::unique_ptr<void, decltype(lcms.cmsCloseProfile)>;
    const Profile from(lcms.cmsOpenProfileFromMem(profile.constData(), cmsUInt32Number(profile.size())),
                       lcms.cmsCloseProfile);
    if (!from || lcms.cmsGetColorSpace(from.get()) != cmsSigRgbData) return {};
    const Profile to(lcms.cmsCreate_sRGBProfile(), lcms.cmsCloseProfile);
    // ARGB32 is B, G, R, A in memory on the machines we run on.
    const cmsUInt32Number format = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? TYPE_BGRA_8 : TYPE_ARGB_8;
    const std::unique_ptr<void, decltype(lcms.cmsDeleteTransform)> transform(
        lcms.cmsCreateTransform(from.get(), format, to.get(), format, INTENT_PERCEPTUAL, cmsFLAGS_COPY_ALPHA),
        lcms.cmsDeleteTransform);
    if (!transform) return {};
    QImage out = image.convertToFormat(QImage::Format_ARGB32);
    if (out.isNull()) return {};
    for (int y = 0; y < out.height(); ++y)
        lcms.cmsDoTransform(transform.get(), out.constScanLine(y), out.scanLine(y),
                            cmsUInt32Number(out.width()));
    return out;
}

// libpng reads the chunks before the pixels through the device; its errors end the reading.
void readFromDevice(png_structp png, png_bytep data, png_size_t length) {
    auto* device = static_cast<QIODevice*>(png_get_io_ptr(png));
    if (device->read(reinterpret_cast<char*>(data), qint64(length)) != qint64(length))
        png_error(png, "cut short");
}

void quietly(png_structp, png_const_charp) {}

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
        const qsizetype length = bytesOf(bytes).u16be(at + 2);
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
    // libpng inflates the iCCP chunk within its own bound on what a chunk may take.
    QByteArray profile;
    if (!device.seek(0)) return profile;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, quietly);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (png && info && setjmp(png_jmpbuf(png)) == 0) {
        png_set_read_fn(png, &device, readFromDevice);
        png_set_chunk_malloc_max(png, png_alloc_size_t(maxProfileBytes));
        png_read_info(png, info);
        png_charp name = nullptr;
        int compression = 0;
        png_bytep data = nullptr;
        png_uint_32 length = 0;
        if (png_get_iCCP(png, info, &name, &compression, &data, &length) == PNG_INFO_iCCP)
            profile = QByteArray(reinterpret_cast<const char*>(data), qsizetype(length));
    }
    png_destroy_read_struct(png ? &png : nullptr, info ? &info : nullptr, nullptr);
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
        const qint64 length = bytesOf(header).u32(4);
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
