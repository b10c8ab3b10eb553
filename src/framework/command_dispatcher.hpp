#pragma once

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "common/result.hpp"
#include "framework/authority.hpp"
#include "framework/command_call.hpp"
#include "framework/plugin.hpp"

namespace talvero::framework {

class AppHandle;

// The application's command handler (the command router). Answers false, leaving the call untouched,
// for a name it does not serve; otherwise takes the call over and answers its reply now or from a task.
using CommandHandler = std::function<bool(const AppHandle& app, CommandCall& call)>;

// Routes each command call: "plugin:<plugin>|<command>" through the authority to the plugin, every other
// name to the command handler, and answers "Command {name} not found" when nothing takes the call.
class CommandDispatcher {
public:
    CommandDispatcher(std::shared_ptr<const Authority> authority, CommandHandler handler);

    // Used on the main thread only, like dispatch; names are unique (App checks them).
    void add_plugin(std::unique_ptr<Plugin> plugin);
    Plugin* find_plugin(std::string_view name) const;

    void dispatch(const AppHandle& app, CommandCall call) const;

private:
    void dispatch_to_plugin(CommandCall call) const;

    std::shared_ptr<const Authority> authority_;
    CommandHandler handler_;
    std::vector<std::unique_ptr<Plugin>> plugins_;
};

}  // namespace talvero::framework
