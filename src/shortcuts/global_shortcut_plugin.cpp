#include "shortcuts/global_shortcut_plugin.hpp"

#include <string_view>
#include <utility>

#include "common/log.hpp"
#include "framework/plugin.hpp"
#include "shortcuts/recovering_lock.hpp"
#include "shortcuts/registered_shortcuts.hpp"

namespace talvero::shortcuts {
namespace {

// Owns the facility for the application's life and hands it the handler. The pages reach shortcuts only
// through update_shortcuts, so the plugin has no commands of its own.
class GlobalShortcutPlugin final : public framework::Plugin {
public:
    GlobalShortcutPlugin(std::shared_ptr<ShortcutFacility> facility, ActionWindows windows)
        : facility_(std::move(facility)), windows_(std::move(windows)) {}

    // The state registry may keep the facility longer than the application: it must neither call into the
    // ended application nor keep the desktop's keys.
    ~GlobalShortcutPlugin() override {
        facility_->on_key(nullptr);
        facility_->unregister_all();
    }

    std::string_view name() const override { return "global-shortcut"; }

    Result<void> init(const framework::AppHandle& app) override {
        if (!app.manage<ShortcutFacility>(facility_))
            return error("a shortcut facility is installed already");
        facility_->on_key([app, windows = windows_](const Accelerator& shortcut, KeyState state) {
            global_shortcut_handler(app, windows, shortcut, state);
        });
        return {};
    }

    bool handle(framework::PluginCall&) override { return false; }

private:
    std::shared_ptr<ShortcutFacility> facility_;
    ActionWindows windows_;
};

}  // namespace

Result<void> install_global_shortcuts(const framework::AppHandle& app, FacilityOpener open_facility,
                                      ActionWindows windows) {
    const std::string_view context = "Failed to initialize global shortcut plugin: ";
    Result<std::shared_ptr<ShortcutFacility>> facility = open_facility();
    if (!facility) return error(std::string(context).append(facility.error()));
    auto plugin = std::make_unique<GlobalShortcutPlugin>(std::move(*facility), std::move(windows));
    if (Result<void> registered = app.register_plugin(std::move(plugin)); !registered) {
        return error(std::string(context).append(registered.error()));
    }
    auto shortcuts = lock_recovering(app.state<RegisteredShortcuts>().by_action, "setup");
    log_line("Global shortcuts state initialized, waiting for frontend config");
    return {};
}

}  // namespace talvero::shortcuts
