/*
 * Builds the registry that the router serves by letting each subsystem add its own handlers. Their
 * order is free, as every command has its own slot. The result is handed out as const, so nothing
 * is registered through it later.
 */
#include "lib/command_handlers.hpp"

#include "api/command_registration.hpp"
#include "capture/command_registration.hpp"
#include "lib/app_commands.hpp"
#include "shortcuts/command_registration.hpp"
#include "speaker/command_registration.hpp"
#include "window/command_registration.hpp"

namespace talvero::lib {

std::shared_ptr<const CommandRegistry> all_command_handlers() {
    auto registry = std::make_shared<CommandRegistry>();
    register_lib_commands(*registry);
    shortcuts::register_shortcut_commands(*registry);
    api::register_api_commands(*registry);
    speaker::register_speaker_commands(*registry);
    capture::register_capture_commands(*registry);
    window::register_window_commands(*registry);
    return registry;
}

}  // namespace talvero::lib
