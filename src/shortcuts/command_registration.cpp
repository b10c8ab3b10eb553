/*
 * Binds the command name "update_shortcuts" to the function that replaces the registered
 * shortcuts.
 */
#include "shortcuts/command_registration.hpp"

#include "shortcuts/update_shortcuts.hpp"

namespace talvero::shortcuts {

void register_shortcut_commands(lib::CommandRegistry& registry) {
    registry.add<"update_shortcuts">(&update_shortcuts);
}

}  // namespace talvero::shortcuts
