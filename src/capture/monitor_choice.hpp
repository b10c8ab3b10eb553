#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "capture/screen_rect.hpp"

namespace talvero::capture {

// The edges and centre of the area a full screenshot is taken for (the calling window's), each kept within
// a signed 32-bit range.
struct ReferenceArea {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
    std::int32_t centre_x = 0;
    std::int32_t centre_y = 0;

    bool operator==(const ReferenceArea&) const = default;
};

// Sizes are capped at the largest signed 32-bit value and the sums saturate; no rectangle gives all zeros.
ReferenceArea reference_area(const std::optional<ScreenRect>& rect);

// The monitor overlapping the area most (the first on a tie); when none overlaps, the one whose centre lies
// nearest to the area's centre (again the first on a tie). Empty only for an empty list.
std::optional<std::size_t> choose_monitor(const ReferenceArea& area, std::span<const ScreenRect> monitors);

}  // namespace talvero::capture
