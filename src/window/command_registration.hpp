#pragma once

#include "lib/command_registry.hpp"

namespace talvero::window {

// The overlay's window commands and the dashboard's.
void register_window_commands(lib::CommandRegistry& registry);

}  // namespace talvero::window
