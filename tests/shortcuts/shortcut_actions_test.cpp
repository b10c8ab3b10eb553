/*
 * Drives handle_shortcut_action, by direct calls and by key presses on the fake facility, and
 * compares the window state, events, error lines and panel shows it leaves behind. The overlay
 * table goes through run_cases, which prepares the windows, arms the failures, captures stderr
 * around the one action and builds an Outcome from what it finds. Later tests fill the registered
 * table, through update_shortcuts or by hand, and then press accelerators so that the installed
 * handler has to find the action. Each body runs as a task inside shortcut_app.run, which gives it
 * the AppHandle, and both kinds of test read the same shared ShortcutApp.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "shortcut_app.hpp"
#include "shortcuts/shortcut_actions.hpp"
#include "shortcuts/update_shortcuts.hpp"

namespace talvero::shortcuts::testing {
namespace {

using framework::AppHandle;

// Where a case leaves the overlay, and what it saw happen.
struct Outcome {
    // The rows fill these members by position: {true, true, E{"focus-text-input"}, {}, 1} is
    // visible, focused, one event, no lines, one panel show. Swapping the two flags would still
    // compile and change the meaning of the rows.
    bool visible = false;
    bool focused = false;
    std::vector<std::string> events = {};
    std::vector<std::string> lines = {};
    int panel_shows = 0;
    // Compares all members, so a row that leaves out the lines or the panel count demands that
    // nothing was written and no panel was asked for.
    bool operator==(const Outcome&) const = default;
};

// GoogleTest finds this by argument-dependent lookup and prints both outcomes with it when a row
// fails, so it has to stay in the namespace of Outcome.
std::ostream& operator<<(std::ostream& out, const Outcome& outcome) {
    out << "{visible " << outcome.visible << ", focused " << outcome.focused << ", events [";
    for (const auto& event : outcome.events) out << event << " ";
    out << "], lines [";
    for (const auto& line : outcome.lines) out << "\"" << line << "\" ";
    return out << "], panel " << outcome.panel_shows << "}";
}

struct ActionCase {
    const char* action;
    bool starts_visible;
    // Window operations ("show", "is_visible", ...) that fail with "boom".
    std::vector<std::string> failing;
    Outcome expected;
    std::optional<std::string> panel_failure = std::nullopt;
};

class ShortcutActions : public ::testing::Test {
protected:
    // Runs each case on a fresh state of the overlay; the dashboard holds the focus at the start, so a focus
    // of the overlay shows.
    void run_cases(const std::vector<ActionCase>& cases) {
        // run returns only after the application has ended, so capturing the cases and the fixture
        // by reference holds for the whole body.
        shortcut_app.run([&](const AppHandle& app) {
            framework::Window main = *app.window("main");
            framework::Window dashboard = *app.window("dashboard");
            for (const ActionCase& each : cases) {
                SCOPED_TRACE(std::string(each.action) +
                             (each.starts_visible ? " on a visible" : " on a hidden") + " overlay");
                // The ASSERT macros return from this lambda only, so a set-up step that fails
                // skips the remaining rows as well.
                ASSERT_TRUE(each.starts_visible ? main.show() : main.hide());
                ASSERT_TRUE(dashboard.set_focus());
                // Drops whatever the previous row or this set-up raised, so that the later take
                // holds just the events of this action.
                shortcut_app.events.take();
                shortcut_app.panel_shows = 0;
                shortcut_app.panel_failure = each.panel_failure;
                // Armed only after the set-up, which uses the same operations: with "set_focus"
                // failing any earlier, dashboard.set_focus() above would fail and the row would
                // never reach its action.
                for (const std::string& operation : each.failing)
                    shortcut_app.windows->fail(operation, "boom");
                Outcome seen;
                seen.lines =
                    error_lines_of([&] { handle_shortcut_action(app, action_windows(), each.action); });
                // Lifts the failures before the next row prepares its windows with show, hide and
                // set_focus.
                for (const std::string& operation : each.failing) shortcut_app.windows->recover(operation);
                // Events reach the listeners as they are emitted; nothing is left in flight.
                for (auto& [name, payload] : shortcut_app.events.take()) {
                    // The actions in these tables carry an empty object as payload. Outcome keeps
                    // just the name, so the payload has to be checked here.
                    EXPECT_EQ(payload, Json::object()) << name;
                    seen.events.push_back(name);
                }
                // Taken from the in-memory window system's own record, not through the Window
                // handle whose operations the row may have made fail.
                seen.visible = shortcut_app.window("main")->visible;
                seen.focused = shortcut_app.window("main")->focused;
                seen.panel_shows = shortcut_app.panel_shows;
                // EXPECT and not ASSERT, so one wrong row doesn't hide the results of those after
                // it.
                EXPECT_EQ(seen, each.expected);
            }
        });
    }

    ActionWindows action_windows() { return shortcut_app.action_windows(); }

    // GoogleTest builds a new fixture for each test, so the counters, the facility and the windows
    // of one test don't reach another.
    ShortcutApp shortcut_app;
};

// The rows also fix which failures end an action early. When "show" fails, system_audio stops
// before its event, while toggle_window goes on to focus, emit and show the panel, writing one
// line per failure in that order.
TEST_F(ShortcutActions, OverlayActionsShowFocusAndEmitAsTheirRowsSay) {
    using E = std::vector<std::string>;
    // A row reads: action, visible at the start, failing operations, expected Outcome, panel
    // error. For {"focus_input", false, {"is_visible"}} the result {false, true} means that the
    // show was skipped but the focus still happened.
    run_cases({
        // The screenshot never touches the window.
        {"screenshot", false, {}, {false, false, E{"trigger-screenshot"}}},
        {"screenshot", true, {}, {true, false, E{"trigger-screenshot"}}},
        // focus_input always focuses, even when it cannot tell whether the window is visible.
        {"focus_input", false, {}, {true, true, E{"focus-text-input"}}},
        {"focus_input", true, {}, {true, true, E{"focus-text-input"}}},
        {"focus_input", false, {"is_visible"}, {false, true, E{"focus-text-input"}}},
        {"focus_input", false, {"show", "set_focus"}, {false, false, E{"focus-text-input"}}},
        // system_audio and audio_recording only show and focus a hidden window.
        {"system_audio", false, {}, {true, true, E{"toggle-system-audio"}}},
        {"system_audio", true, {}, {true, false, E{"toggle-system-audio"}}},
        {"system_audio", false, {"is_visible"}, {false, false, E{"toggle-system-audio"}}},
        {"system_audio", false, {"show"}, {false, false, E{}, {"Failed to show window: boom"}}},
        {"system_audio",
         false,
         {"set_focus"},
         {true, false, E{"toggle-system-audio"}, {"Failed to focus window: boom"}}},
        {"audio_recording", false, {}, {true, true, E{"start-audio-recording"}}},
        {"audio_recording", true, {}, {true, false, E{"start-audio-recording"}}},
        {"audio_recording", false, {"is_visible"}, {false, false, E{"start-audio-recording"}}},
        // Unlike system_audio, a failed show is not written.
        {"audio_recording", false, {"show"}, {false, false, E{}}},
        {"audio_recording",
         false,
         {"set_focus"},
         {true, false, E{"start-audio-recording"}, {"Failed to focus window: boom"}}},
        // toggle_window hides a visible overlay and says nothing; a hidden one comes forward ready for input.
        {"toggle_window", true, {}, {false, false, E{}}},
        {"toggle_window", false, {}, {true, true, E{"focus-text-input"}, {}, 1}},
        {"toggle_window",
         false,
         {"is_visible"},
         {false, false, E{}, {"Failed to check window visibility: boom"}}},
        {"toggle_window", true, {"hide"}, {true, false, E{}, {"Failed to hide window: boom"}}},
        {"toggle_window",
         false,
         {"show", "set_focus"},
         {false,
          false,
          E{"focus-text-input"},
          {"Failed to show window: boom", "Failed to focus window: boom"},
          1}},
        {"toggle_window",
         false,
         {},
         {true, true, E{"focus-text-input"}, {"Failed to show panel: the panel is gone"}, 1},
         "the panel is gone"},
    });
}

// An id that is not one of the built-in actions shares a single event name with other such ids;
// the listener tells them apart by the "action" field of the payload.
TEST_F(ShortcutActions, ACustomActionOnlyRaisesItsEvent) {
    shortcut_app.run([&](const AppHandle& app) {
        auto lines = error_lines_of([&] { handle_shortcut_action(app, action_windows(), "say_hello"); });
        EXPECT_TRUE(lines.empty());
        const auto events = shortcut_app.events.take();
        // Guards the indexing below: with no event, events[0] would be undefined behaviour and not
        // a plain test failure.
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].first, "custom-shortcut-triggered");
        EXPECT_EQ(events[0].second, (Json{{"action", "say_hello"}}));
        EXPECT_FALSE(shortcut_app.window("main")->visible);
    });
}

// Opens the application with the "dashboard" label only, so a lookup of "main" finds nothing. The
// actions that need the overlay then give up without a line, an event or a panel.
TEST_F(ShortcutActions, WithoutTheOverlayEveryActionButTheDashboardsIsSilent) {
    shortcut_app.run(
        [&](const AppHandle& app) {
            for (const char* action : {"screenshot", "focus_input", "system_audio", "audio_recording",
                                       "toggle_window", "say_hello"}) {
                SCOPED_TRACE(action);
                auto lines = error_lines_of([&] { handle_shortcut_action(app, action_windows(), action); });
                EXPECT_TRUE(lines.empty());
                EXPECT_TRUE(shortcut_app.events.take().empty());
            }
            EXPECT_EQ(shortcut_app.panel_shows, 0);
            // Puts the dashboard in the hidden state explicitly, so that the toggle has to show
            // it; from a visible one it would hide it.
            ASSERT_TRUE(app.window("dashboard")->hide());
            handle_shortcut_action(app, action_windows(), "toggle_dashboard");
            EXPECT_TRUE(shortcut_app.window("dashboard")->visible);
        },
        {"dashboard"});
}

// Has no column for events, because the test demands that no row raises one.
struct DashboardCase {
    const char* what;
    bool starts_visible;
    std::vector<std::string> failing;
    bool ends_visible;
    bool ends_focused;
    std::vector<std::string> lines;
};

// As with toggle_window, a failed show doesn't stop the focus, which is why that row ends unseen
// but focused. An unknown visibility does stop the action: neither show nor hide is tried.
TEST_F(ShortcutActions, ToggleDashboardHidesAVisibleDashboardAndBringsAHiddenOneForward) {
    const std::vector<DashboardCase> cases = {
        {"visible", true, {}, false, false, {}},
        {"hidden", false, {}, true, true, {}},
        {"unknown visibility",
         false,
         {"is_visible"},
         false,
         false,
         {"Failed to check dashboard visibility: boom"}},
        {"hide fails", true, {"hide"}, true, false, {"Failed to hide dashboard window: boom"}},
        {"show fails, focus still tried",
         false,
         {"show"},
         false,
         true,
         {"Failed to show dashboard window: boom"}},
        {"focus fails", false, {"set_focus"}, true, false, {"Failed to focus dashboard window: boom"}},
    };
    shortcut_app.run([&](const AppHandle& app) {
        framework::Window dashboard = *app.window("dashboard");
        for (const DashboardCase& each : cases) {
            SCOPED_TRACE(each.what);
            ASSERT_TRUE(each.starts_visible ? dashboard.show() : dashboard.hide());
            // Takes the focus away from the dashboard, which the "hidden" row leaves focused.
            // Without this, ends_focused could be true from an earlier row.
            ASSERT_TRUE(app.window("main")->set_focus());
            for (const std::string& operation : each.failing) shortcut_app.windows->fail(operation, "boom");
            auto lines =
                error_lines_of([&] { handle_shortcut_action(app, action_windows(), "toggle_dashboard"); });
            for (const std::string& operation : each.failing) shortcut_app.windows->recover(operation);
            EXPECT_EQ(lines, each.lines);
            EXPECT_EQ(shortcut_app.window("dashboard")->visible, each.ends_visible);
            EXPECT_EQ(shortcut_app.window("dashboard")->focused, each.ends_focused);
            EXPECT_TRUE(shortcut_app.events.take().empty());
        }
    });
}

TEST_F(ShortcutActions, ToggleDashboardCreatesADestroyedDashboard) {
    shortcut_app.run([&](const AppHandle& app) {
        ASSERT_TRUE(update_shortcuts(
            app, config_of({{"toggle_dashboard", bound("toggle_dashboard", "ctrl+shift+d")}})));
        ASSERT_TRUE(app.window("dashboard")->destroy());
        shortcut_app.dashboard_failure = "Failed to create dashboard window: no display";
        auto lines = error_lines_of([&] { shortcut_app.facility->press("ctrl+shift+d"); });
        EXPECT_EQ(
            lines,
            (std::vector<std::string>{
                "Shortcut triggered: toggle_dashboard",
                "Failed to create/show dashboard window: Failed to create dashboard window: no display"}));
        EXPECT_FALSE(app.window("dashboard"));

        // The failed press left no window, so the next press takes the creating branch again and
        // not the toggle.
        shortcut_app.dashboard_failure.reset();
        lines = error_lines_of([&] { shortcut_app.facility->press("ctrl+shift+d"); });
        EXPECT_EQ(lines, (std::vector<std::string>{"Shortcut triggered: toggle_dashboard",
                                                   "Dashboard window created and shown successfully"}));
        EXPECT_TRUE(shortcut_app.window("dashboard")->visible);
        EXPECT_TRUE(shortcut_app.window("dashboard")->focused);
        EXPECT_EQ(shortcut_app.dashboard_shows, 2);
    });
}

TEST_F(ShortcutActions, TheHandlerActsOnPressesOfRegisteredShortcutsOnly) {
    shortcut_app.run([&](const AppHandle& app) {
        // Registered as "ctrl+backslash" but pressed as "ctrl+\\" below: the match is made on the
        // parsed combination, not on the text.
        ASSERT_TRUE(update_shortcuts(app, config_of({
                                              {"toggle_window", bound("toggle_window", "ctrl+backslash")},
                                              {"say_hello", bound("say_hello", "ctrl+shift+h")},
                                          })));
        auto lines = error_lines_of([&] {
            shortcut_app.facility->press("ctrl+\\");
            // The release must do nothing. If the handler acted on it too, the overlay would be
            // toggled back to hidden and a third line would appear.
            shortcut_app.facility->release("ctrl+\\");
            shortcut_app.facility->press("ctrl+shift+h");
            // Not registered: nothing happens.
            shortcut_app.facility->press("ctrl+shift+j");
        });
        EXPECT_EQ(lines, (std::vector<std::string>{"Shortcut triggered: toggle_window",
                                                   "Shortcut triggered: say_hello"}));
        EXPECT_TRUE(shortcut_app.window("main")->visible);
        const auto events = shortcut_app.events.take();
        ASSERT_EQ(events.size(), 2u);
        EXPECT_EQ(events[0].first, "focus-text-input");
        EXPECT_EQ(events[1],
                  (std::pair<std::string, Json>{"custom-shortcut-triggered", {{"action", "say_hello"}}}));

        // The second press hides the overlay and raises nothing.
        shortcut_app.facility->press("ctrl+backslash");
        EXPECT_FALSE(shortcut_app.window("main")->visible);
        EXPECT_TRUE(shortcut_app.events.take().empty());
    });
}

TEST_F(ShortcutActions, TheFirstOfTwoEntriesWithOneCombinationWinsAndAPoisonedTableSaysSo) {
    shortcut_app.run([&](const AppHandle& app) {
        // Filled by hand because update_shortcuts would not leave two entries with one
        // combination: the facility refuses the second registration.
        auto& table = app.state<RegisteredShortcuts>().by_action;
        {
            // The inner block ends the guard's life before the press below, whose handler locks
            // the same table.
            auto entries = table.lock().guard();
            entries->insert_or_assign("say_hello", "ctrl+k");
            // "CTRL+K" and "ctrl+k" parse to the same combination, so both entries match the press
            // and insertion order decides for say_hello.
            entries->insert_or_assign("screenshot", "CTRL+K");
        }
        try {
            // Leaving the block by an exception while the guard is held is what marks the table as
            // poisoned; a normal release would not.
            auto held = table.lock().guard();
            throw std::runtime_error("a holder failed");
        } catch (const std::runtime_error&) {
        }
        auto lines = error_lines_of([&] { shortcut_app.facility->press("ctrl+k"); });
        EXPECT_EQ(lines, (std::vector<std::string>{"Mutex poisoned in handler, recovering...",
                                                   "Shortcut triggered: say_hello"}));
    });
}

// Unlike the other registered actions, a move key writes no "Shortcut triggered" line, neither on
// press nor on release.
TEST_F(ShortcutActions, MoveShortcutsStartAndStopTheRepeatWithoutALine) {
    shortcut_app.run([&](const AppHandle& app) {
        ASSERT_TRUE(update_shortcuts(app, config_of({{"move_window", bound("move_window", "ctrl")}})));
        auto& repeats = app.state<MoveWindowState>().repeats;
        auto lines = error_lines_of([&] {
            shortcut_app.facility->press("ctrl+left");
            // Checked right after the press without waiting, so the repeat has to be entered in
            // the table before press returns.
            EXPECT_TRUE(repeats.lock().guard()->contains("left"));
            // Two steps to the left, not one, show that the move repeats while the key is held.
            // The position changes in the background, hence the wait.
            EXPECT_TRUE(eventually([&] { return shortcut_app.main_position().x <= -2 * kMoveStep; }));
            shortcut_app.facility->release("ctrl+left");
            EXPECT_TRUE(repeats.lock().guard()->empty());
        });
        EXPECT_TRUE(lines.empty());
    });
}

TEST_F(ShortcutActions, AMoveIdWithoutDirectionRepeatsItsComplaintUntilReleased) {
    shortcut_app.run([&](const AppHandle& app) {
        // An id with nothing after the "move_window_" prefix. It is put in by hand because
        // update_shortcuts derives only the four arrow ids from a move binding.
        app.state<RegisteredShortcuts>().by_action.lock().guard()->insert_or_assign("move_window_", "ctrl+k");
        auto lines = error_lines_of([&] {
            shortcut_app.facility->press("ctrl+k");
            // Long enough for more than one repeat. The check below asks for at least two lines
            // and no exact number, since the count depends on thread timing.
            std::this_thread::sleep_for(60ms);
            shortcut_app.facility->release("ctrl+k");
            // Stays inside the capture after the release, so that a complaint already under way is
            // still collected and doesn't land in the test output.
            std::this_thread::sleep_for(40ms);
        });
        ASSERT_GE(lines.size(), 2u);
        for (const std::string& line : lines) EXPECT_EQ(line, "Invalid direction: ");
        EXPECT_EQ(shortcut_app.main_position(), (framework::PhysicalPosition{0, 0}));
    });
}

}  // namespace
}  // namespace talvero::shortcuts::testing
