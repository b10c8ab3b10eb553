#pragma once

#include <cstdint>

#include "capture/monitor_info.hpp"

namespace talvero::capture::testing {

// An opaque image whose every pixel tells where it came from: red and green are the low bytes of x and y,
// blue their high bits.
inline MonitorInfo coordinate_image(std::uint32_t width, std::uint32_t height) {
    MonitorInfo image;
    image.width = width;
    image.height = height;
    image.rgba.resize(image.row_bytes() * height);
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            std::uint8_t* pixel = image.rgba.data() + y * image.row_bytes() + x * 4;
            pixel[0] = static_cast<std::uint8_t>(x);
            pixel[1] = static_cast<std::uint8_t>(y);
            pixel[2] = static_cast<std::uint8_t>(((x >> 8) & 0x0f) | ((y >> 8) << 4));
            pixel[3] = 0xff;
        }
    }
    return image;
}

inline const std::uint8_t* pixel_at(const MonitorInfo& image, std::uint32_t x, std::uint32_t y) {
    return image.rgba.data() + y * image.row_bytes() + x * 4;
}

}  // namespace talvero::capture::testing
