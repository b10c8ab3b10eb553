#pragma once

#include "lib/command_registry.hpp"

namespace talvero::speaker {

// The system audio commands: capture, the voice-activity settings, access checks, device lists and the
// microphone recording.
void register_speaker_commands(lib::CommandRegistry& registry);

}  // namespace talvero::speaker
