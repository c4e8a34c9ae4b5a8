/*
 * Turns a size outside the picture limits into a Failure; an oversized one's text gives the size
 * and both limits.
 */
#include "platform/pictures/core/pixels.h"

namespace platform::pictures::core {

void checkPictureSize(std::int64_t width, std::int64_t height) {
    // Comes first, as withinPictureLimits also refuses these and they would pass for TooLarge.
    if (width <= 0 || height <= 0) invalid();
    if (!withinPictureLimits(width, height))
        throw Failure(Failure::Kind::TooLarge, std::to_string(width) + " x " + std::to_string(height) +
                                                   " pixels (at most " + std::to_string(maxPictureSide) +
                                                   " on a side and " +
                                                   std::to_string(maxPicturePixels >> 20) + " megapixels)");
}

} // namespace platform::pictures::core
