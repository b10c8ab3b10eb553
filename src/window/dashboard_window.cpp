/*
 * Builds the dashboard window and shows, hides or toggles it on request. Each call looks the
 * window up by its label again, so no state is kept here between calls. The ways to open it end in
 * show_and_focus, whether the window was found or has just been built. A close request is answered
 * by hiding, which is why a later lookup can still find the same window.
 */
#include "window/dashboard_window.hpp"

#include <optional>
#include <string>

#include "common/log.hpp"

namespace talvero::window {
namespace {

using framework::AppHandle;
using framework::Window;

Error failed(std::string_view context, const std::string& cause) {
    return error(std::string(context) + cause);
}

// The caller supplies both contexts, so an error tells whether an existing or a newly built window
// failed. A failed show returns before the focus is tried.
Result<void> show_and_focus(const Window& dashboard, std::string_view show_context,
                            std::string_view focus_context) {
    if (auto shown = dashboard.show(); !shown) return failed(show_context, shown.error());
    if (auto focused = dashboard.set_focus(); !focused) return failed(focus_context, focused.error());
    return {};
}

}  // namespace

framework::WindowConfig dashboard_window_config() {
    framework::WindowConfig config;
    config.label = std::string(kDashboardLabel);
    config.url = "/chats";
    // The product's name on the dashboard is "Talvo AI".
    config.title = "Talvo AI - Dashboard";
    config.width = 1200;
    config.height = 800;
    config.min_width = 800;
    config.min_height = 600;
    config.decorations = true;
    config.center = true;
    // Starts hidden and unfocused because show_and_focus does both later, each with its own error.
    config.visible = false;
    config.focus = false;
    config.content_protected = true;
    return config;
}

Result<Window> create_dashboard_window(const AppHandle& app) {
    auto dashboard = app.create_window(dashboard_window_config());
    if (!dashboard) return dashboard;
    // Installed while the window is still hidden, so the first close a user can ask for is already
    // turned into a hide.
    if (auto handled = setup_dashboard_close_handler(*dashboard); !handled) return error(handled.error());
    return dashboard;
}

Result<void> setup_dashboard_close_handler(const Window& dashboard) {
    // The handler holds its own copy of the Window, as it runs long after the reference passed in
    // may have gone.
    return dashboard.on_close_requested([dashboard] {
        if (auto hidden = dashboard.hide(); !hidden)
            log_line("Failed to hide dashboard window on close: " + hidden.error());
        return framework::CloseDecision::keep_open;
    });
}

Result<void> show_dashboard_window(const AppHandle& app) {
    if (const std::optional<Window> dashboard = app.window(kDashboardLabel)) {
        return show_and_focus(*dashboard,
                              "Failed to show dashboard window: ", "Failed to focus dashboard window: ");
    }
    const auto created = create_dashboard_window(app);
    if (!created) return failed("Failed to create dashboard window: ", created.error());
    return show_and_focus(*created,
                          "Failed to show new dashboard window: ", "Failed to focus new dashboard window: ");
}

Result<void> open_dashboard(const AppHandle& app) { return show_dashboard_window(app); }

Result<void> toggle_dashboard(const AppHandle& app) {
    const std::optional<Window> dashboard = app.window(kDashboardLabel);
    if (!dashboard) return show_dashboard_window(app);
    // This is a result around a bool: `!visible` means the question failed, while `*visible` is
    // the answer. Testing the first as if it were the second would take a hidden window for a
    // shown one.
    const auto visible = dashboard->is_visible();
    if (!visible) return failed("Failed to check dashboard visibility: ", visible.error());
    if (*visible) {
        if (auto hidden = dashboard->hide(); !hidden)
            return failed("Failed to hide dashboard window: ", hidden.error());
        return {};
    }
    return show_and_focus(*dashboard,
                          "Failed to show dashboard window: ", "Failed to focus dashboard window: ");
}

}  // namespace talvero::window
