#pragma once

#include "lib/command_registry.hpp"

namespace talvero::shortcuts {

// update_shortcuts, run in place on the main thread.
void register_shortcut_commands(lib::CommandRegistry& registry);

}  // namespace talvero::shortcuts
