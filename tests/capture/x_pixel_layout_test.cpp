/*
 * Checks how a server's channel masks and byte order become the byte offsets of red, green and
 * blue in a pixel, and that formats whose channels are not whole bytes are refused with an error.
 */
#include "capture/x11/x_pixel_layout.hpp"

#include <gtest/gtest.h>

namespace talvero::capture::x11 {
namespace {

constexpr bool lsb_first = true;
constexpr bool msb_first = false;

// The depth stays at 24 throughout, even for the 16-bit format, so the cases differ only in pixel
// size, byte order and masks.
ImageFormat image_format(int bits_per_pixel, bool least_significant_byte_first, unsigned long red,
                         unsigned long green, unsigned long blue) {
    return ImageFormat{.depth = 24,
                       .bits_per_pixel = bits_per_pixel,
                       .least_significant_byte_first = least_significant_byte_first,
                       .red_mask = red,
                       .green_mask = green,
                       .blue_mask = blue};
}

TEST(PixelLayout, FollowsTheMasksAndTheServersByteOrder) {
    struct Case {
        const char* name;
        ImageFormat format;
        PixelLayout expected;
    };
    // The mask 0xff0000 covers bits 16 to 23. That is byte 2 when the low byte comes first, and
    // byte 3 - 2 = 1 when the high byte does.
    const Case cases[] = {
        {"little-endian server", image_format(32, lsb_first, 0xff0000, 0xff00, 0xff), bgrx_layout},
        {"big-endian server", image_format(32, msb_first, 0xff0000, 0xff00, 0xff), {1, 2, 3}},
        {"red in the low byte", image_format(32, lsb_first, 0xff, 0xff00, 0xff0000), {0, 1, 2}},
    };
    for (const Case& c : cases) {
        const auto layout = pixel_layout(c.format);
        ASSERT_TRUE(layout.ok()) << c.name << ": " << layout.error();
        EXPECT_EQ(*layout, c.expected) << c.name;
    }
}

TEST(PixelLayout, RefusesFormatsWithoutWholeByteChannels) {
    // The channels here are five or six bits wide, then ten bits, and last a red mask of zero.
    const ImageFormat formats[] = {
        image_format(16, lsb_first, 0xf800, 0x7e0, 0x1f),
        image_format(32, lsb_first, 0x3ff00000, 0xffc00, 0x3ff),
        image_format(32, lsb_first, 0, 0xff00, 0xff),
    };
    for (const ImageFormat& format : formats) {
        const auto layout = pixel_layout(format);
        ASSERT_FALSE(layout.ok());
        // rfind with position 0 matches only at the start, so this checks the prefix and leaves
        // the rest of the message open.
        EXPECT_EQ(layout.error().rfind("unsupported pixel format", 0), 0u) << layout.error();
    }
}

}  // namespace
}  // namespace talvero::capture::x11
