/*
 * Turns the window main into a panel on in-memory windows and checks its flags, its focus messages
 * and the errors of init and show_panel. The focus moves between main and the dashboard so that
 * the panel gains and loses it, and the messages are read from captured standard output. The order
 * matters: show_panel finds a panel only once init has run. The final case exercises the delegate
 * and the listener directly, without an app.
 */
#include "window/overlay_panel.hpp"

#include <gtest/gtest.h>

#include "window/my_panel_delegate.hpp"
#include "window_app.hpp"

namespace talvero::window {
namespace {

using framework::AppHandle;
using testing::WindowApp;

TEST(OverlayPanel, MainBecomesAPanelThatPrintsItsFocusChangesOnStandardOutput) {
    WindowApp app;
    auto main = WindowApp::window_config("main");
    main.visible = false;
    ::testing::internal::CaptureStdout();
    app.run({main, WindowApp::window_config("dashboard")}, [&](const AppHandle& handle) {
        ASSERT_TRUE(init(handle).ok());
        // Show and the first set_focus yield one "becomes" line between them, focusing the
        // dashboard a "resigned" line, and the return to main another "becomes". Hiding the
        // focused panel gives the last "resigned", so hiding counts as losing focus.
        ASSERT_TRUE(handle.window("main")->show().ok());
        ASSERT_TRUE(handle.window("main")->set_focus().ok());
        ASSERT_TRUE(handle.window("dashboard")->set_focus().ok());
        ASSERT_TRUE(handle.window("main")->set_focus().ok());
        ASSERT_TRUE(handle.window("main")->hide().ok());
    });
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "[info]: \"Talvero\" panel becomes key window!\n"
              "[info]: panel resigned from key window!\n"
              "[info]: \"Talvero\" panel becomes key window!\n"
              "[info]: panel resigned from key window!\n");
    const auto state = app.window("main");
    EXPECT_TRUE(state.panel);
    EXPECT_TRUE(state.skip_taskbar);
    // The panel floats above floating windows until the pages apply the stored always-on-top preference.
    EXPECT_TRUE(state.always_on_top);
    EXPECT_FALSE(state.visible);
    EXPECT_FALSE(app.window("dashboard").panel);
}

TEST(OverlayPanel, ShowingThePanelBringsMainForwardOnceItIsOne) {
    WindowApp app;
    auto main = WindowApp::window_config("main");
    main.visible = false;
    Result<void> before_init;
    app.run({main, WindowApp::window_config("dashboard")}, [&](const AppHandle& handle) {
        // The window main already exists here, but it is no panel yet, so the call fails with
        // "Panel main not found" instead of showing a plain window.
        before_init = show_panel(handle);
        ASSERT_TRUE(init(handle).ok());
        ASSERT_TRUE(show_panel(handle).ok());
    });
    EXPECT_EQ(before_init.error(), "Panel main not found");
    EXPECT_TRUE(app.window("main").visible);
    EXPECT_TRUE(app.window("main").focused);
    EXPECT_FALSE(app.window("dashboard").focused);
}

TEST(OverlayPanel, NeedsTheWindowMainEvenWhenAnotherOverlayExists) {
    WindowApp app;
    Result<void> done;
    // init looks for the label main only. It does not fall back to "Talvero", as setup_main_window
    // does, and leaves that window unconverted.
    app.run({WindowApp::window_config("Talvero")}, [&](const AppHandle& handle) { done = init(handle); });
    EXPECT_EQ(done.error(), "Failed to turn the overlay into a panel: Window main not found");
    EXPECT_FALSE(app.window("Talvero").panel);

    WindowApp failing;
    // A failed conversion gets the same prefix as a missing window; only the cause after the colon
    // differs.
    failing.windows().fail("make_panel", "cause");
    failing.run({WindowApp::window_config("main")}, [&](const AppHandle& handle) { done = init(handle); });
    EXPECT_EQ(done.error(), "Failed to turn the overlay into a panel: cause");
}

TEST(PanelListener, KnowsTwoEventsAndIgnoresTheRest) {
    MyPanelDelegate delegate;
    std::vector<std::string> heard;
    // The event arrives as a view; emplace_back copies it into a string of its own, so the later
    // comparison does not depend on the event text's lifetime.
    delegate.set_listener([&](std::string_view event) { heard.emplace_back(event); });
    delegate.window_did_become_key();
    delegate.window_did_resign_key();
    EXPECT_EQ(heard, (std::vector<std::string>{"window_did_become_key", "window_did_resign_key"}));

    ::testing::internal::CaptureStdout();
    // The name passed in appears in the "becomes" message. Unknown and empty events print nothing,
    // so the captured text holds one line for three calls.
    const auto listener = panel_listener("Product");
    listener("window_did_become_key");
    listener("window_will_close");
    listener("");
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "[info]: \"Product\" panel becomes key window!\n");
}

}  // namespace
}  // namespace talvero::window
