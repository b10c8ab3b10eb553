#pragma once

#include "lib/command_registry.hpp"

namespace talvero::speaker {

// The system audio commands: capture, the voice-activity settings, access checks and device lists.
void register_speaker_commands(lib::CommandRegistry& registry);

}  // namespace talvero::speaker
