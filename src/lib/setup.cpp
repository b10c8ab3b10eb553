#include "lib/setup.hpp"

#include "common/fatal.hpp"
#include "common/log.hpp"
#include "shortcuts/recovering_lock.hpp"
#include "shortcuts/registered_shortcuts.hpp"
#include "window/dashboard_window.hpp"
#include "window/overlay_panel.hpp"
#include "window/overlay_window.hpp"

namespace talvero::lib {

Result<void> setup(const framework::AppHandle& app) {
    if (Result<void> placed = window::setup_main_window(app); !placed)
        return error("Failed to setup main window: " + placed.error());
    if (Result<void> panel = window::init(app); !panel) return panel;

    if (!app.window(window::kDashboardLabel)) {
        if (auto dashboard = window::create_dashboard_window(app)) {
            // The dashboard is the window the user meets at launch; if it cannot come forward, they can
            // still bring it up later.
            (void)dashboard->show();
            (void)dashboard->set_focus();
        } else {
            log_line("Failed to pre-create dashboard window on startup");
        }
    }

    {
        auto shortcuts =
            shortcuts::lock_recovering(app.state<shortcuts::RegisteredShortcuts>().by_action, "setup");
        log_line("Global shortcuts state initialized, waiting for frontend config");
    }
    return {};
}

framework::SetupHook setup_hook() {
    return [](const framework::AppHandle& app) -> Result<void> {
        if (Result<void> done = setup(app); !done) fatal(done.error());
        return {};
    };
}

}  // namespace talvero::lib
