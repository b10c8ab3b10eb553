#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/result.hpp"
#include "framework/app_handle.hpp"
#include "framework/command_dispatcher.hpp"
#include "framework/context.hpp"
#include "framework/platform.hpp"
#include "framework/plugin.hpp"
#include "framework/state_registry.hpp"

namespace talvero::framework {

// Runs once on the main thread after the configured windows exist and before the event loop turns.
using SetupHook = std::function<Result<void>(const AppHandle& app)>;

// Assembles the application: plugins in order, managed records, the command handler and the set-up hook.
class Builder {
public:
    Builder& plugin(std::unique_ptr<Plugin> plugin);

    template <class T>
    Builder& manage(std::shared_ptr<T> value) {
        if (!states_.manage(std::move(value))) duplicate_state(typeid(T));
        return *this;
    }
    template <class T>
    Builder& manage(T value) {
        return manage(std::make_shared<T>(std::move(value)));
    }

    Builder& invoke_handler(CommandHandler handler);
    Builder& setup(SetupHook hook);

    // On the calling thread, which becomes the main thread: initialises the plugins in registration order,
    // creates the context's windows, calls the set-up hook and runs the event loop. Answers the exit code
    // given to AppHandle::exit, or the first failure of these steps (a second record of one type, a plugin's
    // init, a window's creation, the set-up hook), in which case the loop never runs. Returns only after
    // every task has stopped.
    Result<int> run(Context context, Platform platform);

private:
    void duplicate_state(const std::type_info& type);

    std::vector<std::unique_ptr<Plugin>> plugins_;
    StateRegistry states_;
    CommandHandler handler_;
    SetupHook setup_;
    std::optional<std::string> failure_;
};

}  // namespace talvero::framework
