/*
 * Converts positions and sizes to device pixels: a physical value passes through unchanged, and a
 * logical one is multiplied by the scale factor.
 */
#include "framework/window_geometry.hpp"

#include <cmath>

namespace talvero::framework {

PhysicalPosition to_physical(const Position& position, double scale_factor) {
    if (const auto* physical = std::get_if<PhysicalPosition>(&position)) return *physical;
    const auto& logical = std::get<LogicalPosition>(position);
    // lround takes halves away from zero: at scale 1.5, 101 gives 151.5 and becomes 152, while
    // -101 becomes -152.
    return {static_cast<std::int32_t>(std::lround(logical.x * scale_factor)),
            static_cast<std::int32_t>(std::lround(logical.y * scale_factor))};
}

PhysicalSize to_physical(const Size& size, double scale_factor) {
    if (const auto* physical = std::get_if<PhysicalSize>(&size)) return *physical;
    const auto& logical = std::get<LogicalSize>(size);
    return {static_cast<std::uint32_t>(std::lround(logical.width * scale_factor)),
            static_cast<std::uint32_t>(std::lround(logical.height * scale_factor))};
}

}  // namespace talvero::framework
