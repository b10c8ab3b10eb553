#pragma once

#include "lib/command_registry.hpp"

namespace talvero::api {

// The hosted AI service's commands and the credential file's, all run as tasks.
void register_api_commands(lib::CommandRegistry& registry);

}  // namespace talvero::api
