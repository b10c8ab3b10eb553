/*
 * Pairs a new headless event loop with a new in-memory window system on each call.
 */
#include "framework/platform.hpp"

#include "framework/headless_event_loop.hpp"
#include "framework/memory_window_system.hpp"

namespace talvero::framework {

Platform Platform::headless() {
    return {std::make_shared<HeadlessEventLoop>(), std::make_shared<MemoryWindowSystem>()};
}

}  // namespace talvero::framework
