/*
 * Drives the dashboard window's build, show, open, toggle and close-request paths on in-memory
 * windows and checks the resulting state and error texts. A case hands a body to the app's run,
 * which calls it during setup and then asks the app to exit; the windows can still be read through
 * the same app object afterwards. Failures are armed by operation name with the text "cause", so
 * the words in front of it tell which step ended the call.
 */
#include "window/dashboard_window.hpp"

#include <gtest/gtest.h>

#include "window_app.hpp"

namespace talvero::window {
namespace {

using framework::AppHandle;
using testing::WindowApp;

class DashboardWindow : public ::testing::Test {
protected:
    // The dashboard as start-up leaves it: built, shown and focused, beside the hidden overlay.
    void with_dashboard(const std::function<void(const AppHandle&)>& body) {
        auto main = WindowApp::window_config("main");
        main.visible = false;
        app.run({main}, [&](const AppHandle& handle) {
            // A failed ASSERT returns from this lambda only: body is skipped, but the checks the
            // case makes after the run still execute.
            ASSERT_TRUE(show_dashboard_window(handle).ok());
            body(handle);
        });
    }

    // GoogleTest builds the fixture anew for each case, so windows and armed failures do not carry
    // over between cases.
    WindowApp app;
};

TEST_F(DashboardWindow, IsBuiltHiddenWithItsRouteTitleAndSizes) {
    // Starts as true so that a body that stops early fails the check after the run.
    bool visible_when_built = true;
    app.run({}, [&](const AppHandle& handle) {
        ASSERT_TRUE(create_dashboard_window(handle).ok());
        visible_when_built = *handle.window("dashboard")->is_visible();
        // The label must be unique: a second build while the first window exists is refused, not
        // answered with the existing window.
        EXPECT_EQ(create_dashboard_window(handle).error(), "A window labelled dashboard already exists");
    });
    EXPECT_FALSE(visible_when_built);
    const auto config = app.window("dashboard").config;
    EXPECT_EQ(config.url, "/chats");
    EXPECT_EQ(config.title, "Talvo AI - Dashboard");
    EXPECT_EQ(config.width, 1200);
    EXPECT_EQ(config.height, 800);
    EXPECT_EQ(config.min_width, 800);
    EXPECT_EQ(config.min_height, 600);
    EXPECT_TRUE(config.decorations);
    EXPECT_TRUE(config.center);
}

TEST_F(DashboardWindow, ACloseRequestHidesItAndItsPageStays) {
    std::vector<bool> visible;
    with_dashboard([&](const AppHandle& handle) {
        // The request itself succeeds although the window survives it, so the lookup on the next
        // line still finds the dashboard, now hidden.
        ASSERT_TRUE(app.windows().close("dashboard").ok());
        visible.push_back(*handle.window("dashboard")->is_visible());
        ASSERT_TRUE(open_dashboard(handle).ok());
        visible.push_back(*handle.window("dashboard")->is_visible());
    });
    EXPECT_EQ(visible, (std::vector<bool>{false, true}));
    EXPECT_TRUE(app.window("dashboard").focused);
}

TEST_F(DashboardWindow, ACloseRequestThatCannotHideLeavesItOpenAndSaysWhy) {
    ::testing::internal::CaptureStderr();
    with_dashboard([&](const AppHandle& handle) {
        // Armed only after with_dashboard has shown the window, so the close handler is what meets
        // it. The close request still reports success; the cause goes to standard error alone.
        app.windows().fail("hide", "cause");
        ASSERT_TRUE(app.windows().close("dashboard").ok());
        EXPECT_TRUE(*handle.window("dashboard")->is_visible());
    });
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Failed to hide dashboard window on close: cause\n");
}

TEST_F(DashboardWindow, ToggleBuildsHidesAndShowsAgain) {
    std::vector<std::pair<bool, bool>> seen;  // visible, focused after each toggle
    app.run({WindowApp::window_config("main")}, [&](const AppHandle& handle) {
        // The three rounds take the three branches: no window yet, so build, show and focus it;
        // visible, so hide it, which also drops its focus; hidden, so show and focus it. The label
        // list below proves that the third round reused the window.
        for (int i = 0; i < 3; ++i) {
            ASSERT_TRUE(toggle_dashboard(handle).ok());
            const auto state = app.windows().window("dashboard");
            seen.emplace_back(state->visible, state->focused);
        }
    });
    EXPECT_EQ(seen, (std::vector<std::pair<bool, bool>>{{true, true}, {false, false}, {true, true}}));
    EXPECT_EQ(app.windows().labels(), (std::vector<std::string>{"main", "dashboard"}));
}

TEST_F(DashboardWindow, OpenOnAVisibleDashboardOnlyBringsItForward) {
    with_dashboard([&](const AppHandle& handle) {
        // Takes the focus away first, so that the dashboard's focus at the end is owed to
        // open_dashboard and not left over from showing it.
        ASSERT_TRUE(handle.window("main")->set_focus().ok());
        ASSERT_TRUE(open_dashboard(handle).ok());
    });
    EXPECT_TRUE(app.window("dashboard").visible);
    EXPECT_TRUE(app.window("dashboard").focused);
    EXPECT_EQ(app.windows().labels().size(), 2u);
}

TEST_F(DashboardWindow, EachFailureEndsTheCallWithItsText) {
    enum class Start { absent, visible, hidden };
    using Command = Result<void> (*)(const AppHandle&);
    struct Case {
        Start start;
        const char* failing;
        Command command;
        std::string expected;
    };
    // The starting state picks the branch and the wording: a failing show reads "show new
    // dashboard window" right after a build but "show dashboard window" for an existing one.
    // Opening a visible dashboard still calls show, as the first row relies on.
    const Case cases[] = {
        {Start::visible, "show", open_dashboard, "Failed to show dashboard window: cause"},
        {Start::visible, "set_focus", open_dashboard, "Failed to focus dashboard window: cause"},
        {Start::absent, "create", open_dashboard, "Failed to create dashboard window: cause"},
        {Start::absent, "show", open_dashboard, "Failed to show new dashboard window: cause"},
        {Start::absent, "set_focus", open_dashboard, "Failed to focus new dashboard window: cause"},
        {Start::absent, "create", toggle_dashboard, "Failed to create dashboard window: cause"},
        {Start::absent, "set_focus", toggle_dashboard, "Failed to focus new dashboard window: cause"},
        {Start::visible, "is_visible", toggle_dashboard, "Failed to check dashboard visibility: cause"},
        {Start::visible, "hide", toggle_dashboard, "Failed to hide dashboard window: cause"},
        {Start::hidden, "show", toggle_dashboard, "Failed to show dashboard window: cause"},
        {Start::hidden, "set_focus", toggle_dashboard, "Failed to focus dashboard window: cause"},
    };
    for (const auto& [start, failing, command, expected] : cases) {
        // A fresh app per row keeps one row's windows and armed failure out of the next.
        WindowApp run;
        Result<void> done;
        run.run({}, [&](const AppHandle& handle) {
            if (start != Start::absent) {
                ASSERT_TRUE(show_dashboard_window(handle).ok());
            }
            if (start == Start::hidden) {
                ASSERT_TRUE(handle.window("dashboard")->hide().ok());
            }
            // Armed after the preparation above, which itself shows or hides the window and would
            // otherwise hit the failure first.
            run.windows().fail(failing, "cause");
            done = command(handle);
        });
        // The word "succeeded" matches no expected text, so a call that wrongly succeeds is
        // reported as a mismatch.
        EXPECT_EQ(done.ok() ? "succeeded" : done.error(), expected);
    }
}

TEST_F(DashboardWindow, ADashboardBuiltButNotShownStaysHidden) {
    // Only showing fails, so the window is still built and can be looked up by its label after the
    // run.
    app.windows().fail("show", "cause");
    Result<void> done;
    app.run({}, [&](const AppHandle& handle) { done = show_dashboard_window(handle); });
    EXPECT_FALSE(done.ok());
    EXPECT_FALSE(app.window("dashboard").visible);
}

}  // namespace
}  // namespace talvero::window
