#pragma once

#include <string>

#include "common/guarded.hpp"
#include "common/ordered_map.hpp"

namespace talvero::shortcuts {

// Managed state: what the last shortcut update registered, action id → accelerator text as registered
// (the move binding as move_window_up ... move_window_right). Empty until the web UI sends its table.
struct RegisteredShortcuts {
    Guarded<OrderedMap<std::string>> by_action;
};

}  // namespace talvero::shortcuts
