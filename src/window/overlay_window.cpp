/*
 * Places the overlay at start-up and carries out the commands that show, move, resize and raise
 * it. Each function finds its window afresh, asks the window system for one thing at a time and
 * returns at the first failure. Which labels count differs: placing and opening accept the
 * alternate label, moving and raising only main, and resizing takes the label it is given. The
 * pixel arithmetic is left to overlay_geometry.
 */
#include "window/overlay_window.hpp"

#include <optional>

#include "window/overlay_geometry.hpp"

namespace talvero::window {
namespace {

using framework::AppHandle;
using framework::Window;

// When both labels exist, main wins.
std::optional<Window> find_overlay(const AppHandle& app) {
    if (auto overlay = app.window(kOverlayLabel)) return overlay;
    return app.window(kOverlayAlternateLabel);
}

Error failed(std::string_view context, const std::string& cause) {
    return error(std::string(context) + cause);
}

}  // namespace

Result<void> setup_main_window(const AppHandle& app) {
    std::optional<Window> overlay = find_overlay(app);
    if (!overlay) {
        auto windows = app.windows();
        if (windows.empty()) return error("No window found");
        overlay = windows.front();
    }
    const auto monitors = app.monitors();
    if (!monitors) return error(monitors.error());
    // With no monitor there is nothing to centre on, so placing is skipped and the hide below
    // still runs.
    if (const auto monitor = overlay_monitor(*monitors)) {
        // Centring needs the outer width: 600 pixels on a 1920-pixel monitor at the origin gives x
        // = (1920 − 600) / 2 = 660 and y = 54.
        const auto size = overlay->outer_size();
        if (!size) return error(size.error());
        if (auto moved = overlay->set_position(overlay_position(*monitor, *size)); !moved) return moved;
    }
    return overlay->hide();
}

Result<void> open_overlay(const AppHandle& app) {
    const std::optional<Window> overlay = find_overlay(app);
    // A missing overlay counts as success here, unlike in the commands below, which report it.
    if (!overlay) return {};
    if (auto shown = overlay->show(); !shown) return failed("Failed to show overlay: ", shown.error());
    if (auto focused = overlay->set_focus(); !focused)
        return failed("Failed to focus overlay: ", focused.error());
    return {};
}

Result<void> move_window(const AppHandle& app, const std::string& direction, std::int32_t step) {
    const std::optional<Window> overlay = app.window(kOverlayLabel);
    if (!overlay) return error("Main window not found");
    const auto position = overlay->outer_position();
    if (!position) return failed("Failed to get window position: ", position.error());
    // Counted from the position just read, so steps add up: "up" by 10 from y = 54 gives 44. An
    // empty result means the direction was not recognised, and the window has not moved.
    const auto target = stepped_position(*position, direction, step);
    if (!target) return error("Invalid direction: " + direction);
    if (auto moved = overlay->set_position(*target); !moved)
        return failed("Failed to set window position: ", moved.error());
    return {};
}

Result<void> set_window_height(const AppHandle& app, std::string_view calling_window, std::uint32_t height) {
    const std::optional<Window> window = app.window(calling_window);
    if (!window)
        return error("Failed to resize window: Window " + std::string(calling_window) + " not found");
    // Logical pixels, unlike the physical ones of a move. The width is set again with each height,
    // so a resize also brings a window of another width back to 600.
    const framework::LogicalSize size{kOverlayWidth, static_cast<double>(height)};
    if (auto resized = window->set_size(size); !resized)
        return failed("Failed to resize window: ", resized.error());
    return {};
}

Result<void> set_always_on_top(const AppHandle& app, bool enabled) {
    const std::optional<Window> overlay = app.window(kOverlayLabel);
    if (!overlay) return error("Main window not found");
    if (auto set = overlay->set_always_on_top(enabled); !set)
        return failed("Failed to set always on top: ", set.error());
    return {};
}

}  // namespace talvero::window
