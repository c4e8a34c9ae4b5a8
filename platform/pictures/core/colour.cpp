#include "platform/pictures/core/colour.h"

#include <bit>

#include <lcms2.h>

namespace platform::pictures::core {

namespace {

// Rgb's bytes in memory, with the alpha left where it is.
constexpr cmsUInt32Number pixelFormat =
    std::endian::native == std::endian::little ? TYPE_BGRA_8 : TYPE_ARGB_8;

struct Profile {
    cmsHPROFILE handle;
    ~Profile() {
        if (handle) cmsCloseProfile(handle);
    }
};

} // namespace

std::unique_ptr<ToSrgb> ToSrgb::fromProfile(const std::vector<std::uint8_t>& icc) {
    if (icc.empty()) return nullptr;
    const Profile from{cmsOpenProfileFromMem(icc.data(), cmsUInt32Number(icc.size()))};
    if (!from.handle || cmsGetColorSpace(from.handle) != cmsSigRgbData) return nullptr;
    const Profile to{cmsCreate_sRGBProfile()};
    if (!to.handle) return nullptr;
    // Perceptual, as an image viewer shows a photo; a matrix profile (a camera's, a phone's) gives the same
    // as relative colorimetric, out-of-gamut colours clipped.
    cmsHTRANSFORM transform =
        cmsCreateTransform(from.handle, pixelFormat, to.handle, pixelFormat, INTENT_PERCEPTUAL, 0);
    if (!transform) return nullptr;
    return std::unique_ptr<ToSrgb>(new ToSrgb(transform));
}

ToSrgb::~ToSrgb() {
    cmsDeleteTransform(static_cast<cmsHTRANSFORM>(transform_));
}

void ToSrgb::convert(Rgb* pixels, int count) const {
    // In place: lcms2 leaves the extra channel of a buffer it reads and writes as it was.
    cmsDoTransform(static_cast<cmsHTRANSFORM>(transform_), pixels, pixels, cmsUInt32Number(count));
}

} // namespace platform::pictures::core
