/*
 * Binds command names to the capture functions, so a request by name reaches the matching function
 * with its arguments supplied by the registry.
 */
#include "capture/command_registration.hpp"

#include "capture/capture_commands.hpp"

namespace talvero::capture {

void register_capture_commands(lib::CommandRegistry& registry) {
    registry.add<"start_screen_capture">(&start_screen_capture);
    registry.add<"capture_selected_area">(&capture_selected_area);
    // The target takes a plain label, so the lambda unpacks it from CallingWindow.
    registry.add<"capture_to_base64">(
        [](const framework::AppHandle& app, const framework::TaskScope& task,
           const lib::CallingWindow& window) { return capture_to_base64(app, task, window.label); });
    registry.add<"close_overlay_window">(&close_overlay_window);
}

}  // namespace talvero::capture
