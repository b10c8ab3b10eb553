/*
 * Turns launch at login on and off by writing or removing one desktop entry, and reports whether
 * it is on. The file itself is the only record of the setting, and the three commands find it
 * through entry_path. init must succeed first, as it supplies the app handle and the executable
 * path they rely on.
 */
#include "plugins/autostart/autostart_plugin.hpp"

#include <system_error>

#include "common/atomic_file.hpp"
#include "common/file_text.hpp"
#include "framework/app_paths.hpp"
#include "plugins/autostart/desktop_entry.hpp"
#include "plugins/support/plugin_command.hpp"

namespace talvero::plugins::autostart {

Result<void> AutostartPlugin::init(const framework::AppHandle& app) {
    std::error_code failure;
    // On Linux this link names the running binary; it is read once, and enable writes that path
    // into the entry.
    auto executable = std::filesystem::read_symlink("/proc/self/exe", failure);
    if (failure) return error("Failed to find the program's executable: " + failure.message());
    app_ = app;
    executable_ = std::move(executable);
    return {};
}

bool AutostartPlugin::handle(framework::PluginCall& call) {
    static constexpr Command<AutostartPlugin> commands[] = {
        {"enable", &AutostartPlugin::enable},
        {"disable", &AutostartPlugin::disable},
        {"is_enabled", &AutostartPlugin::is_enabled},
    };
    return run_command(*this, commands, call);
}

Result<std::filesystem::path> AutostartPlugin::entry_path() const {
    // The autostart folder sits in the configuration base directory, as an application's own folder would.
    auto folder = framework::app_config_dir("autostart");
    if (!folder) return error(folder.error());
    // An identifier of org.example.app gives org.example.app.desktop.
    return *folder / (app_->context().identifier + ".desktop");
}

void AutostartPlugin::enable(framework::PluginCall& call) {
    run_in_task<NoArgs>(*app_, call, [this](NoArgs) -> Result<void> {
        auto path = entry_path();
        if (!path) return error(path.error());
        auto entry = autostart_entry(app_->context().product_name, executable_);
        if (!entry) return error(entry.error());
        std::error_code failure;
        // A folder that already exists is not an error here.
        std::filesystem::create_directories(path->parent_path(), failure);
        if (failure)
            return error("Failed to create " + path->parent_path().string() + ": " + failure.message());
        // Replaces an earlier entry, so enabling again refreshes the executable path. Mode 0644
        // lets the owner write and others read.
        return write_file_atomically(*path, *entry, 0644);
    });
}

void AutostartPlugin::disable(framework::PluginCall& call) {
    run_in_task<NoArgs>(*app_, call, [this](NoArgs) -> Result<void> {
        auto path = entry_path();
        if (!path) return error(path.error());
        std::error_code failure;
        // remove reports no error for a missing file, so disabling twice succeeds.
        std::filesystem::remove(*path, failure);
        if (failure) return error("Failed to remove " + path->string() + ": " + failure.message());
        return {};
    });
}

void AutostartPlugin::is_enabled(framework::PluginCall& call) {
    run_in_task<NoArgs>(*app_, call, [this](NoArgs) -> Result<bool> {
        auto path = entry_path();
        if (!path) return error(path.error());
        auto entry = read_file_if_present(*path);
        if (!entry) return error("Failed to read " + entry.error());
        // A missing file means off, and the check on *entry keeps **entry from reading an empty
        // optional. A file that exists must also pass entry_starts_at_login.
        return *entry && entry_starts_at_login(**entry);
    });
}

}  // namespace talvero::plugins::autostart
