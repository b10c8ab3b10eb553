/*
 * Implements the commands about the application itself as free functions, bound to their table
 * entries by the registration at the end. Quitting is the only one that can outlast its call: it
 * ends the loop at once, or announces the exit and leaves the waiting to a runtime task. The
 * shortcut queries read one map in the application's shared state, under its lock.
 */
#include "lib/app_commands.hpp"

#include <cstdint>
#include <string>
#include <vector>

#include "common/log.hpp"
#include "framework/runtime.hpp"
#include "framework/task_scope.hpp"
#include "shortcuts/accelerator.hpp"
#include "shortcuts/recovering_lock.hpp"
#include "shortcuts/registered_shortcuts.hpp"

namespace talvero::lib {

namespace {

// How long a quit waits at most for the pages that still store their work.
constexpr std::uint64_t kExitGraceMs = 2000;
// At 10 ms a step, the 2000 ms grace allows at most 200 sleeps. Only the sleeps are counted, not
// the time the checks take.
constexpr std::uint64_t kExitPollMs = 10;

// Labels are gathered anew on each call, so every poll judges the windows listed at that moment.
bool pages_hold_exit(const framework::AppHandle& app) {
    std::vector<std::string> labels;
    for (const framework::Window& window : app.windows()) labels.push_back(window.label());
    return !app.page_listeners().listening(labels, kExitRequested).empty();
}

}  // namespace

void exit_app(const framework::AppHandle& app) {
    if (!pages_hold_exit(app)) {
        app.exit(0);
        return;
    }
    (void)app.emit(kExitRequested);
    // Sleeping in this function would block the main thread, on which the command runs. The task
    // copies the handle because it goes on after the caller's reference may be gone.
    app.runtime().spawn([app](const framework::TaskScope& scope) {
        // If the last page stops listening after 25 ms, the checks at 0, 10 and 20 still find it
        // and the one at 30 ends the loop.
        for (std::uint64_t waited = 0; waited < kExitGraceMs && pages_hold_exit(app); waited += kExitPollMs)
            scope.sleep_ms(kExitPollMs);
        app.exit(0);
    });
}

std::string get_app_version() { return TALVERO_APP_VERSION; }

Result<void> set_app_icon_visibility(const framework::AppHandle& app, bool visible) {
    auto fail = [](const std::string& cause) -> Result<void> {
        std::string message = "Failed to set activation policy: " + cause;
        log_line(message);
        return error(std::move(message));
    };
    std::optional<framework::Window> dashboard = app.window("dashboard");
    if (!dashboard) return fail("Window dashboard not found");
    // The flag is inverted: visible = true asks for skip_taskbar = false.
    if (Result<void> set = dashboard->set_skip_taskbar(!visible); !set) return fail(set.error());
    return {};
}

bool validate_shortcut_key(const std::string& key) {
    // The parse error goes only to the log; the caller learns just true or false.
    Result<shortcuts::Accelerator> parsed = shortcuts::parse_accelerator(key);
    if (!parsed) log_line("Invalid shortcut '" + key + "': " + parsed.error());
    return parsed.ok();
}

OrderedMap<std::string> get_registered_shortcuts(const framework::AppHandle& app) {
    auto& registered = app.state<shortcuts::RegisteredShortcuts>();
    // The map is copied out before the temporary holding the lock is destroyed at the end of the
    // statement, so the caller's copy needs no lock.
    return *shortcuts::lock_recovering(registered.by_action, "get_registered_shortcuts");
}

bool check_shortcuts_registered(const framework::AppHandle& app) {
    auto& registered = app.state<shortcuts::RegisteredShortcuts>();
    return !shortcuts::lock_recovering(registered.by_action, "check_shortcuts_registered")->empty();
}

// Call once per registry: adding a command a second time ends the program. A new name needs its
// entry in the command table first, or this does not compile.
void register_lib_commands(CommandRegistry& registry) {
    registry.add<"exit_app">(&exit_app);
    registry.add<"get_app_version">(&get_app_version);
    registry.add<"set_app_icon_visibility">(&set_app_icon_visibility);
    registry.add<"validate_shortcut_key">(&validate_shortcut_key);
    registry.add<"get_registered_shortcuts">(&get_registered_shortcuts);
    registry.add<"check_shortcuts_registered">(&check_shortcuts_registered);
}

}  // namespace talvero::lib
