/*
 * Creates one PanelRegistry at init and shares it through the application's managed state; handle
 * claims no call.
 */
#include "plugins/panel/panel_plugin.hpp"

#include <memory>

#include "framework/app_handle.hpp"
#include "plugins/panel/panel_registry.hpp"

namespace talvero::plugins::panel {

Result<void> PanelPlugin::init(const framework::AppHandle& app) {
    app.manage(std::make_shared<PanelRegistry>());
    return {};
}

bool PanelPlugin::handle(framework::PluginCall&) { return false; }

}  // namespace talvero::plugins::panel
