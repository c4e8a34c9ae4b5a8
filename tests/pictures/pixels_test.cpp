#include "platform/pictures/core/pixels.h"

#include <gtest/gtest.h>

namespace core = platform::pictures::core;

// The classic colour value keeps red lowest and blue highest; a pixel keeps blue lowest.
TEST(ClassicColourValue, ConvertsBothWaysWithChannelsInPlace) {
    struct Case {
        std::uint32_t classic;
        int r, g, b;
    };
    const Case cases[] = {
        {0x000000, 0, 0, 0},   {0xFFFFFF, 255, 255, 255}, {0x0000FF, 255, 0, 0},     {0x00FF00, 0, 255, 0},
        {0xFF0000, 0, 0, 255}, {0x030201, 1, 2, 3},       {0xE1FFFF, 255, 255, 225},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.classic);
        const core::Rgb p = core::rgbOfClassic(c.classic);
        EXPECT_EQ(core::red(p), c.r);
        EXPECT_EQ(core::green(p), c.g);
        EXPECT_EQ(core::blue(p), c.b);
        EXPECT_EQ(core::alpha(p), 255);
        EXPECT_EQ(core::classicOfRgb(p), c.classic);
    }
}

TEST(ClassicColourValue, HighBitsAndAlphaAreNotPartOfTheColour) {
    // A value with its top byte set (a system colour's flag) still gives the plain colour below it, opaque.
    EXPECT_EQ(core::rgbOfClassic(0x80102030u), core::rgba(0x30, 0x20, 0x10));
    EXPECT_EQ(core::classicOfRgb(core::rgba(0x30, 0x20, 0x10, 0)), 0x102030u);
    EXPECT_EQ(core::classicOfRgb(core::rgba(0x30, 0x20, 0x10, 128)), 0x102030u);
}
