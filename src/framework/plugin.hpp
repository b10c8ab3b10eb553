#pragma once

#include <string>
#include <string_view>

#include "common/result.hpp"
#include "framework/authority.hpp"
#include "framework/command_call.hpp"

namespace talvero::framework {

class AppHandle;

// A plugin command admitted by the authority.
struct PluginCall {
    // The command's own name, after "plugin:<plugin>|".
    std::string command;
    CommandScopes scopes;
    CommandCall call;
};

// A named group of commands ("plugin:<name>|<command>") with its own start-up work.
class Plugin {
public:
    virtual ~Plugin() = default;

    virtual std::string_view name() const = 0;

    // Runs on the main thread when the plugin is registered, in registration order; a failure stops
    // the application's start.
    virtual Result<void> init(const AppHandle& app) = 0;

    // Runs on the main thread. Answers false, leaving the call untouched, for a command it does not
    // have; otherwise takes the call over and answers its reply now or later (from a task).
    virtual bool handle(PluginCall& call) = 0;
};

}  // namespace talvero::framework
