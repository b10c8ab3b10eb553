#pragma once

#include <memory>

#include "lib/command_registry.hpp"

namespace talvero::lib {

// The handlers of every subsystem that has its commands, as the application's router serves them.
std::shared_ptr<const CommandRegistry> all_command_handlers();

}  // namespace talvero::lib
