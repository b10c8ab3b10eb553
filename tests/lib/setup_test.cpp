#include "lib/setup.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "config/application_context.hpp"
#include "framework/app_harness.hpp"
#include "lib/run.hpp"
#include "shortcuts/registered_shortcuts.hpp"

namespace talvero::lib {
namespace {

using framework::AppHandle;
using framework::PhysicalPosition;
using framework::WindowConfig;

// The windows of the compiled configuration: the overlay main alone.
std::vector<WindowConfig> configured_windows() {
    auto context = config::build_context(nullptr);
    if (!context) ADD_FAILURE() << context.error();
    return context ? context->windows : std::vector<WindowConfig>{};
}

WindowConfig plain_window(std::string label) { return framework::AppHarness::window(std::move(label)); }

// Starts a headless application whose set-up hook is start-up's, with `before` run on the main thread just
// ahead of it, and ends the application once the step is done.
class SetupStep : public ::testing::Test {
protected:
    void start(std::vector<WindowConfig> windows, std::function<void(const AppHandle&)> before = {}) {
        framework::Builder builder;
        builder.manage(shortcuts);
        builder.setup([before, hook = setup_hook()](const AppHandle& app) {
            if (before) before(app);
            auto done = hook(app);
            app.exit(0);
            return done;
        });
        exit_code =
            run_application(builder, framework::AppHarness::context(std::move(windows)), harness.platform());
    }

    framework::MemoryWindowSystem::WindowState window(std::string_view label) const {
        return harness.windows->window(label).value_or(framework::MemoryWindowSystem::WindowState{});
    }

    framework::AppHarness harness;
    std::shared_ptr<shortcuts::RegisteredShortcuts> shortcuts =
        std::make_shared<shortcuts::RegisteredShortcuts>();
    int exit_code = -1;
};

TEST_F(SetupStep, LeavesTheOverlayHiddenAsAPanelAndTheDashboardShownWithOneLine) {
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    start(configured_windows());
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "Global shortcuts state initialized, waiting for frontend config\n");
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(exit_code, 0);
    EXPECT_EQ(harness.windows->labels(), (std::vector<std::string>{"main", "dashboard"}));
    const auto main = window("main");
    EXPECT_FALSE(main.visible);
    EXPECT_TRUE(main.panel);
    EXPECT_EQ(main.position, (PhysicalPosition{(1920 - 600) / 2, 54}));
    const auto dashboard = window("dashboard");
    EXPECT_TRUE(dashboard.visible);
    EXPECT_TRUE(dashboard.focused);
    EXPECT_EQ(dashboard.config.title, "Talvo AI - Dashboard");
    EXPECT_TRUE(shortcuts->by_action.lock().guard()->empty());
}

TEST_F(SetupStep, GoesOnWithoutADashboardItCannotBuildOrShow) {
    ::testing::internal::CaptureStderr();
    start(configured_windows(), [this](const AppHandle&) { harness.windows->fail("create", "cause"); });
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "Failed to pre-create dashboard window on startup\n"
              "Global shortcuts state initialized, waiting for frontend config\n");
    EXPECT_EQ(exit_code, 0);
    EXPECT_EQ(harness.windows->labels(), (std::vector<std::string>{"main"}));

    framework::AppHarness quiet;
    harness = quiet;
    ::testing::internal::CaptureStderr();
    start(configured_windows(), [this](const AppHandle&) { harness.windows->fail("show", "cause"); });
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "Global shortcuts state initialized, waiting for frontend config\n");
    EXPECT_FALSE(window("dashboard").visible);
}

TEST_F(SetupStep, LeavesADashboardThatExistsAlreadyAlone) {
    auto dashboard = plain_window("dashboard");
    dashboard.visible = false;
    start({plain_window("main"), dashboard});
    EXPECT_FALSE(window("dashboard").visible);
    EXPECT_EQ(harness.windows->labels().size(), 2u);
}

TEST_F(SetupStep, SaysSoAndGoesOnWhenTheShortcutTableIsPoisoned) {
    try {
        auto held = shortcuts->by_action.lock().guard();
        throw std::runtime_error("a holder failed");
    } catch (const std::runtime_error&) {
    }
    ::testing::internal::CaptureStderr();
    start(configured_windows());
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "Mutex poisoned in setup, recovering...\n"
              "Global shortcuts state initialized, waiting for frontend config\n");
    EXPECT_EQ(exit_code, 0);
}

TEST_F(SetupStep, EndsTheProcessWith101WhenTheOverlayCannotBePreparedOrTheAppCannotRun) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(start({}), ::testing::ExitedWithCode(101),
                "^Failed to setup main window: No window found\n$");
    // Talvero is placed as the overlay, but only main can become the panel.
    EXPECT_EXIT(start({plain_window("Talvero")}), ::testing::ExitedWithCode(101),
                "^Failed to turn the overlay into a panel: Window main not found\n$");
    EXPECT_EXIT(
        start(configured_windows(), [this](const AppHandle&) { harness.windows->fail("hide", "cause"); }),
        ::testing::ExitedWithCode(101), "^Failed to setup main window: cause\n$");
    EXPECT_EXIT(run_application(*std::make_unique<framework::Builder>(), framework::AppHarness::context(),
                                error("Failed to open the X11 display")),
                ::testing::ExitedWithCode(101),
                "^error while running the application: Failed to open the X11 display\n$");
}

}  // namespace
}  // namespace talvero::lib
