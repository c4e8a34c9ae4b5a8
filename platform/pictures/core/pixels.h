#pragma once
// What the pictures' Qt-free core shares: pixels, images, the limits and its one error. The core is what
// picsmith-batch needs to make the icon of a JPEG or a bitmap, so that doing so loads no more than libjpeg
// and libpng; the Qt side of the pictures uses the same code.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace platform::pictures::core {

// A pixel as 0xAARRGGBB, as Qt's QRgb.
using Rgb = std::uint32_t;

constexpr Rgb rgba(int r, int g, int b, int a = 255) {
    return Rgb(a & 0xFF) << 24 | Rgb(r & 0xFF) << 16 | Rgb(g & 0xFF) << 8 | Rgb(b & 0xFF);
}
constexpr int red(Rgb p) {
    return int((p >> 16) & 0xFF);
}
constexpr int green(Rgb p) {
    return int((p >> 8) & 0xFF);
}
constexpr int blue(Rgb p) {
    return int(p & 0xFF);
}
constexpr int alpha(Rgb p) {
    return int(p >> 24);
}

// The pixel of a classic colour value (red + 256 x green + 65536 x blue), opaque.
constexpr Rgb rgbOfClassic(std::uint32_t c) {
    return rgba(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}
// The classic colour value of a pixel; its alpha is not part of it.
constexpr std::uint32_t classicOfRgb(Rgb p) {
    return std::uint32_t(red(p)) | std::uint32_t(green(p)) << 8 | std::uint32_t(blue(p)) << 16;
}

// Rows top-down, each `width` pixels.
struct Image {
    int width = 0, height = 0;
    std::vector<Rgb> pixels;
    const Rgb* row(int y) const { return pixels.data() + std::size_t(y) * std::size_t(width); }
};

// The largest picture any decoder makes: more than this on a side, or in all, is refused before allocating.
// 128 megapixels holds any camera's picture; a few hundred bytes of JPEG claiming more would otherwise
// cost gigabytes while the decoder works.
inline constexpr int maxPictureSide = 16384;
inline constexpr std::int64_t maxPicturePixels = 128LL * 1024 * 1024;

constexpr bool withinPictureLimits(std::int64_t width, std::int64_t height) {
    return width > 0 && height > 0 && width <= maxPictureSide && height <= maxPictureSide &&
           width * height <= maxPicturePixels;
}

// The most bytes of a picture file that are ever read: the largest uncompressed bitmap within the picture
// limits, with room for its headers.
inline constexpr std::int64_t maxPictureFileBytes = maxPicturePixels * 4 + (1 << 20);

// Why a picture could not be read or written. The Qt side tells each as its classic error: 75, 481 (its
// text "too large: ..." for a size beyond the limits), 7; 75 for a file not written, with the system's
// reason as the text.
class Failure : public std::runtime_error {
public:
    enum class Kind { Unreadable, Invalid, TooLarge, NoMemory, Unwritable };
    Failure(Kind kind, const std::string& text = {}) : std::runtime_error(text), kind_(kind) {}
    Kind kind() const { return kind_; }

private:
    Kind kind_;
};

[[noreturn]] inline void invalid() {
    throw Failure(Failure::Kind::Invalid);
}

// Throws Invalid unless both sides are positive, and TooLarge, saying so with the limits, beyond them.
void checkPictureSize(std::int64_t width, std::int64_t height);

} // namespace platform::pictures::core
