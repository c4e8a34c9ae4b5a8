#pragma once
// Colour profiles made with lcms2, as the cameras and phones that embed them write them.

#include <lcms2.h>

#include <string>

namespace colour_profiles {

// The sRGB tone curve; the caller frees it.
inline cmsToneCurve* srgbCurve() {
    const double parameters[5] = {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045};
    return cmsBuildParametricToneCurve(nullptr, 4, parameters);
}

// Display P3 from its primaries, with the sRGB tone curve; the caller closes it.
inline cmsHPROFILE openDisplayP3() {
    const cmsCIExyY white{0.3127, 0.3290, 1.0};
    const cmsCIExyYTRIPLE primaries{{0.680, 0.320, 1.0}, {0.265, 0.690, 1.0}, {0.150, 0.060, 1.0}};
    cmsToneCurve* curve = srgbCurve();
    cmsToneCurve* curves[3] = {curve, curve, curve};
    cmsHPROFILE profile = cmsCreateRGBProfile(&white, &primaries, curves);
    cmsFreeToneCurve(curve); // the profile keeps copies
    return profile;
}

// The bytes of a profile, which is closed.
inline std::string bytesOf(cmsHPROFILE profile) {
    cmsUInt32Number size = 0;
    cmsSaveProfileToMem(profile, nullptr, &size);
    std::string bytes(size, '\0');
    cmsSaveProfileToMem(profile, bytes.data(), &size);
    cmsCloseProfile(profile);
    return bytes;
}

inline std::string displayP3() {
    return bytesOf(openDisplayP3());
}

} // namespace colour_profiles
