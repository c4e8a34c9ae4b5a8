#include "platform/pictures/core/colour.h"

#include "platform/pictures/core/lcms_library.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace platform::pictures::core {

namespace {

// Rgb's bytes in memory, with the alpha left where it is.
constexpr cmsUInt32Number pixelFormat =
    std::endian::native == std::endian::little ? TYPE_BGRA_8 : TYPE_ARGB_8;

struct Profile {
    const LcmsLibrary& lcms;
    cmsHPROFILE handle;
    ~Profile() {
        if (handle) lcms.cmsCloseProfile(handle);
    }
};

using Matrix = std::array<double, 9>;

// A matrix profile's primaries, as the columns of the matrix from its linear RGB to XYZ (seen in D50 light,
// as a profile keeps them); false when it has no such matrix.
bool primariesOf(const LcmsLibrary& lcms, cmsHPROFILE profile, Matrix& m) {
    const cmsTagSignature tags[3] = {cmsSigRedColorantTag, cmsSigGreenColorantTag, cmsSigBlueColorantTag};
    for (int c = 0; c < 3; ++c) {
        const auto* xyz = static_cast<const cmsCIEXYZ*>(lcms.cmsReadTag(profile, tags[c]));
        if (!xyz) return false;
        m[size_t(c)] = xyz->X;
        m[size_t(3 + c)] = xyz->Y;
        m[size_t(6 + c)] = xyz->Z;
    }
    return true;
}

bool inverted(const Matrix& m, Matrix& out) {
    const double det = m[0] * (m[4] * m[8] - m[5] * m[7]) - m[1] * (m[3] * m[8] - m[5] * m[6]) +
                       m[2] * (m[3] * m[7] - m[4] * m[6]);
    if (std::abs(det) < 1e-9) return false;
    out = {(m[4] * m[8] - m[5] * m[7]) / det, (m[2] * m[7] - m[1] * m[8]) / det,
           (m[1] * m[5] - m[2] * m[4]) / det, (m[5] * m[6] - m[3] * m[8]) / det,
           (m[0] * m[8] - m[2] * m[6]) / det, (m[2] * m[3] - m[0] * m[5]) / det,
           (m[3] * m[7] - m[4] * m[6]) / det, (m[1] * m[6] - m[0] * m[7]) / det,
           (m[0] * m[4] - m[1] * m[3]) / det};
    return true;
}

Matrix product(const Matrix& a, const Matrix& b) {
    Matrix p{};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            for (int k = 0; k < 3; ++k)
                p[size_t(3 * r + c)] += a[size_t(3 * r + k)] * b[size_t(3 * k + c)];
    return p;
}

// sRGB's tone curve, to linear light.
double srgbDecoded(double encoded) {
    return encoded <= 0.04045 ? encoded / 12.92 : std::pow((encoded + 0.055) / 1.055, 2.4);
}

} // namespace

std::unique_ptr<ToSrgb> ToSrgb::fromProfile(const std::vector<std::uint8_t>& icc) {
    const LcmsLibrary* library = icc.empty() ? nullptr : lcmsLibrary();
    if (!library) return nullptr;
    const LcmsLibrary& lcms = *library;
    const Profile from{lcms, lcms.cmsOpenProfileFromMem(icc.data(), cmsUInt32Number(icc.size()))};
    if (!from.handle || lcms.cmsGetColorSpace(from.handle) != cmsSigRgbData) return nullptr;
    const Profile srgb{lcms, lcms.cmsCreate_sRGBProfile()};
    if (!srgb.handle) return nullptr;
    std::unique_ptr<ToSrgb> to(new ToSrgb);
    Matrix primaries, srgbPrimaries, fromXyz;
    const cmsTagSignature curveTags[3] = {cmsSigRedTRCTag, cmsSigGreenTRCTag, cmsSigBlueTRCTag};
    const cmsToneCurve* curves[3] = {};
    for (int c = 0; c < 3; ++c)
        curves[c] = static_cast<const cmsToneCurve*>(lcms.cmsReadTag(from.handle, curveTags[c]));
    // A profile with tables of its own for photos is theirs to convert by.
    const bool matrixShaper = !lcms.cmsIsTag(from.handle, cmsSigAToB0Tag) && curves[0] && curves[1] &&
                              curves[2] && primariesOf(lcms, from.handle, primaries) &&
                              primariesOf(lcms, srgb.handle, srgbPrimaries) &&
                              inverted(srgbPrimaries, fromXyz);
    if (matrixShaper) {
        constexpr int linearOne = 1 << linearBits, matrixOne = 1 << matrixBits;
        for (int c = 0; c < 3; ++c)
            for (int v = 0; v < 256; ++v)
                to->toLinear_[size_t(c)][size_t(v)] = std::int32_t(std::lround(
                    std::clamp(lcms.cmsEvalToneCurveFloat(curves[c], float(v / 255.0)), 0.0f, 1.0f) *
                    (linearOne - 1)));
        const Matrix m = product(fromXyz, primaries);
        for (size_t i = 0; i < 9; ++i)
            to->matrix_[i] = std::int32_t(std::lround(m[i] * matrixOne));
        // Each of sRGB's values from where linear light first rounds to it: 256 powers, not one a step.
        int step = 0;
        for (int value = 0; value < 256; ++value) {
            const int end =
                value == 255 ? linearOne : int(std::ceil(srgbDecoded((value + 0.5) / 255) * (linearOne - 1)));
            for (; step < std::min(end, linearOne); ++step)
                to->toSrgb_[size_t(step)] = std::uint8_t(value);
        }
        return to;
    }
    // Perceptual, as an image viewer shows a photo.
    to->transform_ =
        lcms.cmsCreateTransform(from.handle, pixelFormat, srgb.handle, pixelFormat, INTENT_PERCEPTUAL, 0);
    if (!to->transform_) return nullptr;
    return to;
}

ToSrgb::~ToSrgb() {
    // A transform is only made by a loaded lcms2.
    if (transform_) lcmsLibrary()->cmsDeleteTransform(static_cast<cmsHTRANSFORM>(transform_));
}

void ToSrgb::convert(Rgb* pixels, int count) const {
    if (transform_) {
        // In place: lcms2 leaves the extra channel of a buffer it reads and writes as it was.
        lcmsLibrary()->cmsDoTransform(static_cast<cmsHTRANSFORM>(transform_), pixels, pixels,
                                      cmsUInt32Number(count));
        return;
    }
    constexpr std::int32_t most = (1 << linearBits) - 1, half = 1 << (matrixBits - 1);
    const auto& m = matrix_;
    const auto out = [&](std::int32_t sum) {
        return std::int32_t(toSrgb_[size_t(std::clamp((sum + half) >> matrixBits, 0, most))]);
    };
    for (int i = 0; i < count; ++i) {
        const Rgb p = pixels[i];
        const std::int32_t r = toLinear_[0][red(p)], g = toLinear_[1][green(p)], b = toLinear_[2][blue(p)];
        pixels[i] = (p & 0xFF000000u) | Rgb(out(m[0] * r + m[1] * g + m[2] * b)) << 16 |
                    Rgb(out(m[3] * r + m[4] * g + m[5] * b)) << 8 | Rgb(out(m[6] * r + m[7] * g + m[8] * b));
    }
}

} // namespace platform::pictures::core
