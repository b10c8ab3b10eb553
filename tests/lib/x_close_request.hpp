#pragma once

#include <string>

namespace talvero::lib {

// Asks the window on screen with this title to close, as a window manager's close button does
// (WM_DELETE_WINDOW). False, sending nothing, while no such window is on screen.
bool request_close_of_window_on_screen(const std::string& title);

}  // namespace talvero::lib
