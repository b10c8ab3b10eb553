#pragma once

#include "common/result.hpp"
#include "framework/app_handle.hpp"
#include "shortcuts/shortcuts_config.hpp"

namespace talvero::shortcuts {

// Replaces every registered shortcut with the enabled bindings of `config`, visited in the order the page
// sent them, so the first of two bindings with one accelerator is the one that gets it. The move binding
// names modifiers only and is registered once per arrow key as move_window_up ... move_window_right.
//
// An accelerator that does not parse refuses the whole update before anything changes: "Invalid shortcut
// '{key}' for action '{action}': {error}" or "Invalid shortcut '{accelerator}' for move_window: {error}".
// Otherwise every move repeat stops, the earlier shortcuts are unregistered and the new ones registered;
// RegisteredShortcuts then holds the ones that succeeded. Failed registrations are emitted together as
// `shortcut-registration-error` (when the overlay exists) and answered as "Some shortcuts could not be
// registered: {action} ({accelerator}) - {error}; ...".
Result<void> update_shortcuts(const framework::AppHandle& app, const ShortcutsConfig& config);

}  // namespace talvero::shortcuts
