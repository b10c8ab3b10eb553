#pragma once

#include "common/result.hpp"
#include "framework/app_handle.hpp"

namespace talvero::window {

// Turns the window main into the overlay panel: a utility window on every workspace, off the taskbar, that
// takes the focus when clicked or focused but not merely by being shown (framework::Window::make_panel),
// with a MyPanelDelegate printing its focus changes. Fails when main is missing or cannot become a panel;
// start-up cannot go on then.
Result<void> init(const framework::AppHandle& app);

}  // namespace talvero::window
