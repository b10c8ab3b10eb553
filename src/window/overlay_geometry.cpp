#include "window/overlay_geometry.hpp"

#include <algorithm>
#include <limits>

namespace talvero::window {
namespace {

// Pixel arithmetic in 64 bits, brought back into the coordinate range: a far step stops at the edge of the
// range instead of wrapping to the other side.
std::int32_t to_coordinate(std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

std::optional<framework::Monitor> overlay_monitor(const std::vector<framework::Monitor>& monitors) {
    const auto primary = std::ranges::find_if(monitors, &framework::Monitor::primary);
    if (primary != monitors.end()) return *primary;
    const auto at_origin =
        std::ranges::find(monitors, framework::PhysicalPosition{0, 0}, &framework::Monitor::position);
    if (at_origin != monitors.end()) return *at_origin;
    if (!monitors.empty()) return monitors.front();
    return std::nullopt;
}

framework::PhysicalPosition overlay_position(const framework::Monitor& monitor,
                                             framework::PhysicalSize outer_size) {
    // Halved after the subtraction, rounding toward zero, as the width difference may be negative.
    const std::int64_t spare = std::int64_t{monitor.size.width} - std::int64_t{outer_size.width};
    return {to_coordinate(monitor.position.x + spare / 2),
            to_coordinate(std::int64_t{monitor.position.y} + kOverlayTopOffset)};
}

std::optional<framework::PhysicalPosition> stepped_position(framework::PhysicalPosition from,
                                                            std::string_view direction, std::int32_t step) {
    std::int64_t x = from.x;
    std::int64_t y = from.y;
    if (direction == "up") {
        y -= step;
    } else if (direction == "down") {
        y += step;
    } else if (direction == "left") {
        x -= step;
    } else if (direction == "right") {
        x += step;
    } else {
        return std::nullopt;
    }
    return framework::PhysicalPosition{to_coordinate(x), to_coordinate(y)};
}

}  // namespace talvero::window
