#pragma once

#include <memory>
#include <string>
#include <vector>

#include "capture/capture_state.hpp"
#include "capture/screen_source.hpp"
#include "capture/x11/x11_screen_source.hpp"
#include "db/migrations.hpp"
#include "lib/command_handlers.hpp"
#include "lib/command_router.hpp"
#include "lib/setup.hpp"
#include "plugins/sql/sql_plugin.hpp"
#include "shortcuts/registered_shortcuts.hpp"
#include "speaker/audio_state.hpp"
#include "speaker/pulse/pulse_audio_source.hpp"

namespace talvero::lib {

// What start-up registers on the application builder, in this order: the SQL bridge with the schema, the
// managed state, the framework's plugins, the command router and the set-up step, and the privacy
// permissions. Written for any builder with the framework Builder's plugin, manage, invoke_handler and
// setup, so that a test can record the order.
template <class AppBuilder>
void register_application(AppBuilder& builder) {
    const std::string database(db::kDatabaseUrl);
    builder.plugin(std::make_unique<plugins::sql::SqlPlugin>(
        std::vector<plugins::sql::DatabaseRegistration>{{database, db::migrations()}},
        std::vector<std::string>{database}));

    builder.manage(
        std::make_shared<speaker::AudioState>(std::make_shared<speaker::pulse::PulseAudioSource>()));
    builder.manage(std::make_shared<capture::CaptureState>());
    builder.manage(std::shared_ptr<capture::ScreenSource>(std::make_shared<capture::x11::X11ScreenSource>()));
    builder.manage(std::make_shared<shortcuts::RegisteredShortcuts>());

    builder.invoke_handler(CommandRouter(all_command_handlers()));
    builder.setup(setup_hook());
}

}  // namespace talvero::lib
