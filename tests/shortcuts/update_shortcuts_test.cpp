/*
 * Checks update_shortcuts and install_global_shortcuts against the fake facility by comparing the
 * answer, the error lines, the facility's calls, the registered table and the emitted events.
 * Together the tests fix the order of an update: parse all the bindings, stop held move keys,
 * unregister the old table, register the new bindings in the order sent, then store those that
 * succeeded. An update that fails to parse leaves the old state alone, while a refused
 * registration costs only its own binding. The last two tests look at installation, before any
 * update and when the facility cannot be opened.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shortcut_app.hpp"
#include "shortcuts/update_shortcuts.hpp"

namespace talvero::shortcuts::testing {
namespace {

using framework::AppHandle;
using Call = FakeShortcutFacility::Call;

// What the web UI sends on Linux before the user changes anything.
ShortcutsConfig linux_defaults() {
    // The order matters: the first test expects registration in just this order. The seven
    // bindings become ten shortcuts, since "move_window" holds only the modifiers and is spread
    // over four arrows.
    return config_of({
        {"toggle_dashboard", bound("toggle_dashboard", "ctrl+shift+d")},
        {"toggle_window", bound("toggle_window", "ctrl+backslash")},
        {"focus_input", bound("focus_input", "ctrl+shift+i")},
        {"move_window", bound("move_window", "ctrl")},
        {"system_audio", bound("system_audio", "ctrl+shift+m")},
        {"audio_recording", bound("audio_recording", "ctrl+shift+a")},
        {"screenshot", bound("screenshot", "ctrl+shift+s")},
    });
}

// Returns a copy made under the lock and releases it at once, so a test can keep a "before" map
// and compare it after a later update.
OrderedMap<std::string> registered_map(const AppHandle& app) {
    return *app.state<RegisteredShortcuts>().by_action.lock().guard();
}

// Entries go in one by one, so their order is kept and a repeated action would overwrite the
// earlier accelerator.
OrderedMap<std::string> map_of(std::initializer_list<std::pair<std::string, std::string>> entries) {
    OrderedMap<std::string> map;
    for (const auto& [action, accelerator] : entries) map.insert_or_assign(action, accelerator);
    return map;
}

// Holds parsed combinations, so a comparison with the facility's calls doesn't depend on how an
// accelerator was spelled. Texts as spelled are checked through the registered table.
std::vector<Call> registrations(std::initializer_list<const char*> accelerators) {
    std::vector<Call> calls;
    for (const char* accelerator : accelerators) calls.push_back({"register", parsed(accelerator)});
    return calls;
}

class UpdateShortcuts : public ::testing::Test {
protected:
    // New for each test, so the table starts empty and a first update has nothing to unregister.
    ShortcutApp shortcut_app;
};

TEST_F(UpdateShortcuts, RegistersTheBindingsInTheOrderSentWithTheMoveBindingPerArrow) {
    shortcut_app.run([&](const AppHandle& app) {
        // Starts as a failure, so the check below can pass only if update_shortcuts really
        // assigned a success. Tests that expect a failure start from a success for the same
        // reason.
        Result<void> updated = Error{};
        auto lines = error_lines_of([&] { updated = update_shortcuts(app, linux_defaults()); });
        EXPECT_TRUE(updated.ok()) << updated.error();
        EXPECT_EQ(lines, (std::vector<std::string>{
                             "Updating shortcuts with 7 bindings",
                             "Registered shortcut: toggle_dashboard -> ctrl+shift+d",
                             "Registered shortcut: toggle_window -> ctrl+backslash",
                             "Registered shortcut: focus_input -> ctrl+shift+i",
                             "Registered shortcut: move_window_up -> ctrl+up",
                             "Registered shortcut: move_window_down -> ctrl+down",
                             "Registered shortcut: move_window_left -> ctrl+left",
                             "Registered shortcut: move_window_right -> ctrl+right",
                             "Registered shortcut: system_audio -> ctrl+shift+m",
                             "Registered shortcut: audio_recording -> ctrl+shift+a",
                             "Registered shortcut: screenshot -> ctrl+shift+s",
                         }));
        // The whole call history, not just the end of it: a first update makes ten register calls
        // and not a single unregister.
        EXPECT_EQ(shortcut_app.facility->calls(),
                  registrations({"ctrl+shift+d", "ctrl+backslash", "ctrl+shift+i", "ctrl+up", "ctrl+down",
                                 "ctrl+left", "ctrl+right", "ctrl+shift+m", "ctrl+shift+a", "ctrl+shift+s"}));
        // The move binding is stored as its four derived ids; "move_window" itself is no key of
        // the table.
        EXPECT_EQ(registered_map(app), map_of({
                                           {"toggle_dashboard", "ctrl+shift+d"},
                                           {"toggle_window", "ctrl+backslash"},
                                           {"focus_input", "ctrl+shift+i"},
                                           {"move_window_up", "ctrl+up"},
                                           {"move_window_down", "ctrl+down"},
                                           {"move_window_left", "ctrl+left"},
                                           {"move_window_right", "ctrl+right"},
                                           {"system_audio", "ctrl+shift+m"},
                                           {"audio_recording", "ctrl+shift+a"},
                                           {"screenshot", "ctrl+shift+s"},
                                       }));
        // The error event is raised only when a registration was refused, so a full success stays
        // silent towards the page.
        EXPECT_TRUE(shortcut_app.events.take().empty());
    });
}

TEST_F(UpdateShortcuts, ASecondUpdateUnregistersEverythingBeforeRegisteringAgain) {
    shortcut_app.run([&](const AppHandle& app) {
        // Two bindings but five shortcuts: one for the screenshot and four for the arrows. The
        // counts below rest on this five.
        const ShortcutsConfig config = config_of({
            {"screenshot", bound("screenshot", "ctrl+shift+s")},
            {"move_window", bound("move_window", "alt")},
        });
        ASSERT_TRUE(update_shortcuts(app, config).ok());
        // Marks where the second update starts in the facility's history, which keeps growing over
        // the whole test.
        const auto before = shortcut_app.facility->calls().size();
        Result<void> again = Error{};
        auto lines = error_lines_of([&] { again = update_shortcuts(app, config); });
        EXPECT_TRUE(again.ok());
        // The heading and the five unregistrations, 1 + 5 = 6 lines. The registrations that follow
        // are covered by the count below.
        EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 6),
                  (std::vector<std::string>{
                      "Updating shortcuts with 2 bindings",
                      "Unregistered shortcut: screenshot -> ctrl+shift+s",
                      "Unregistered shortcut: move_window_up -> alt+up",
                      "Unregistered shortcut: move_window_down -> alt+down",
                      "Unregistered shortcut: move_window_left -> alt+left",
                      "Unregistered shortcut: move_window_right -> alt+right",
                  }));
        // 1 heading + 5 unregistered + 5 registered.
        EXPECT_EQ(lines.size(), 11u);
        const auto calls = shortcut_app.facility->calls();
        // Fatal on a mismatch, because the loops below index up to before + 10.
        ASSERT_EQ(calls.size(), before + 10);
        // All the old keys are let go before the first new one is taken. With the same config sent
        // twice, registering earlier would meet its own combination still in use.
        for (std::size_t i = before; i < before + 5; ++i) EXPECT_EQ(calls[i].operation, "unregister");
        for (std::size_t i = before + 5; i < calls.size(); ++i) EXPECT_EQ(calls[i].operation, "register");
        // Five and not ten: the second update replaced the registrations and didn't add to them.
        EXPECT_EQ(shortcut_app.facility->registered().size(), 5u);
    });
}

TEST_F(UpdateShortcuts, SkipsDisabledAndEmptyBindingsWithoutReadingThem) {
    shortcut_app.run([&](const AppHandle& app) {
        Result<void> updated = Error{};
        auto lines = error_lines_of([&] {
            updated = update_shortcuts(
                app, config_of({
                         // Never parsed, so an accelerator that would be refused passes.
                         {"toggle_window", bound("toggle_window", "cmd+shift+return", false)},
                         {"focus_input", bound("focus_input", "")},
                         {"move_window", bound("move_window", "   ")},
                         // Registered under the key it stands under, not the action it names.
                         {"screenshot", bound("toggle_window", "CTRL+K")},
                     }));
        });
        EXPECT_TRUE(updated.ok()) << updated.error();
        // The heading counts the bindings as sent, 4, although three of them are skipped without a
        // line of their own.
        EXPECT_EQ(lines, (std::vector<std::string>{"Updating shortcuts with 4 bindings",
                                                   "Registered shortcut: screenshot -> CTRL+K"}));
        // The table keeps the text as the user wrote it, capitals included, and doesn't rewrite it
        // to a normal form.
        EXPECT_EQ(registered_map(app), map_of({{"screenshot", "CTRL+K"}}));
    });
}

TEST_F(UpdateShortcuts, TrimsTheMoveModifiersAndAcceptsTheirSpellings) {
    shortcut_app.run([&](const AppHandle& app) {
        // The outer spaces are removed before the arrow is appended; otherwise the result would be
        // "cmdorctrl+shift +up" with a space inside.
        ASSERT_TRUE(
            update_shortcuts(app, config_of({{"move_window", bound("move_window", " cmdorctrl+shift ")}})));
        // The stored text keeps "cmdorctrl"; only the parsed combination handed to the facility
        // resolves it.
        EXPECT_EQ(registered_map(app), map_of({
                                           {"move_window_up", "cmdorctrl+shift+up"},
                                           {"move_window_down", "cmdorctrl+shift+down"},
                                           {"move_window_left", "cmdorctrl+shift+left"},
                                           {"move_window_right", "cmdorctrl+shift+right"},
                                       }));
        // "cmdorctrl" is Control on Linux.
        EXPECT_EQ(shortcut_app.facility->registered().front(), parsed("ctrl+shift+up"));
    });
}

// An empty configuration is a valid update and the way to let go of all shortcuts, not an error or
// a no-op.
TEST_F(UpdateShortcuts, AnEmptyTableUnregistersEverything) {
    shortcut_app.run([&](const AppHandle& app) {
        ASSERT_TRUE(update_shortcuts(app, config_of({{"screenshot", bound("screenshot", "ctrl+shift+s")}})));
        Result<void> emptied = Error{};
        auto lines = error_lines_of([&] { emptied = update_shortcuts(app, ShortcutsConfig{}); });
        EXPECT_TRUE(emptied.ok());
        EXPECT_EQ(lines, (std::vector<std::string>{"Updating shortcuts with 0 bindings",
                                                   "Unregistered shortcut: screenshot -> ctrl+shift+s"}));
        // The table and the facility keep separate records, so both are checked; clearing only one
        // would leave a key held that nothing answers to.
        EXPECT_TRUE(registered_map(app).empty());
        EXPECT_TRUE(shortcut_app.facility->registered().empty());
    });
}

struct RefusedCase {
    const char* what;
    ShortcutsConfig config;
    // Expected twice: as the error of the returned result and as the last line on the error
    // stream.
    std::string error;
};

TEST_F(UpdateShortcuts, AnAcceleratorThatDoesNotParseRefusesTheWholeUpdateAndChangesNothing) {
    // The second row puts a valid "ctrl+k" before the bad accelerator, which shows that the whole
    // table is parsed before anything is registered. In the third, the arrow is appended to
    // "cmd+k" first, so the message speaks of "cmd+k+up" and has the wording of the move binding.
    const std::vector<RefusedCase> cases = {
        {"no main key", config_of({{"screenshot", bound("screenshot", "cmd+shift")}}),
         "Invalid shortcut 'cmd+shift' for action 'screenshot': no main key after the modifiers"},
        {"return is no key name",
         config_of({{"toggle_window", bound("toggle_window", "ctrl+k")},
                    {"screenshot", bound("screenshot", "cmd+shift+return")}}),
         "Invalid shortcut 'cmd+shift+return' for action 'screenshot': unknown key `return`"},
        {"a main key in the move binding", config_of({{"move_window", bound("move_window", "cmd+k")}}),
         "Invalid shortcut 'cmd+k+up' for move_window: `up` follows the main key `k`; the main key comes "
         "last"},
        {"an empty token", config_of({{"custom", bound("custom", "ctrl++k")}}),
         "Invalid shortcut 'ctrl++k' for action 'custom': empty key name"},
    };
    shortcut_app.run([&](const AppHandle& app) {
        // Gives the refused updates something to lose: four registered arrows that must still be
        // there afterwards.
        ASSERT_TRUE(update_shortcuts(app, config_of({{"move_window", bound("move_window", "ctrl")}})));
        const auto map_before = registered_map(app);
        const auto calls_before = shortcut_app.facility->calls().size();
        // A held move key keeps moving through a refused update.
        start_move_window(app, "left");
        for (const RefusedCase& each : cases) {
            SCOPED_TRACE(each.what);
            // Starts as a success, so the failure checked below has to come from the update.
            Result<void> refused = Result<void>();
            auto lines = error_lines_of([&] { refused = update_shortcuts(app, each.config); });
            ASSERT_FALSE(refused.ok());
            EXPECT_EQ(refused.error(), each.error);
            EXPECT_EQ(lines.back(), each.error);
            // The heading and the error, nothing between them: no line tells of an unregistration
            // or a registration.
            EXPECT_EQ(lines.size(), 2u);
            EXPECT_EQ(registered_map(app), map_before);
            // The facility was not called at all. Equal maps alone would not show this, since keys
            // could have been released and taken again.
            EXPECT_EQ(shortcut_app.facility->calls().size(), calls_before);
            // Held moves are stopped only once the new table has parsed, so the repeat started
            // above is still running.
            EXPECT_TRUE(app.state<MoveWindowState>().repeats.lock().guard()->contains("left"));
        }
        // No key release will end the repeat started by hand, so the test stops it itself before
        // the body ends.
        stop_all_move_windows(app);
    });
}

// Unlike a parse error, a refusal by the facility doesn't undo the update: toggle_window is
// registered and stays so, though the call answers with an error.
TEST_F(UpdateShortcuts, RefusedRegistrationsAreEmittedAndAnsweredWhileTheOthersStay) {
    // Set before run, which is possible because the facility is created together with ShortcutApp
    // and later handed to the installation.
    shortcut_app.facility->refuse("ctrl+shift+s", "the key combination is taken by another application");
    shortcut_app.run([&](const AppHandle& app) {
        Result<void> updated = Result<void>();
        auto lines = error_lines_of([&] {
            updated = update_shortcuts(app, config_of({
                                                {"toggle_window", bound("toggle_window", "ctrl+k")},
                                                {"screenshot", bound("screenshot", "ctrl+shift+s")},
                                                // The same combination again: the first binding keeps it.
                                                {"custom", bound("custom", "Ctrl+K")},
                                            }));
        });
        ASSERT_FALSE(updated.ok());
        // One entry per refused binding in the order sent, written as "action (accelerator) -
        // reason" and joined by "; ".
        EXPECT_EQ(
            updated.error(),
            "Some shortcuts could not be registered: screenshot (ctrl+shift+s) - the key combination is "
            "taken by another application; custom (Ctrl+K) - the key combination is registered already");
        EXPECT_EQ(lines,
                  (std::vector<std::string>{
                      "Updating shortcuts with 3 bindings",
                      "Registered shortcut: toggle_window -> ctrl+k",
                      "Failed to register screenshot shortcut: the key combination is taken by another "
                      "application",
                      "Failed to register custom shortcut: the key combination is registered already",
                  }));
        // Only what the facility accepted enters the table, so the next update won't try to
        // unregister the two that were refused.
        EXPECT_EQ(registered_map(app), map_of({{"toggle_window", "ctrl+k"}}));
        const auto events = shortcut_app.events.take();
        // Both refusals travel in one event, as a list of [action, accelerator, reason], and not
        // as one event each.
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].first, "shortcut-registration-error");
        EXPECT_EQ(
            events[0].second,
            Json::parse(
                R"([["screenshot", "ctrl+shift+s", "the key combination is taken by another application"],
                                  ["custom", "Ctrl+K", "the key combination is registered already"]])"));
    });
}

// With only the dashboard open there is no overlay to receive the event, so the returned error is
// all the caller gets.
TEST_F(UpdateShortcuts, WithoutTheOverlayAFailureIsOnlyAnswered) {
    shortcut_app.facility->refuse("ctrl+k", "taken");
    shortcut_app.run(
        [&](const AppHandle& app) {
            Result<void> updated = update_shortcuts(app, config_of({{"custom", bound("custom", "ctrl+k")}}));
            EXPECT_EQ(updated.error(), "Some shortcuts could not be registered: custom (ctrl+k) - taken");
            EXPECT_TRUE(shortcut_app.events.take().empty());
        },
        {"dashboard"});
}

TEST_F(UpdateShortcuts, AFailedUnregistrationIsWrittenAndTheUpdateGoesOn) {
    shortcut_app.run([&](const AppHandle& app) {
        ASSERT_TRUE(update_shortcuts(app, config_of({{"custom", bound("custom", "ctrl+k")}})));
        // Set after the first update, so that only the release of "ctrl+k" in the second one
        // fails.
        shortcut_app.facility->fail_unregistering("the server went away");
        Result<void> updated = Result<void>();
        auto lines = error_lines_of([&] {
            updated = update_shortcuts(app, config_of({{"custom", bound("custom", "ctrl+j")}}));
        });
        // A key that could not be released is no reason to refuse the new table, so the answer is
        // still a success.
        EXPECT_TRUE(updated.ok());
        // The failure line names just the accelerator, while the success line of an unregistration
        // has "action -> accelerator".
        EXPECT_EQ(lines,
                  (std::vector<std::string>{"Updating shortcuts with 1 bindings",
                                            "Failed to unregister shortcut ctrl+k: the server went away",
                                            "Registered shortcut: custom -> ctrl+j"}));
        // The old entry is gone even though its release failed; the table follows the new
        // configuration and not the facility's state.
        EXPECT_EQ(registered_map(app), map_of({{"custom", "ctrl+j"}}));
    });
}

TEST_F(UpdateShortcuts, HeldMoveKeysStopBeforeAnythingIsUnregistered) {
    shortcut_app.run([&](const AppHandle& app) {
        ASSERT_TRUE(update_shortcuts(app, config_of({{"move_window", bound("move_window", "ctrl")}})));
        // Started directly and not by a key press, so no release will follow and only the update
        // can stop the two repeats.
        start_move_window(app, "left");
        start_move_window(app, "up");
        // Keeps its own handle on the stop flag, because the update removes the entry from the
        // table and the flag has to be read afterwards.
        StopFlag left = app.state<MoveWindowState>().repeats.lock().guard()->at("left");
        std::vector<std::size_t> running_at_unregister;
        // Looks at the repeats at the moment of each facility call. A check after the update could
        // not tell whether they stopped before or after the keys were released.
        shortcut_app.facility->observe_calls([&](const Call& call) {
            if (call.operation == "unregister")
                running_at_unregister.push_back(app.state<MoveWindowState>().repeats.lock().guard()->size());
        });
        ASSERT_TRUE(update_shortcuts(app, config_of({{"move_window", bound("move_window", "alt")}})));
        // Four zeros, one for each arrow unregistered: "left" and "up" were out of the table
        // before the first of them. A repeat still running then could miss its key release and go
        // on moving the window.
        EXPECT_EQ(running_at_unregister, std::vector<std::size_t>(4, 0));
        // The repeat was told to stop and not merely dropped from the table, which alone would
        // leave its loop going.
        EXPECT_TRUE(left->load());
        // The observer refers to locals of this body, while the application's end still calls the
        // facility, so it has to be taken off here.
        shortcut_app.facility->observe_calls(nullptr);
    });
}

TEST_F(UpdateShortcuts, APoisonedTableIsUsedAsFoundAndSaysSo) {
    shortcut_app.run([&](const AppHandle& app) {
        ASSERT_TRUE(update_shortcuts(app, config_of({{"custom", bound("custom", "ctrl+k")}})));
        auto& table = app.state<RegisteredShortcuts>().by_action;
        try {
            // The exception passes while the guard is held, which poisons the table; its content,
            // "custom" with "ctrl+k", stays intact.
            auto held = table.lock().guard();
            throw std::runtime_error("a holder failed");
        } catch (const std::runtime_error&) {
        }
        auto lines = error_lines_of([&] {
            ASSERT_TRUE(update_shortcuts(app, config_of({{"custom", bound("custom", "ctrl+j")}})));
        });
        // Two recovery lines, as the update locks the table twice: to unregister the old entries
        // and to store the new ones. The first recovery doesn't clear the poison, so the second
        // lock reports it again.
        EXPECT_EQ(lines,
                  (std::vector<std::string>{"Updating shortcuts with 1 bindings",
                                            "Mutex poisoned in unregister_all_shortcuts, recovering...",
                                            "Unregistered shortcut: custom -> ctrl+k",
                                            "Registered shortcut: custom -> ctrl+j",
                                            "Mutex poisoned in update_shortcuts, recovering..."}));
        EXPECT_EQ(registered_map(app), map_of({{"custom", "ctrl+j"}}));
    });
}

// Goes through the router as a call from the page does, so the reading of the JSON is tested along
// with the update itself.
TEST_F(UpdateShortcuts, ThePagesCommandReadsTheBindingsInDocumentOrder) {
    shortcut_app.run([&](const AppHandle& app) {
        // Both forms of the records; "b" comes first in the text, so it gets the combination.
        const Json sent = Json::parse(R"({"config": {"bindings": {
            "b": ["b", "ctrl+k", true],
            "a": {"action": "a", "key": "ctrl+k", "enabled": true}
        }, "customActions": []}})");
        // invoke posts to the main thread and waits for the reply. That works because this body
        // runs as a task; waiting on the main thread itself would block the reply.
        framework::ReplyOutcome answer = shortcut_app.invoke(app, "update_shortcuts", sent);
        EXPECT_FALSE(answer.success);
        EXPECT_EQ(
            answer.value,
            "Some shortcuts could not be registered: a (ctrl+k) - the key combination is registered already");
        EXPECT_EQ(registered_map(app), map_of({{"b", "ctrl+k"}}));

        // The config may also come as an array of its fields: [{}] is an empty bindings object
        // with the custom actions left out. It clears the table like an empty config.
        answer = shortcut_app.invoke(app, "update_shortcuts", Json::parse(R"({"config": [{}]})"));
        EXPECT_TRUE(answer.success);
        // A successful update has no value to return, so the page gets null.
        EXPECT_EQ(answer.value, nullptr);
        EXPECT_TRUE(registered_map(app).empty());

        // A record that does not read is the router's refusal; the table stays as it was.
        ASSERT_TRUE(update_shortcuts(app, config_of({{"custom", bound("custom", "ctrl+j")}})));
        // The record has two elements where the array form above has three, the enabled flag being
        // absent. The arguments are refused before update_shortcuts runs, so "custom" keeps its
        // registration.
        answer = shortcut_app.invoke(app, "update_shortcuts",
                                     Json::parse(R"({"config": {"bindings": {"x": ["x", "ctrl+k"]}}})"));
        EXPECT_FALSE(answer.success);
        EXPECT_TRUE(answer.value.get<std::string>().starts_with(
            "invalid args `config` for command `update_shortcuts`"))
            << answer.value;
        EXPECT_EQ(registered_map(app), map_of({{"custom", "ctrl+j"}}));
    });
}

TEST(InstallGlobalShortcuts, RegistersNothingUntilTheFirstUpdate) {
    // Declared outside the body so that it outlives the application, and the facility can be
    // examined after run has returned.
    ShortcutApp shortcut_app;
    shortcut_app.run([&](const AppHandle& app) {
        // Installing sets the handler but takes no key; the bindings come later with the first
        // update from the page.
        EXPECT_TRUE(shortcut_app.facility->calls().empty());
        EXPECT_TRUE(shortcut_app.facility->has_handler());
        EXPECT_TRUE(registered_map(app).empty());
        // Compares addresses: the managed state is the very facility the opener supplied, so the
        // tests and update_shortcuts act on one object.
        EXPECT_EQ(&app.state<ShortcutFacility>(), shortcut_app.facility.get());
    });
    // The application's end takes the handler back and lets go of every key.
    EXPECT_FALSE(shortcut_app.facility->has_handler());
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(shortcut_app.facility->calls().back(), (Call{"unregister_all", std::nullopt}));
}

// Builds the application by hand, because ShortcutApp::run already performs a successful
// installation of its own and leaves no place to try a failing one.
TEST(InstallGlobalShortcuts, SaysItWaitsForTheConfigurationOrWhyItCannotStart) {
    framework::Builder builder;
    builder.manage(std::make_shared<RegisteredShortcuts>()).manage(std::make_shared<MoveWindowState>());
    std::vector<std::string> lines;
    // The results live outside the set-up callback, which runs within builder.run, and are checked
    // once the application has ended.
    Result<void> opened = Error{};
    Result<void> broken = Error{};
    builder.setup([&](const AppHandle& app) -> Result<void> {
        auto facility = std::make_shared<FakeShortcutFacility>();
        // The empty ActionWindows at the end of the call is enough here, as no key is pressed and
        // so neither function is called.
        lines = error_lines_of([&] {
            opened = install_global_shortcuts(app,
                                              [&]() -> Result<std::shared_ptr<ShortcutFacility>> {
                                                  return std::shared_ptr<ShortcutFacility>(facility);
                                              },
                                              {});
        });
        // The opener's error comes back behind a fixed prefix that says which part could not
        // start. It is only recorded here and not returned, so the application's own start still
        // succeeds.
        broken = install_global_shortcuts(
            app,
            []() -> Result<std::shared_ptr<ShortcutFacility>> { return error("cannot open the X display"); },
            {});
        // No task is spawned here that would end the application, so without this request the run
        // below would not return.
        app.exit(0);
        return {};
    });
    framework::Context context;
    context.identifier = "com.talvero.shortcuts-test";
    ASSERT_TRUE(builder.run(context, {std::make_shared<framework::HeadlessEventLoop>(),
                                      std::make_shared<framework::MemoryWindowSystem>()}));
    EXPECT_TRUE(opened.ok());
    EXPECT_EQ(lines,
              std::vector<std::string>{"Global shortcuts state initialized, waiting for frontend config"});
    EXPECT_EQ(broken.error(), "Failed to initialize global shortcut plugin: cannot open the X display");
}

}  // namespace
}  // namespace talvero::shortcuts::testing
