#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace talvero::capture {

// The captured image of one monitor in device pixels: 8-bit R,G,B,A, rows top to bottom, no padding.
struct MonitorInfo {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> rgba;

    static constexpr std::size_t bytes_per_pixel = 4;
    std::size_t row_bytes() const { return std::size_t{width} * bytes_per_pixel; }
};

}  // namespace talvero::capture
