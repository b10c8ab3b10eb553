#pragma once

#include <functional>
#include <string>

#include "common/result.hpp"
#include "framework/app_handle.hpp"
#include "shortcuts/accelerator.hpp"
#include "shortcuts/shortcut_facility.hpp"

// What a pressed or released global shortcut does: move shortcuts start and stop the held-key movement,
// every other action shows, hides or focuses a window and raises the event with which the pages do the rest.
namespace talvero::shortcuts {

// The window operations of the overlay and the dashboard that the actions need beyond the framework's own;
// start-up hands in those of the window subsystems.
struct ActionWindows {
    // Brings the overlay's floating panel (the window `main`) to the front.
    std::function<Result<void>(const framework::AppHandle&)> show_panel;
    // Creates the dashboard window when it is absent, then shows and focuses it.
    std::function<Result<void>(const framework::AppHandle&)> show_dashboard_window;
};

// The facility's handler: finds the action the shortcut was registered for, then acts on it. Runs on the
// facility's thread; holds the shortcut table's lock only while it looks the shortcut up.
void global_shortcut_handler(const framework::AppHandle& app, const ActionWindows& windows,
                             const Accelerator& shortcut, KeyState state);

// Carries out one pressed action other than a move. Failures are written to the error stream (or passed over
// where the action's table says so), never answered.
void handle_shortcut_action(const framework::AppHandle& app, const ActionWindows& windows,
                            const std::string& action);

}  // namespace talvero::shortcuts
