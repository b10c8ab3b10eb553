#pragma once

#include <X11/Xlib.h>

#include <string>

namespace talvero::framework::gtk {

// The top-level window with this title on the display's screen, or 0. Only for the X helpers' sources: the
// Xlib header must stay out of the test files.
::Window x_top_level(Display* display, const std::string& title);

}  // namespace talvero::framework::gtk
