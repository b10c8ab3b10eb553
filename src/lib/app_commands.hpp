#pragma once

#include <string>
#include <string_view>

#include "common/ordered_map.hpp"
#include "common/result.hpp"
#include "framework/app_handle.hpp"
#include "lib/command_registry.hpp"

// The commands about the application itself. All run in place on the main thread.
namespace talvero::lib {

// Emitted to every window before the program quits. A page that listens for it still has work to store:
// the quit waits until no page listens any longer (each stops once its work is stored), two seconds at most.
inline constexpr std::string_view kExitRequested = "exit-requested";

// Asks the event loop to end with exit code 0, at once when no page holds the quit (see kExitRequested);
// every window closes with it.
void exit_app(const framework::AppHandle& app);

// The version fixed when the program is built; the compiled configuration carries the same one.
std::string get_app_version();

// Linux has no Dock: the dashboard's taskbar entry stands for the application's icon. Fails with
// "Failed to set activation policy: {error}", also written to the error stream.
Result<void> set_app_icon_visibility(const framework::AppHandle& app, bool visible);

// Whether the accelerator text parses as update_shortcuts would parse it; never fails. A text that does not
// parse is reported on the error stream.
bool validate_shortcut_key(const std::string& key);

// What the last shortcut update registered: action id → accelerator text.
OrderedMap<std::string> get_registered_shortcuts(const framework::AppHandle& app);
bool check_shortcuts_registered(const framework::AppHandle& app);

void register_lib_commands(CommandRegistry& registry);

}  // namespace talvero::lib
