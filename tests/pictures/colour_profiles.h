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

// Display P3 again, but as a table for photos beside its matrix, as printers' and some cameras' profiles are
// made: a profile that its own tables convert (and Qt's colour spaces do not read).
inline std::string displayP3AsTable() {
    cmsHPROFILE profile = openDisplayP3();
    cmsToneCurve* curve = srgbCurve();
    cmsToneCurve* curves[3] = {curve, curve, curve};
    // The same as a table: linear light, then the primaries into XYZ in the encoding tables use for it.
    double matrix[9];
    const cmsTagSignature colorants[3] = {cmsSigRedColorantTag, cmsSigGreenColorantTag,
                                          cmsSigBlueColorantTag};
    for (int c = 0; c < 3; ++c) {
        const auto* xyz = static_cast<const cmsCIEXYZ*>(cmsReadTag(profile, colorants[c]));
        const double encoded = 1 + 32767.0 / 32768;
        matrix[c] = xyz->X / encoded;
        matrix[3 + c] = xyz->Y / encoded;
        matrix[6 + c] = xyz->Z / encoded;
    }
    cmsPipeline* table = cmsPipelineAlloc(nullptr, 3, 3);
    cmsPipelineInsertStage(table, cmsAT_END, cmsStageAllocToneCurves(nullptr, 3, curves));
    cmsPipelineInsertStage(table, cmsAT_END, cmsStageAllocMatrix(nullptr, 3, 3, matrix, nullptr));
    cmsPipelineInsertStage(table, cmsAT_END, cmsStageAllocToneCurves(nullptr, 3, nullptr)); // as is
    cmsWriteTag(profile, cmsSigAToB0Tag, table);
    cmsPipelineFree(table);
    cmsFreeToneCurve(curve);
    return bytesOf(profile);
}

} // namespace colour_profiles
