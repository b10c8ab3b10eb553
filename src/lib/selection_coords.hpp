#pragma once

#include <cstdint>
#include <tuple>

#include "common/record.hpp"

namespace talvero::lib {

// A selected rectangle in physical pixels of one monitor's captured image.
struct SelectionCoords {
    std::uint32_t x = 0;
    std::uint32_t y = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;

    bool operator==(const SelectionCoords&) const = default;

    // Read from an object or from the array [x, y, width, height].
    static constexpr auto fields() {
        return std::tuple{field("x", &SelectionCoords::x), field("y", &SelectionCoords::y),
                          field("width", &SelectionCoords::width), field("height", &SelectionCoords::height)};
    }
};

}  // namespace talvero::lib
