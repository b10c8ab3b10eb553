/*
 * Binds each window command's name to the function that carries it out, so a renamed function does
 * not change what callers send.
 */
#include "window/command_registration.hpp"

#include "window/dashboard_window.hpp"
#include "window/overlay_window.hpp"

namespace talvero::window {

void register_window_commands(lib::CommandRegistry& registry) {
    registry.add<"open_overlay">(&open_overlay);
    registry.add<"move_window">(&move_window);
    // Wrapped because set_window_height takes a label: the window to resize comes from the
    // caller's identity, not from an argument.
    registry.add<"set_window_height">(
        [](const framework::AppHandle& app, const lib::CallingWindow& caller, std::uint32_t height) {
            return set_window_height(app, caller.label, height);
        });
    registry.add<"set_always_on_top">(&set_always_on_top);
    registry.add<"open_dashboard">(&open_dashboard);
    registry.add<"toggle_dashboard">(&toggle_dashboard);
}

}  // namespace talvero::window
