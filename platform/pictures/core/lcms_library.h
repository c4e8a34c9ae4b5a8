#pragma once
// lcms2, loaded when a picture's own colour profile is first read: a program that meets none (a tile
// showing a picture without one, most starts) does not carry it.

#include <lcms2.h>

namespace platform::pictures::core {

// The calls of lcms2 the suite makes, each named as lcms2 names it.
#define VASTO_LCMS_CALLS(X)                                                                                  \
    X(cmsOpenProfileFromMem)                                                                                 \
    X(cmsCloseProfile)                                                                                       \
    X(cmsCreate_sRGBProfile)                                                                                 \
    X(cmsGetColorSpace)                                                                                      \
    X(cmsReadTag)                                                                                            \
    X(cmsIsTag)                                                                                              \
    X(cmsEvalToneCurveFloat)                                                                                 \
    X(cmsCreateTransform)                                                                                    \
    X(cmsDeleteTransform)                                                                                    \
    X(cmsDoTransform)

struct LcmsLibrary {
#define VASTO_LCMS_MEMBER(name) decltype(&::name) name = nullptr;
    VASTO_LCMS_CALLS(VASTO_LCMS_MEMBER)
#undef VASTO_LCMS_MEMBER
};

// lcms2, loaded at the first call, from any thread; null where it cannot be loaded (the package depends on
// it), and then a profile is one that cannot be read: the colours are taken as they are.
const LcmsLibrary* lcmsLibrary();

} // namespace platform::pictures::core
