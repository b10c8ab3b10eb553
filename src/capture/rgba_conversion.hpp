#pragma once

#include <cstddef>
#include <cstdint>

#include "capture/monitor_info.hpp"

namespace talvero::capture {

// Byte offsets of the three colours inside a 4-byte source pixel; the fourth byte is padding.
struct PixelLayout {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;

    bool operator==(const PixelLayout&) const = default;
};

// What an X server with 24-bit colour hands out on little-endian machines: B, G, R, unused.
inline constexpr PixelLayout bgrx_layout{2, 1, 0};

// Converts rows of 4-byte pixels (each row starting `source_stride` bytes after the previous one) to opaque
// RGBA.
MonitorInfo convert_to_rgba(const std::uint8_t* source, std::size_t source_stride, std::uint32_t width,
                            std::uint32_t height, PixelLayout layout);

}  // namespace talvero::capture
