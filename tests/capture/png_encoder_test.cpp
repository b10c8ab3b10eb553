/*
 * Sends coordinate images through encode_png and back through decode_png, so the encoder is judged
 * by the pixels a reader gets and not by its exact bytes; an image without pixels must come back
 * as an error.
 */
#include "capture/png_encoder.hpp"

#include <gtest/gtest.h>

#include "capture/png_decode.hpp"
#include "capture/test_images.hpp"

namespace talvero::capture {
namespace {

TEST(EncodePng, DecodesToTheSamePixels) {
    // The sizes run from a single pixel to a row of 4099 * 4 = 16396 bytes.
    for (const auto& [width, height] : {std::pair{1u, 1u}, std::pair{300u, 200u}, std::pair{4099u, 3u}}) {
        const MonitorInfo image = testing::coordinate_image(width, height);
        const auto encoded = encode_png(image);
        ASSERT_TRUE(encoded.ok()) << encoded.error();
        const auto decoded = testing::decode_png(*encoded);
        ASSERT_TRUE(decoded.has_value()) << width << "x" << height;
        EXPECT_EQ(decoded->width, width);
        EXPECT_EQ(decoded->height, height);
        EXPECT_EQ(decoded->rgba, image.rgba) << width << "x" << height;
    }
}

TEST(EncodePng, RefusesAnEmptyImageWithLibpngsReason) {
    const auto encoded = encode_png(MonitorInfo{});
    ASSERT_FALSE(encoded.ok());
    EXPECT_EQ(encoded.error(), "Invalid IHDR data");
}

}  // namespace
}  // namespace talvero::capture
