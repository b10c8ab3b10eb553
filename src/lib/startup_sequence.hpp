#pragma once

#include <memory>
#include <string>
#include <vector>

#include "capture/capture_state.hpp"
#include "capture/screen_source.hpp"
#include "capture/x11/x11_screen_source.hpp"
#include "config/build_settings.hpp"
#include "db/migrations.hpp"
#include "framework/event_plugin.hpp"
#include "framework/window_plugin.hpp"
#include "lib/command_handlers.hpp"
#include "lib/command_router.hpp"
#include "lib/setup.hpp"
#include "plugins/analytics/analytics_plugin.hpp"
#include "plugins/fs/fs_plugin.hpp"
#include "plugins/http/http_plugin.hpp"
#include "plugins/keychain/keychain_plugin.hpp"
#include "plugins/machine_uid/machine_uid_plugin.hpp"
#include "plugins/opener/opener_plugin.hpp"
#include "plugins/panel/panel_plugin.hpp"
#include "plugins/path/path_plugin.hpp"
#include "plugins/permissions/permissions_plugin.hpp"
#include "plugins/process/process_plugin.hpp"
#include "plugins/shell/shell_plugin.hpp"
#include "plugins/sql/sql_plugin.hpp"
#include "plugins/updater/updater_plugin.hpp"
#include "shortcuts/move_window.hpp"
#include "shortcuts/registered_shortcuts.hpp"
#include "shortcuts/x11/x11_shortcut_facility.hpp"
#include "speaker/audio_state.hpp"
#include "speaker/pulse/pulse_audio_source.hpp"

namespace talvero::lib {

// What start-up registers on the application builder, in this order: the framework's own path, window and
// event plugins, the SQL bridge with the schema, the managed state, the framework's other plugins, the
// command router and the set-up step, and the privacy permissions. Written for any builder with the framework
// Builder's plugin, manage, invoke_handler and setup, so that a test can record the order.
template <class AppBuilder>
void register_application(AppBuilder& builder) {
    // Part of the framework, as its other core facilities: there before anything the program adds.
    builder.plugin(std::make_unique<plugins::path::PathPlugin>());
    builder.plugin(std::make_unique<framework::WindowPlugin>());
    builder.plugin(std::make_unique<framework::EventPlugin>());

    const std::string database(db::kDatabaseUrl);
    builder.plugin(std::make_unique<plugins::sql::SqlPlugin>(
        std::vector<plugins::sql::DatabaseRegistration>{{database, db::migrations()}},
        std::vector<std::string>{database}));

    builder.manage(
        std::make_shared<speaker::AudioState>(std::make_shared<speaker::pulse::PulseAudioSource>()));
    builder.manage(std::make_shared<capture::CaptureState>());
    builder.manage(std::shared_ptr<capture::ScreenSource>(std::make_shared<capture::x11::X11ScreenSource>()));
    builder.manage(std::make_shared<shortcuts::RegisteredShortcuts>());
    builder.manage(std::make_shared<shortcuts::MoveWindowState>());

    builder.plugin(std::make_unique<plugins::opener::OpenerPlugin>());
    // Read before an update can replace the file: the update installs over it, the restart runs it again.
    const auto program = plugins::process::RunningProgram::current();
    builder.plugin(std::make_unique<plugins::updater::UpdaterPlugin>(
        plugins::updater::UpdaterOptions{.executable = program.executable, .trust = {}}));
    builder.plugin(std::make_unique<plugins::process::ProcessPlugin>(program));
    builder.plugin(std::make_unique<plugins::http::HttpPlugin>());
    builder.plugin(std::make_unique<plugins::keychain::KeychainPlugin>());
    builder.plugin(std::make_unique<plugins::shell::ShellPlugin>());
    builder.plugin(std::make_unique<plugins::fs::FsPlugin>());
    // The project key is a deployment setting: empty unless the build sets one, and then nothing is sent.
    builder.plugin(std::make_unique<plugins::analytics::AnalyticsPlugin>(
        plugins::analytics::AnalyticsConfig{.api_key = std::string(config::build_settings().analytics_key)}));
    builder.plugin(std::make_unique<plugins::machine_uid::MachineUidPlugin>());
    builder.plugin(std::make_unique<plugins::panel::PanelPlugin>());

    builder.invoke_handler(CommandRouter(all_command_handlers()));
    builder.setup(setup_hook([] { return shortcuts::x11::open_shortcut_facility(); }));

    builder.plugin(std::make_unique<plugins::permissions::PermissionsPlugin>());
}

}  // namespace talvero::lib
