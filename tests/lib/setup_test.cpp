/*
 * Runs a whole headless application per case and checks what the set-up hook leaves behind: window
 * states, the shortcut table, the text on stderr and the exit code. Control goes from `start`,
 * which builds the application, into the set-up closure, where `before` can arm a failure, then
 * the hook runs and the loop is asked to end. Tests read the results afterwards from the harness,
 * the shortcut table and the fake facility, which the fixture keeps alive past the run. Failures
 * the hook survives show up as lines ahead of the startup line, while fatal ones end the process
 * with 101 and need death tests.
 */
#include "lib/setup.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "config/application_context.hpp"
#include "framework/app_harness.hpp"
#include "lib/run.hpp"
#include "plugins/panel/panel_plugin.hpp"
#include "shortcuts/fake_shortcut_facility.hpp"
#include "shortcuts/move_window.hpp"
#include "shortcuts/registered_shortcuts.hpp"

namespace talvero::lib {
namespace {

using framework::AppHandle;
using framework::PhysicalPosition;
using framework::WindowConfig;

// Tests compare the captured stderr as a whole with this line, alone or last, so one more line
// printed during set-up breaks them.
constexpr const char* kStartupLine = "Global shortcuts state initialized, waiting for frontend config\n";

// The windows of the compiled configuration: the overlay main alone.
std::vector<WindowConfig> configured_windows() {
    // A failed build is recorded with ADD_FAILURE, since the ASSERT macros cannot return from a
    // function with a result; the caller then goes on with no windows.
    auto context = config::build_context(nullptr);
    if (!context) ADD_FAILURE() << context.error();
    return context ? context->windows : std::vector<WindowConfig>{};
}

WindowConfig plain_window(std::string label) { return framework::AppHarness::window(std::move(label)); }

// Takes the name of the launch-at-login plugin, so that the real one cannot register.
class NameTaker final : public framework::Plugin {
public:
    std::string_view name() const override { return "autostart"; }
    Result<void> init(const AppHandle&) override { return {}; }
    bool handle(framework::PluginCall&) override { return false; }
};

// Starts a headless application with what the set-up step needs of start-up (the panel plugin, the shortcut
// state) and start-up's set-up hook over a fake shortcut facility, `before` run on the main thread just
// ahead of the step; ends the application once the step is done.
class SetupStep : public ::testing::Test {
protected:
    void start(std::vector<WindowConfig> windows, std::function<void(const AppHandle&)> before = {},
               std::unique_ptr<framework::Plugin> first_plugin = {}) {
        framework::Builder builder;
        // Registered while the application is still being built, so its name is taken before the
        // hook tries to add a plugin of its own.
        if (first_plugin) builder.plugin(std::move(first_plugin));
        builder.plugin(std::make_unique<plugins::panel::PanelPlugin>());
        builder.manage(shortcuts);
        builder.manage(std::make_shared<shortcuts::MoveWindowState>());
        // Reads `facility_failure` when the hook calls it, not when it is made, so a test has to
        // set the field before `start` runs.
        auto open_facility = [this]() -> Result<std::shared_ptr<shortcuts::ShortcutFacility>> {
            if (facility_failure) return error(*facility_failure);
            return std::shared_ptr<shortcuts::ShortcutFacility>(facility);
        };
        // The exit is asked for even when the hook fails, and the hook's own result is still
        // handed back, so start-up sees the failure.
        builder.setup([before, hook = setup_hook(open_facility)](const AppHandle& app) {
            if (before) before(app);
            auto done = hook(app);
            app.exit(0);
            return done;
        });
        exit_code =
            run_application(builder, framework::AppHarness::context(std::move(windows)), harness.platform());
    }

    // A missing window reads as a default-made state, so checking a field does not prove that the
    // window exists; `labels()` does.
    framework::MemoryWindowSystem::WindowState window(std::string_view label) const {
        return harness.windows->window(label).value_or(framework::MemoryWindowSystem::WindowState{});
    }

    framework::AppHarness harness;
    // Shared with the application, so a test can poison the table before the run and look into it
    // after the run.
    std::shared_ptr<shortcuts::RegisteredShortcuts> shortcuts =
        std::make_shared<shortcuts::RegisteredShortcuts>();
    std::shared_ptr<shortcuts::testing::FakeShortcutFacility> facility =
        std::make_shared<shortcuts::testing::FakeShortcutFacility>();
    std::optional<std::string> facility_failure;
    int exit_code = -1;
};

TEST_F(SetupStep, LeavesTheOverlayHiddenAsAPanelAndTheDashboardShownWithOneLine) {
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    start(configured_windows());
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), kStartupLine);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(exit_code, 0);
    EXPECT_EQ(harness.windows->labels(), (std::vector<std::string>{"main", "dashboard"}));
    const auto main = window("main");
    EXPECT_FALSE(main.visible);
    EXPECT_TRUE(main.panel);
    // Centred across: (1920 - 600) / 2 leaves 660 on either side of the overlay.
    EXPECT_EQ(main.position, (PhysicalPosition{(1920 - 600) / 2, 54}));
    const auto dashboard = window("dashboard");
    EXPECT_TRUE(dashboard.visible);
    EXPECT_TRUE(dashboard.focused);
    EXPECT_EQ(dashboard.config.title, "Talvo AI - Dashboard");
    // No shortcut before the pages send their table.
    EXPECT_TRUE(shortcuts->by_action.lock().guard()->empty());
    EXPECT_TRUE(std::ranges::none_of(facility->calls(),
                                     [](const auto& call) { return call.operation == "register"; }));
}

TEST_F(SetupStep, GoesOnWithoutADashboardItCannotBuildOrShow) {
    ::testing::internal::CaptureStderr();
    // Armed from `before`, when main has been created already: it is still among the labels below,
    // and only the dashboard is missing.
    start(configured_windows(), [this](const AppHandle&) { harness.windows->fail("create", "cause"); });
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              std::string("Failed to pre-create dashboard window on startup\n") + kStartupLine);
    EXPECT_EQ(exit_code, 0);
    EXPECT_EQ(harness.windows->labels(), (std::vector<std::string>{"main"}));

    // A new harness drops the armed failure and the old windows; the shortcut table and the
    // facility carry over into the second start.
    harness = framework::AppHarness();
    ::testing::internal::CaptureStderr();
    // Unlike a failed creation, a failed show prints nothing, so the startup line stands alone.
    start(configured_windows(), [this](const AppHandle&) { harness.windows->fail("show", "cause"); });
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), kStartupLine);
    EXPECT_FALSE(window("dashboard").visible);
}

TEST_F(SetupStep, LeavesADashboardThatExistsAlreadyAlone) {
    auto dashboard = plain_window("dashboard");
    // Starts hidden so that the check can tell: had the step shown the existing window, it would
    // be visible afterwards.
    dashboard.visible = false;
    ::testing::internal::CaptureStderr();
    start({plain_window("main"), dashboard});
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), kStartupLine);
    EXPECT_FALSE(window("dashboard").visible);
    EXPECT_EQ(harness.windows->labels().size(), 2u);
}

TEST_F(SetupStep, GoesOnWithoutLaunchAtLoginItCannotRegister) {
    ::testing::internal::CaptureStderr();
    start(configured_windows(), {}, std::make_unique<NameTaker>());
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              std::string("Failed to initialize autostart plugin: A plugin named autostart is registered "
                          "already\n") +
                  kStartupLine);
    EXPECT_EQ(exit_code, 0);
}

TEST_F(SetupStep, SaysSoAndGoesOnWhenTheShortcutTableIsPoisoned) {
    try {
        // The guard is destroyed while the exception unwinds, which poisons the table; it has to
        // live inside the try block for that.
        auto held = shortcuts->by_action.lock().guard();
        throw std::runtime_error("a holder failed");
    } catch (const std::runtime_error&) {
    }
    ::testing::internal::CaptureStderr();
    start(configured_windows());
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              std::string("Mutex poisoned in setup, recovering...\n") + kStartupLine);
    EXPECT_EQ(exit_code, 0);
}

TEST_F(SetupStep, EndsTheProcessWith101WhenStartUpCannotGoOn) {
    // This style runs the test binary again for each death case instead of continuing in a forked
    // copy, which matters once threads exist. The child repeats the body up to its own case, so
    // earlier assignments hold there too.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // With `^` and `$` around it, the message has to be the whole of stderr, so the startup line
    // must not have been printed.
    EXPECT_EXIT(start({}), ::testing::ExitedWithCode(101),
                "^Failed to setup main window: No window found\n$");
    // Talvero is placed as the overlay, but only main can become the panel.
    EXPECT_EXIT(start({plain_window("Talvero")}), ::testing::ExitedWithCode(101),
                "^Failed to turn the overlay into a panel: Window main not found\n$");
    EXPECT_EXIT(
        start(configured_windows(), [this](const AppHandle&) { harness.windows->fail("hide", "cause"); }),
        ::testing::ExitedWithCode(101), "^Failed to setup main window: cause\n$");
    // Stays set for the rest of the body; the last case does not go through `start` and so never
    // reads it.
    facility_failure = "Cannot open display :99";
    EXPECT_EXIT(start(configured_windows()), ::testing::ExitedWithCode(101),
                "^Failed to initialize global shortcut plugin: Cannot open display :99\n$");
    // Passes an error in place of the platform. The dereferenced temporary gives a builder that
    // lives until the call's full expression ends.
    EXPECT_EXIT(run_application(*std::make_unique<framework::Builder>(), framework::AppHarness::context(),
                                error("Failed to open the X11 display")),
                ::testing::ExitedWithCode(101),
                "^error while running the application: Failed to open the X11 display\n$");
}

}  // namespace
}  // namespace talvero::lib
