#pragma once

#include <optional>
#include <vector>

#include "common/result.hpp"
#include "framework/window_geometry.hpp"

typedef struct _XDisplay Display;

namespace talvero::framework::gtk {

// The monitors as XRandR lists them, in physical pixels. GDK folds monitors made with `xrandr
// --setmonitor` into one, so it cannot be asked.
Result<std::vector<Monitor>> x11_monitors(Display* display, double scale_factor);

// The monitor overlapping the rectangle most; no value when it overlaps none.
std::optional<Monitor> monitor_holding(const std::vector<Monitor>& monitors, PhysicalPosition position,
                                       PhysicalSize size);

}  // namespace talvero::framework::gtk
