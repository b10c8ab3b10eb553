#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "common/guarded.hpp"
#include "common/log.hpp"

namespace talvero::shortcuts {

// The shortcut records go on after a poisoned lock: a half-updated shortcut map is still better than none.
// Says so on the error stream, naming the operation, and hands over the data as found.
template <class T>
Guard<T> lock_recovering(Guarded<T>& cell, std::string_view operation) {
    LockResult<T> locked = cell.lock();
    if (!locked) log_line("Mutex poisoned in " + std::string(operation) + ", recovering...");
    return std::move(locked).guard();
}

}  // namespace talvero::shortcuts
