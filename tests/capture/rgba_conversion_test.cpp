/*
 * Converts one small padded buffer under three channel orders and compares the whole result, so a
 * wrong offset, a padding byte taken for a pixel or a copied fourth byte would show.
 */
#include "capture/rgba_conversion.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace talvero::capture {
namespace {

// Two rows of two pixels with four bytes of row padding, as servers pad scanlines.
const std::vector<std::uint8_t> padded_rows = {
    1, 2,  3,  4,  5,  6,  7,  8,  0xee, 0xee, 0xee, 0xee,  //
    9, 10, 11, 12, 13, 14, 15, 16, 0xee, 0xee, 0xee, 0xee,
};

TEST(ConvertToRgba, ReordersChannelsSkipsPaddingAndMakesPixelsOpaque) {
    struct Case {
        const char* name;
        PixelLayout layout;
        std::vector<std::uint8_t> expected;
    };
    // A layout gives the byte offsets of red, green and blue within a pixel: {1, 2, 3} takes 2, 3,
    // 4 from the pixel 1, 2, 3, 4, and alpha becomes 255.
    const Case cases[] = {
        {"B,G,R,X", bgrx_layout, {3, 2, 1, 255, 7, 6, 5, 255, 11, 10, 9, 255, 15, 14, 13, 255}},
        {"X,R,G,B", {1, 2, 3}, {2, 3, 4, 255, 6, 7, 8, 255, 10, 11, 12, 255, 14, 15, 16, 255}},
        {"R,G,B,X", {0, 1, 2}, {1, 2, 3, 255, 5, 6, 7, 255, 9, 10, 11, 255, 13, 14, 15, 255}},
    };
    for (const Case& c : cases) {
        // The stride of 12 is two pixels of 4 bytes plus 4 bytes of padding.
        const MonitorInfo image = convert_to_rgba(padded_rows.data(), 12, 2, 2, c.layout);
        EXPECT_EQ(image.width, 2u) << c.name;
        EXPECT_EQ(image.height, 2u) << c.name;
        EXPECT_EQ(image.rgba, c.expected) << c.name;
    }
}

}  // namespace
}  // namespace talvero::capture
