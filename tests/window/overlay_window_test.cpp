/*
 * Runs the overlay's setup and window commands on in-memory windows and checks position, size,
 * visibility and error texts. Setup picks a window, centres it on the chosen monitor and hides it;
 * the commands then open, move, resize or pin it. The body runs inside the app's run, and results
 * are copied out to locals or read from the window state afterwards. Which window is meant differs
 * by command: setup falls back to the first window, opening only to "Talvero", while moving and
 * pinning insist on main.
 */
#include "window/overlay_window.hpp"

#include <gtest/gtest.h>

#include "window_app.hpp"

namespace talvero::window {
namespace {

using framework::AppHandle;
using framework::Monitor;
using framework::PhysicalPosition;
using framework::PhysicalSize;
using testing::WindowApp;

class OverlayWindow : public ::testing::Test {
protected:
    // Cases that need a second set of windows or a different armed failure create their own
    // WindowApp beside this one, since a failure armed here would affect the whole case.
    WindowApp app;
};

TEST_F(OverlayWindow, SetupCentresMainOnTheMonitorNearItsTopAndHidesIt) {
    auto main = WindowApp::window_config("main");
    // Visible and away from the target to begin with, so the checks below can pass only if setup
    // both moved and hid the window.
    main.visible = true;
    main.x = 5;
    main.y = 5;
    // The overlay's monitor is the right-hand one, flagged primary; at scale 2 the bar is 1200 pixels wide.
    app.windows().set_monitors({Monitor{"left", {0, 0}, {1920, 1080}, 2.0, false},
                                Monitor{"right", {1920, 0}, {2880, 1800}, 2.0, true}});
    // Starts as an error so that a body that never ran cannot pass for a successful setup.
    Result<void> done = error("not run");
    app.run({main}, [&](const AppHandle& handle) { done = setup_main_window(handle); });
    ASSERT_TRUE(done.ok()) << done.error();
    const auto state = app.window("main");
    EXPECT_FALSE(state.visible);
    // The bar's 600 logical pixels are 1200 physical at scale 2, so x is 1920 + (2880 - 1200) / 2
    // = 2760. The distance from the top is 54 physical pixels and is not scaled.
    EXPECT_EQ(state.position, (PhysicalPosition{1920 + 840, 54}));
}

TEST_F(OverlayWindow, SetupFindsMainElseTalveroElseTheFirstWindow) {
    struct Case {
        std::vector<std::string> labels;
        std::string placed;
    };
    // The preferred label stands last in the first two rows, so choosing by window order would
    // place the wrong one. The last row has neither known label and falls back to the first
    // window.
    const Case cases[] = {
        {{"other", "Talvero", "main"}, "main"},
        {{"other", "Talvero"}, "Talvero"},
        {{"first", "second"}, "first"},
    };
    for (const auto& [labels, placed] : cases) {
        WindowApp run;
        std::vector<framework::WindowConfig> windows;
        for (const auto& label : labels) windows.push_back(WindowApp::window_config(label));
        run.run(windows, [](const AppHandle& handle) { ASSERT_TRUE(setup_main_window(handle).ok()); });
        for (const auto& label : labels) {
            const auto state = run.window(label);
            EXPECT_EQ(state.visible, label != placed) << label;
            // 660 is (1920 - 600) / 2, the centred x on a 1920-pixel-wide monitor at the origin.
            // The windows not chosen must keep their default position and stay visible.
            EXPECT_EQ(state.position, (label == placed ? PhysicalPosition{660, 54} : PhysicalPosition{}))
                << label;
        }
    }
}

TEST_F(OverlayWindow, SetupWithoutWindowsOrMonitors) {
    Result<void> done;
    app.run({}, [&](const AppHandle& handle) { done = setup_main_window(handle); });
    EXPECT_EQ(done.error(), "No window found");

    WindowApp without_monitors;
    auto main = WindowApp::window_config("main");
    main.x = 30;
    main.y = 40;
    // Having no monitor is not an error: placement is skipped, so the window keeps 30, 40, but it
    // is still hidden and setup succeeds.
    without_monitors.windows().set_monitors({});
    without_monitors.run({main},
                         [](const AppHandle& handle) { ASSERT_TRUE(setup_main_window(handle).ok()); });
    EXPECT_FALSE(without_monitors.window("main").visible);
    EXPECT_EQ(without_monitors.window("main").position, (PhysicalPosition{30, 40}));
}

TEST_F(OverlayWindow, SetupStopsAtTheFirstFailingStepWithTheWindowSystemsText) {
    // Setup passes the window system's text on unchanged, unlike the commands below, which put
    // their own context in front.
    for (const std::string operation : {"monitors", "outer_size", "set_position", "hide"}) {
        WindowApp run;
        run.windows().fail(operation, "the " + operation + " broke");
        Result<void> done;
        run.run({WindowApp::window_config("main")},
                [&](const AppHandle& handle) { done = setup_main_window(handle); });
        EXPECT_EQ(done.ok() ? "" : done.error(), "the " + operation + " broke");
        // Nothing after the failing step ran; what ran before it stays done.
        EXPECT_EQ(run.window("main").position == (PhysicalPosition{660, 54}), operation == "hide")
            << operation;
    }
}

TEST_F(OverlayWindow, OpenOverlayShowsAndFocusesMainElseTalveroElseDoesNothing) {
    app.run({WindowApp::window_config("Talvero"), WindowApp::window_config("other")},
            [](const AppHandle& handle) { ASSERT_TRUE(open_overlay(handle).ok()); });
    EXPECT_TRUE(app.window("Talvero").visible);
    EXPECT_TRUE(app.window("Talvero").focused);

    // With neither main nor "Talvero", opening reports success and touches nothing. Unlike setup,
    // it must not fall back to the first window, which here would show the dashboard.
    WindowApp without_overlay;
    auto dashboard = WindowApp::window_config("dashboard");
    dashboard.visible = false;
    without_overlay.run({dashboard}, [](const AppHandle& handle) { EXPECT_TRUE(open_overlay(handle).ok()); });
    EXPECT_FALSE(without_overlay.window("dashboard").visible);
}

TEST_F(OverlayWindow, CommandFailuresCarryTheirContextAndTheCause) {
    using Command = std::function<Result<void>(const AppHandle&)>;
    struct Case {
        const char* failing;  // the window operation made to fail, or none
        bool with_main;
        Command command;
        std::string expected;
    };
    const auto move_left = [](const AppHandle& handle) { return move_window(handle, "left", 12); };
    const auto move_badly = [](const AppHandle& handle) { return move_window(handle, "Left", 12); };
    const auto on_top = [](const AppHandle& handle) { return set_always_on_top(handle, true); };
    // The rows pin the order of checks in move_window: find main, read its position, judge the
    // direction, set the new position. A missing main therefore hides a bad direction, while a bad
    // direction is reported before a failing set_position is ever reached.
    const Case cases[] = {
        {"show", true, open_overlay, "Failed to show overlay: cause"},
        {"set_focus", true, open_overlay, "Failed to focus overlay: cause"},
        {nullptr, false, move_left, "Main window not found"},
        {nullptr, false, move_badly, "Main window not found"},
        {"outer_position", true, move_left, "Failed to get window position: cause"},
        // The position is read before the direction is judged.
        {"outer_position", true, move_badly, "Failed to get window position: cause"},
        {nullptr, true, move_badly, "Invalid direction: Left"},
        {"set_position", true, move_left, "Failed to set window position: cause"},
        {"set_position", true, move_badly, "Invalid direction: Left"},
        {nullptr, false, on_top, "Main window not found"},
        {"set_always_on_top", true, on_top, "Failed to set always on top: cause"},
    };
    for (const auto& [failing, with_main, command, expected] : cases) {
        WindowApp run;
        // Rows without an operation run on working windows; their error comes from a missing main
        // or a bad direction.
        if (failing) run.windows().fail(failing, "cause");
        // The dashboard is present in every row, so a command that fell back to some other window
        // would not report "Main window not found".
        std::vector<framework::WindowConfig> windows{WindowApp::window_config("dashboard")};
        if (with_main) windows.push_back(WindowApp::window_config("main"));
        Result<void> done;
        run.run(windows, [&](const AppHandle& handle) { done = command(handle); });
        EXPECT_EQ(done.ok() ? "succeeded" : done.error(), expected) << (failing ? failing : "-");
        if (with_main) {
            // A failed command must leave main where it was, whichever step failed.
            EXPECT_EQ(run.window("main").position, PhysicalPosition{}) << expected;
        }
    }
}

TEST_F(OverlayWindow, MoveWindowStepsMainInPhysicalPixels) {
    auto main = WindowApp::window_config("main");
    main.x = 660;
    main.y = 54;
    std::vector<PhysicalPosition> seen;
    app.run({main}, [&](const AppHandle& handle) {
        // The steps add up from 660, 54: left 12 gives 648, down 12 gives 66, right by -24 goes
        // back to 624, and up 100 gives -34. The last one shows that a move is not held within the
        // monitor.
        for (const auto& [direction, step] : std::vector<std::pair<std::string, int>>{
                 {"left", 12}, {"down", 12}, {"right", -24}, {"up", 100}}) {
            ASSERT_TRUE(move_window(handle, direction, step).ok()) << direction;
            // Read after each step, since the window state after the run would show only the last
            // position.
            seen.push_back(*handle.window("main")->outer_position());
        }
    });
    EXPECT_EQ(seen, (std::vector<PhysicalPosition>{{648, 54}, {648, 66}, {624, 66}, {624, -34}}));
}

TEST_F(OverlayWindow, SetWindowHeightResizesTheCallingWindowToTheOverlayWidth) {
    app.windows().set_monitors({Monitor{"hi-dpi", {0, 0}, {3840, 2160}, 2.0, true}});
    Result<void> missing;
    app.run({WindowApp::window_config("main"), WindowApp::window_config("dashboard", 1200, 800)},
            [&](const AppHandle& handle) {
                ASSERT_TRUE(set_window_height(handle, "main", 600).ok());
                // The label picks the window, but the width does not follow it: the dashboard
                // gives up its own 1200 logical pixels for the overlay's 600.
                ASSERT_TRUE(set_window_height(handle, "dashboard", 54).ok());
                missing = set_window_height(handle, "gone", 54);
            });
    // Sizes are stored in physical pixels: at scale 2 the width 600 becomes 1200, the height 600
    // becomes 1200 and 54 becomes 108.
    EXPECT_EQ(app.window("main").size, (PhysicalSize{1200, 1200}));
    EXPECT_EQ(app.window("dashboard").size, (PhysicalSize{1200, 108}));
    EXPECT_EQ(missing.error(), "Failed to resize window: Window gone not found");

    WindowApp failing;
    // A failing resize carries the same prefix as an unknown label, so callers tell the two apart
    // only by the cause.
    failing.windows().fail("set_size", "cause");
    Result<void> done;
    failing.run({WindowApp::window_config("main")},
                [&](const AppHandle& handle) { done = set_window_height(handle, "main", 600); });
    EXPECT_EQ(done.error(), "Failed to resize window: cause");
}

TEST_F(OverlayWindow, SetAlwaysOnTopSwitchesMainOnly) {
    std::vector<bool> seen;
    app.run({WindowApp::window_config("main"), WindowApp::window_config("dashboard")},
            [&](const AppHandle& handle) {
                ASSERT_TRUE(set_always_on_top(handle, true).ok());
                // Read between the two calls, because after the run only the final, switched-off
                // state is left.
                seen.push_back(app.window("main").always_on_top);
                ASSERT_TRUE(set_always_on_top(handle, false).ok());
                seen.push_back(app.window("main").always_on_top);
            });
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
    EXPECT_FALSE(app.window("dashboard").always_on_top);
}

}  // namespace
}  // namespace talvero::window
