#pragma once

#include <cstdint>

namespace talvero::capture {

// A rectangle in device pixels of the desktop.
struct ScreenRect {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;

    bool operator==(const ScreenRect&) const = default;
};

}  // namespace talvero::capture
