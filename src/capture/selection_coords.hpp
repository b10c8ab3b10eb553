#pragma once

#include <cstdint>
#include <tuple>

#include "common/record.hpp"

namespace talvero::capture {

// A rectangle in device pixels of one monitor's captured image; read from {x, y, width, height} or from
// [x, y, width, height].
struct SelectionCoords {
    std::uint32_t x = 0;
    std::uint32_t y = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;

    static constexpr auto fields() {
        return std::tuple{field("x", &SelectionCoords::x), field("y", &SelectionCoords::y),
                          field("width", &SelectionCoords::width), field("height", &SelectionCoords::height)};
    }

    bool operator==(const SelectionCoords&) const = default;
};

}  // namespace talvero::capture
