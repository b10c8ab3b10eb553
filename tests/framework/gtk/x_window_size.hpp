#pragma once

#include <optional>
#include <string>

#include "framework/window_geometry.hpp"

namespace talvero::framework::gtk {

struct XWindowSize {
    PhysicalSize size;
    // The window's size hints hold its minimum and maximum at this size: the user cannot resize it.
    bool fixed = false;
    bool operator==(const XWindowSize&) const = default;
};

// What the X server holds for the top-level window of this title, not what GTK believes it asked for. Read
// through a connection of its own, as any other X client (a window manager) sees the window. Kept out of the
// test files because Xlib's macros (None, Bool, Status) break GoogleTest's headers.
std::optional<XWindowSize> x_window_size(const std::string& title);

}  // namespace talvero::framework::gtk
