#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "framework/window_geometry.hpp"

// Where the overlay bar goes: its monitor and place at start-up, and each step of a move.
namespace talvero::window {

// How far below the top of its monitor the overlay sits, in physical pixels.
inline constexpr std::int32_t kOverlayTopOffset = 54;

// The monitor the overlay is placed on: the one the system flags primary, else the one at the desktop's
// origin, else the first listed. None when no monitor is listed.
std::optional<framework::Monitor> overlay_monitor(const std::vector<framework::Monitor>& monitors);

// Horizontally centred on the monitor and kOverlayTopOffset below its top, in physical pixels. A window
// wider than the monitor starts left of it.
framework::PhysicalPosition overlay_position(const framework::Monitor& monitor,
                                             framework::PhysicalSize outer_size);

// The position one step away: "up" and "down" change y, "left" and "right" x, matched exactly (so "Left"
// is no direction). A negative step goes the other way. None for any other direction.
std::optional<framework::PhysicalPosition> stepped_position(framework::PhysicalPosition from,
                                                            std::string_view direction, std::int32_t step);

}  // namespace talvero::window
