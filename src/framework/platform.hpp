#pragma once

#include <memory>

#include "framework/event_loop.hpp"
#include "framework/window_system.hpp"

namespace talvero::framework {

// The display layer an application runs on: the real desktop or, for tests, one without a display.
struct Platform {
    std::shared_ptr<EventLoop> event_loop;
    std::shared_ptr<WindowSystem> window_system;
};

}  // namespace talvero::framework
