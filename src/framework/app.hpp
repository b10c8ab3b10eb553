#pragma once

#include <memory>

#include "framework/app_handle.hpp"
#include "framework/command_dispatcher.hpp"
#include "framework/context.hpp"
#include "framework/event_bus.hpp"
#include "framework/held_bytes.hpp"
#include "framework/page_ends.hpp"
#include "framework/page_listeners.hpp"
#include "framework/page_serials.hpp"
#include "framework/platform.hpp"
#include "framework/runtime.hpp"
#include "framework/state_registry.hpp"

namespace talvero::framework {

// The application while Builder::run runs; everything else reaches it through AppHandle.
class App {
public:
    App(Context context, Platform platform, StateRegistry& states, CommandHandler handler);
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    AppHandle handle() { return AppHandle(this); }

    // On the main thread: initialises the plugin, then lets it receive commands. Fails with the init's
    // error, or when a plugin of that name is registered already.
    Result<void> register_plugin(std::unique_ptr<Plugin> plugin);

    // The parts AppHandle and Window work with.
    const Context& context() const { return context_; }
    EventLoop& event_loop() const { return *platform_.event_loop; }
    WindowSystem& window_system() const { return *platform_.window_system; }
    StateRegistry& states() const { return states_; }
    EventBus& events() { return events_; }
    HeldBytes& held_bytes() { return held_bytes_; }
    PageListeners& page_listeners() { return page_listeners_; }
    PageEnds& page_ends() { return page_ends_; }
    PageSerials& page_serials() { return page_serials_; }
    CommandDispatcher& dispatcher() { return dispatcher_; }
    Runtime& runtime() { return runtime_; }

private:
    Context context_;
    Platform platform_;
    StateRegistry& states_;
    EventBus events_;
    HeldBytes held_bytes_;
    PageListeners page_listeners_;
    PageEnds page_ends_;
    PageSerials page_serials_;
    CommandDispatcher dispatcher_;
    // Last, so that every task has stopped before the parts it uses go.
    Runtime runtime_;
};

}  // namespace talvero::framework
