#pragma once

#include "common/result.hpp"
#include "framework/app_handle.hpp"

namespace talvero::window {

// Turns the window main into the overlay panel: recorded as the panel "main" by the floating-panel plugin,
// floating above ordinary windows, a utility window on every workspace and off the taskbar that takes the
// focus when clicked or focused but not merely by being shown, with a MyPanelDelegate printing its focus
// changes. Fails when main is missing or cannot become a panel; start-up cannot go on then.
Result<void> init(const framework::AppHandle& app);

// Brings the overlay panel in front and gives it the keyboard focus. Fails with "Panel main not found"
// before init made it, else with the window system's error.
Result<void> show_panel(const framework::AppHandle& app);

}  // namespace talvero::window
