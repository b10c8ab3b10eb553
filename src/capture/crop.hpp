#pragma once

#include "capture/monitor_info.hpp"
#include "capture/selection_coords.hpp"

namespace talvero::capture {

// Moves the origin inside the image first and only then shortens the size, so the result never reaches past
// the image whatever the caller sent (the origin of an empty image is 0,0 and its size 0).
SelectionCoords clamp_selection(const SelectionCoords& selection, std::uint32_t image_width,
                                std::uint32_t image_height);

// Copies the pixels of the selection, clamped into the image, into an image of their own.
MonitorInfo crop(const MonitorInfo& image, const SelectionCoords& selection);

}  // namespace talvero::capture
