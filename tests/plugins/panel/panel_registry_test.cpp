// The floating-panel registry on memory windows: conversion of the overlay window, lookup by label, showing.
#include "plugins/panel/panel_registry.hpp"

#include <gtest/gtest.h>

#include "framework/builder.hpp"
#include "framework/headless_event_loop.hpp"
#include "framework/memory_window_system.hpp"
#include "plugins/panel/panel_plugin.hpp"

namespace talvero::plugins::panel {
namespace {

// The checks sit in the set-up callback, which runs inside builder.run on this thread. They use
// EXPECT because ASSERT returns without a value, which a callback returning Result<void> does not
// allow.
TEST(PanelRegistry, ConvertsTheOverlayAndShowsItByLabel) {
    auto windows = std::make_shared<framework::MemoryWindowSystem>();
    framework::Builder builder;
    builder.plugin(std::make_unique<PanelPlugin>());
    builder.setup([&](const framework::AppHandle& app) -> Result<void> {
        auto& panels = app.state<PanelRegistry>();
        EXPECT_EQ(panels.to_panel(app, "missing", {4, 128, 257}).error(), "Window missing not found");
        // A window that exists is not yet a panel: lookup finds "main" only after to_panel has
        // converted it.
        EXPECT_FALSE(panels.get("main"));

        auto converted = panels.to_panel(app, "main", {4, 128, 257});
        EXPECT_TRUE(converted) << converted.error();
        auto state = windows->window("main");
        EXPECT_TRUE(state->always_on_top);
        EXPECT_TRUE(state->skip_taskbar);
        // Conversion changes the window's properties but does not show it; that is left to show()
        // below.
        EXPECT_FALSE(state->visible);

        auto panel = panels.get("main");
        EXPECT_TRUE(panel);
        EXPECT_EQ(panel->settings().collection_behavior, 257u);
        EXPECT_TRUE(panel->show());
        EXPECT_TRUE(windows->window("main")->visible);
        EXPECT_TRUE(windows->window("main")->focused);

        // With all three settings zero the conversion still succeeds, but the window is not kept
        // on top, unlike "main" with 4, 128 and 257.
        EXPECT_TRUE(panels.to_panel(app, "dashboard", {0, 0, 0}));
        EXPECT_FALSE(windows->window("dashboard")->always_on_top);
        // Ends the event loop so that builder.run below can return.
        app.exit(0);
        return {};
    });
    framework::Context context;
    context.identifier = "com.brennic.Talvero";
    for (const char* label : {"main", "dashboard"}) {
        framework::WindowConfig window;
        window.label = label;
        // Starting hidden and unfocused means the visible and focused states checked after show()
        // can only come from it.
        window.visible = false;
        window.focus = false;
        context.windows.push_back(window);
    }
    auto ran = builder.run(std::move(context), {std::make_shared<framework::HeadlessEventLoop>(), windows});
    EXPECT_TRUE(ran) << ran.error();
}

}  // namespace
}  // namespace talvero::plugins::panel
