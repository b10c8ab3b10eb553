#pragma once

#include <memory>
#include <vector>

#include "framework/builder.hpp"
#include "framework/headless_event_loop.hpp"
#include "framework/memory_window_system.hpp"

namespace talvero::framework {

// Runs a whole application without a display: a headless loop on the test's thread and memory windows
// the test can inspect afterwards.
struct AppHarness {
    std::shared_ptr<MemoryWindowSystem> windows = std::make_shared<MemoryWindowSystem>();

    Platform platform() const { return {std::make_shared<HeadlessEventLoop>(), windows}; }

    static Context context(std::vector<WindowConfig> window_records = {}) {
        Context context;
        context.identifier = "com.talvero.test";
        context.product_name = "Talvero";
        context.version = "0.1.9";
        context.windows = std::move(window_records);
        return context;
    }

    static WindowConfig window(std::string label) {
        WindowConfig config;
        config.label = std::move(label);
        return config;
    }
};

}  // namespace talvero::framework
