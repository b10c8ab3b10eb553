#pragma once

#include <cstdint>

namespace talvero::capture {

// A rectangle in device pixels of one monitor's captured image.
struct SelectionCoords {
    std::uint32_t x = 0;
    std::uint32_t y = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;

    bool operator==(const SelectionCoords&) const = default;
};

}  // namespace talvero::capture
