#pragma once

#include <memory>

#include "framework/app_handle.hpp"
#include "framework/command_call.hpp"
#include "lib/command_registry.hpp"

namespace talvero::lib {

// The framework's command handler for the application's own commands. Keeps nothing between calls, takes
// no lock and never looks at which window called.
class CommandRouter {
public:
    explicit CommandRouter(std::shared_ptr<const CommandRegistry> registry);

    // False, leaving the call untouched, for a name outside the table (matched exactly, byte for byte) or a
    // command nobody registered: the framework then answers "Command {name} not found". Otherwise takes the
    // call and answers it exactly once: an in-place command before returning, a task command from a
    // detached task on the runtime, after this has returned.
    bool operator()(const framework::AppHandle& app, framework::CommandCall& call) const;

private:
    std::shared_ptr<const CommandRegistry> registry_;
};

}  // namespace talvero::lib
