#include "lib/setup.hpp"

#include <memory>

#include "common/fatal.hpp"
#include "common/log.hpp"
#include "plugins/autostart/autostart_plugin.hpp"
#include "speaker/commands.hpp"
#include "speaker/microphone_commands.hpp"
#include "window/dashboard_window.hpp"
#include "window/overlay_panel.hpp"
#include "window/overlay_window.hpp"

namespace talvero::lib {

Result<void> setup(const framework::AppHandle& app, const shortcuts::FacilityOpener& open_shortcuts) {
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

    speaker::end_microphone_recordings_with_their_pages(app);
    speaker::end_captures_with_their_pages(app);

    // Registering changes nothing on disk: the pages turn launch at login on or off.
    if (auto registered = app.register_plugin(std::make_unique<plugins::autostart::AutostartPlugin>());
        !registered) {
        log_line("Failed to initialize autostart plugin: " + registered.error());
    }

    return shortcuts::install_global_shortcuts(app, open_shortcuts,
                                               {&window::show_panel, &window::show_dashboard_window});
}

framework::SetupHook setup_hook(shortcuts::FacilityOpener open_shortcuts) {
    return [open_shortcuts = std::move(open_shortcuts)](const framework::AppHandle& app) -> Result<void> {
        if (Result<void> done = setup(app, open_shortcuts); !done) fatal(done.error());
        return {};
    };
}

}  // namespace talvero::lib
