#pragma once
// Pictures with a colour profile of their own, turned into sRGB (the colours a picture without one is taken
// to have) by lcms2.

#include "platform/pictures/core/pixels.h"

#include <array>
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
    ToSrgb() = default;

    // A profile of three tone curves and a matrix, as a camera's and a phone's are, is converted by tables
    // made from it: each channel to linear light (14 bits), the matrix into sRGB's primaries (12 bits after
    // the point), and linear light to sRGB's 8 bits. lcms2's own transform costs more to make than a photo's
    // icon costs to convert; any other profile goes through it.
    static constexpr int linearBits = 14, matrixBits = 12;
    std::array<std::array<std::int32_t, 256>, 3> toLinear_{};
    std::array<std::int32_t, 9> matrix_{};
    std::array<std::uint8_t, 1 << linearBits> toSrgb_{};
    void* transform_ = nullptr; // lcms2's, for any other profile
};

} // namespace platform::pictures::core
