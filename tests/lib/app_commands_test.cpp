/*
 * Calls the library's own commands through the router harness and checks three things: the reply,
 * the lines written to the error stream, and the state left in the in-memory windows or the app's
 * shared state. The fixture's tests do their work inside harness.run, which supplies a running
 * app, while the exit tests build a headless program of their own, since they are about how its
 * loop ends. Several tests read the window or the shortcut map directly, so that a reply claiming
 * success is not taken as proof of the effect.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <stdexcept>
#include <string>
#include <vector>

#include "lib/app_commands.hpp"
#include "router_harness.hpp"

namespace talvero::lib {
namespace {

using framework::AppHandle;
using framework::ReplyOutcome;

// The error-stream lines written while the body runs.
std::vector<std::string> stderr_lines_of(const std::function<void()>& body) {
    // GoogleTest permits one stderr capture at a time, so the body must not start another.
    testing::internal::CaptureStderr();
    body();
    std::string text = testing::internal::GetCapturedStderr();
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < text.size();) {
        // For "a\nb\n" the first pass finds the break at 1, keeps "a" and moves to 2; the second
        // keeps "b" and moves to 4, the size, which ends the loop. A final newline therefore adds
        // no empty line, and empty text gives an empty list. Without a last newline, end is npos
        // and substr cuts the length down to what is left.
        std::size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end - start));
        start = end == std::string::npos ? text.size() : end + 1;
    }
    return lines;
}

class AppCommandsTest : public testing::Test {
protected:
    RouterHarness harness{register_lib_commands};

    bool dashboard_skips_taskbar() const { return harness.windows->window("dashboard")->skip_taskbar; }
};

TEST_F(AppCommandsTest, VersionAndExit) {
    int code = harness.run(
        [&](const AppHandle&) {
            EXPECT_EQ(harness.call("get_app_version", Json::object()).value, "0.1.9");
            // Arguments are ignored, whatever they are.
            ReplyOutcome version = harness.call("get_app_version", framework::RawBytes{{7}});
            EXPECT_TRUE(version.success);
            EXPECT_EQ(version.value, "0.1.9");
            // The reply still arrives, and the body runs on to its end: exit_app asks the loop to
            // stop rather than ending the process on the spot.
            ReplyOutcome exit = harness.call("exit_app", Json::object(), "capture-overlay-0");
            EXPECT_TRUE(exit.success);
            EXPECT_EQ(exit.value, nullptr);
        },
        /*exit_code=*/7);
    // The loop ends with the exit_app's code, not the one asked for after it.
    EXPECT_EQ(code, 0);
}

// A program whose main page listens for the quit request when exit_app is called; `page` then plays that page
// in a task of its own. Answers the loop's exit code.
int quit_while_a_page_listens(const std::shared_ptr<framework::MemoryWindowSystem>& windows,
                              const std::function<void(const AppHandle&, framework::TaskScope&)>& page) {
    framework::Builder builder;
    builder.setup([&](const AppHandle& app) -> Result<void> {
        // The listener has to be in place before exit_app is called, or there would be no page for
        // the exit to wait for.
        EXPECT_TRUE(app.page_listeners().listen(app.current_page("main"), std::string(kExitRequested)).ok());
        exit_app(app);
        // The page runs in a task so that setup can return and the loop can start. The task takes
        // copies of app and page, since the setup lambda's own parameter may be gone by the time
        // it runs.
        app.runtime().spawn([app, page](framework::TaskScope& scope) { page(app, scope); });
        return {};
    });
    framework::Context context;
    context.identifier = "com.talvero.exit-test";
    return run_headless(builder, std::move(context), {"main", "dashboard"}, windows);
}

TEST(ExitApp, WaitsForThePageStoringItsWorkToStopListening) {
    auto windows = std::make_shared<framework::MemoryWindowSystem>();
    std::atomic<bool> stored = false;
    const int code =
        quit_while_a_page_listens(windows, [&](const AppHandle& app, framework::TaskScope& scope) {
            // Had the program ended meanwhile, this wait would have been aborted.
            scope.sleep_ms(200);
            // The flag is set before the page stops listening, because unlisten is what lets the
            // program end; the other way round, the exit could overtake the store.
            stored = true;
            app.page_listeners().unlisten(app.current_page("main"), std::string(kExitRequested));
        });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(stored);
    // Only main listens, yet the request is expected in both windows, and exactly once in each.
    for (const char* label : {"main", "dashboard"}) {
        const std::vector<std::string> scripts = windows->window(label)->scripts;
        EXPECT_EQ(std::ranges::count_if(scripts,
                                        [](const std::string& script) {
                                            return script.find("\"exit-requested\"") != std::string::npos;
                                        }),
                  1)
            << label;
    }
}

// The page's task returns at once and leaves its listener registered, so waiting for unlisten
// alone would never finish. The loop must end by itself, still with code 0.
TEST(ExitApp, EndsAfterItsGraceWhenAPageNeverStopsListening) {
    EXPECT_EQ(quit_while_a_page_listens(std::make_shared<framework::MemoryWindowSystem>(),
                                        [](const AppHandle&, framework::TaskScope&) {}),
              0);
}

TEST_F(AppCommandsTest, IconVisibilityIsTheDashboardsTaskbarEntry) {
    harness.run([&](const AppHandle&) {
        EXPECT_FALSE(dashboard_skips_taskbar());
        // Hiding twice shows that asking for the state already in force succeeds just the same.
        for (bool visible : {false, false}) {
            ReplyOutcome hidden = harness.call("set_app_icon_visibility", Json{{"visible", visible}});
            EXPECT_TRUE(hidden.success);
            EXPECT_EQ(hidden.value, nullptr);
            EXPECT_TRUE(dashboard_skips_taskbar());
        }
        EXPECT_TRUE(harness.call("set_app_icon_visibility", Json{{"visible", true}}).success);
        EXPECT_FALSE(dashboard_skips_taskbar());
        // The command changes the dashboard alone.
        EXPECT_FALSE(harness.windows->window("main")->skip_taskbar);
    });
}

TEST_F(AppCommandsTest, IconVisibilityRefusalsLeaveTheIconAsItWas) {
    harness.run([&](const AppHandle&) {
        ReplyOutcome missing = harness.call("set_app_icon_visibility", Json::object());
        EXPECT_FALSE(missing.success);
        EXPECT_EQ(
            missing.value,
            "invalid args `visible` for command `set_app_icon_visibility`: command set_app_icon_visibility "
            "missing required key visible");
        // The text "true" is not converted to a boolean.
        ReplyOutcome text = harness.call("set_app_icon_visibility", Json{{"visible", "true"}});
        EXPECT_EQ(
            text.value,
            "invalid args `visible` for command `set_app_icon_visibility`: invalid type: string \"true\", "
            "expected a boolean");
        EXPECT_FALSE(dashboard_skips_taskbar());

        // The window system now refuses the change with this text. The command must put the same
        // prefixed sentence in its reply and on the error stream, and the dashboard's flag must
        // stay false although hiding was asked for.
        harness.windows->fail("set_skip_taskbar", "display connection lost");
        ReplyOutcome failed;
        auto lines = stderr_lines_of([&] {
            failed = harness.call("set_app_icon_visibility", Json{{"visible", false}});
        });
        EXPECT_FALSE(failed.success);
        EXPECT_EQ(failed.value, "Failed to set activation policy: display connection lost");
        EXPECT_EQ(lines,
                  std::vector<std::string>{"Failed to set activation policy: display connection lost"});
        EXPECT_FALSE(dashboard_skips_taskbar());
    });
}

TEST_F(AppCommandsTest, ValidateShortcutKeyAnswersAndReportsButNeverFails) {
    struct Case {
        const char* key;
        bool valid;
    };
    harness.run([&](const AppHandle&) {
        for (Case each : std::vector<Case>{{"cmd+shift+d", true},
                                           {"ctrl+backslash", true},
                                           {"cmd+shift", false},
                                           {"cmd+shift+return", false},
                                           {"", false}}) {
            SCOPED_TRACE(each.key);
            ReplyOutcome answer;
            auto lines = stderr_lines_of([&] {
                answer = harness.call("validate_shortcut_key", Json{{"key", each.key}});
            });
            EXPECT_TRUE(answer.success);
            // The verdict is the reply's value, so an unusable shortcut is still a successful call
            // that answers false.
            EXPECT_EQ(answer.value, each.valid);
            if (each.valid) {
                EXPECT_TRUE(lines.empty());
            } else {
                // Stops before lines[0] is read if nothing was logged.
                ASSERT_EQ(lines.size(), 1u);
                EXPECT_TRUE(lines[0].starts_with("Invalid shortcut '" + std::string(each.key) + "': "))
                    << lines[0];
            }
        }
        // Page-supplied text cannot forge a line of its own.
        auto lines = stderr_lines_of([&] {
            // The key holds a real line break. Written raw it would give two lines here, the
            // second looking like a genuine registration message; the expected single line shows
            // it as a backslash and an n instead. Everything after "cmd+" counts as one unknown
            // key.
            harness.call("validate_shortcut_key",
                         Json{{"key", "cmd+x\nRegistered shortcut: screenshot -> k"}});
        });
        EXPECT_EQ(lines,
                  std::vector<std::string>{"Invalid shortcut 'cmd+x\\nRegistered shortcut: screenshot -> k': "
                                           "unknown key `x\\nRegistered shortcut: screenshot -> k`"});
        // A key that is not text is refused while the arguments are decoded, so this call gets an
        // error text rather than false.
        EXPECT_EQ(
            harness.call("validate_shortcut_key", Json{{"key", nullptr}}).value,
            "invalid args `key` for command `validate_shortcut_key`: invalid type: null, expected a string");
    });
}

TEST_F(AppCommandsTest, RegisteredShortcutsAreReadAsTheLastUpdateLeftThem) {
    harness.run([&](const AppHandle& app) {
        // Before any update the map is empty, which the second command reports as false.
        EXPECT_EQ(harness.call("get_registered_shortcuts", Json::object()).value, Json::object());
        EXPECT_EQ(harness.call("check_shortcuts_registered", Json::object()).value, false);

        auto& registered = app.state<shortcuts::RegisteredShortcuts>().by_action;
        {
            // The inner block gives the lock back before the commands are called, since they take
            // the same lock.
            auto locked = registered.lock();
            for (const char* direction : {"up", "down", "left", "right"}) {
                locked.guard()->insert_or_assign(std::string("move_window_") + direction,
                                                 std::string("cmd+") + direction);
            }
        }
        const Json moves = {{"move_window_up", "cmd+up"},
                            {"move_window_down", "cmd+down"},
                            {"move_window_left", "cmd+left"},
                            {"move_window_right", "cmd+right"}};
        EXPECT_EQ(harness.call("get_registered_shortcuts", Json::object()).value, moves);
        EXPECT_EQ(harness.call("check_shortcuts_registered", Json::object()).value, true);

        // A holder that failed half-way poisons the lock; the readers say so and go on with the data.
        try {
            auto locked = registered.lock();
            // The entry goes in before the throw, and the exception unwinds through the held lock,
            // which marks it poisoned. The data is complete all the same, so the readers must show
            // five entries: the four moves and the screenshot.
            locked.guard()->insert_or_assign("screenshot", "cmd+shift+s");
            throw std::runtime_error("failed while holding the lock");
        } catch (const std::runtime_error&) {
        }
        ReplyOutcome map;
        auto lines = stderr_lines_of([&] { map = harness.call("get_registered_shortcuts", Json::object()); });
        Json with_screenshot = moves;
        with_screenshot["screenshot"] = "cmd+shift+s";
        EXPECT_EQ(map.value, with_screenshot);
        EXPECT_EQ(lines,
                  std::vector<std::string>{"Mutex poisoned in get_registered_shortcuts, recovering..."});

        ReplyOutcome any;
        // The second reader reports the poisoning again: recovering in the first one does not
        // clear the mark.
        lines = stderr_lines_of([&] { any = harness.call("check_shortcuts_registered", Json::object()); });
        EXPECT_EQ(any.value, true);
        EXPECT_EQ(lines,
                  std::vector<std::string>{"Mutex poisoned in check_shortcuts_registered, recovering..."});
    });
}

}  // namespace
}  // namespace talvero::lib
