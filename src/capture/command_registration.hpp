#pragma once

#include "lib/command_registry.hpp"

namespace talvero::capture {

// The screen capture commands: the selection overlays, the selected area and the calling window's screen.
void register_capture_commands(lib::CommandRegistry& registry);

}  // namespace talvero::capture
