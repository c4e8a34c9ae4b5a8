#pragma once
// Pictures with a colour profile of their own, turned into sRGB (the colours a picture without one is taken
// to have) by lcms2.

#include "platform/pictures/core/pixels.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace platform::pictures::core {

class ToSrgb {
public:
    // The conversion from an embedded ICC profile of an RGB picture; nullptr when there is nothing to
    // convert: no profile, a damaged one, one that is not RGB, or one that cannot be a picture's source.
    static std::unique_ptr<ToSrgb> fromProfile(const std::vector<std::uint8_t>& icc);

    ~ToSrgb();
    ToSrgb(const ToSrgb&) = delete;
    ToSrgb& operator=(const ToSrgb&) = delete;

    // Converts the pixels in place; their alpha stays as it is.
    void convert(Rgb* pixels, int count) const;

private:
    explicit ToSrgb(void* transform) : transform_(transform) {}
    void* transform_;
};

} // namespace platform::pictures::core
