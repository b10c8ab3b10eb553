#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "framework/app_harness.hpp"
#include "framework/builder.hpp"
#include "framework/memory_window_system.hpp"
#include "plugins/panel/panel_plugin.hpp"

namespace talvero::window::testing {

// A running headless application on memory windows, with the floating-panel plugin as start-up registers
// it: the body runs on its main thread, where the window commands run, and the test reads the windows back
// afterwards.
class WindowApp {
public:
    void run(std::vector<framework::WindowConfig> windows,
             std::function<void(const framework::AppHandle&)> body) {
        framework::Builder builder;
        builder.plugin(std::make_unique<plugins::panel::PanelPlugin>());
        builder.setup([&body](const framework::AppHandle& app) -> Result<void> {
            body(app);
            app.exit(0);
            return {};
        });
        const Result<int> ran =
            builder.run(framework::AppHarness::context(std::move(windows)), harness_.platform());
        ASSERT_TRUE(ran.ok()) << ran.error();
    }

    framework::MemoryWindowSystem& windows() { return *harness_.windows; }
    framework::MemoryWindowSystem::WindowState window(std::string_view label) {
        auto state = harness_.windows->window(label);
        if (!state) ADD_FAILURE() << "no window " << label;
        return state.value_or(framework::MemoryWindowSystem::WindowState{});
    }

    static framework::WindowConfig window_config(std::string label, double width = 600, double height = 54) {
        framework::WindowConfig config = framework::AppHarness::window(std::move(label));
        config.width = width;
        config.height = height;
        return config;
    }

private:
    framework::AppHarness harness_;
};

}  // namespace talvero::window::testing
