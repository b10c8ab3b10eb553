#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <future>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "api/commands.hpp"
#include "common/json_write.hpp"
#include "lib/app_commands.hpp"
#include "lib/command_handlers.hpp"
#include "lib/command_table.hpp"
#include "router_harness.hpp"
#include "speaker/commands.hpp"

namespace talvero::lib {
namespace {

using framework::AppHandle;
using framework::RawBytes;
using framework::TaskScope;

// What the stand-in handlers were called with, in call order.
class CallLog {
public:
    // Handlers may run on the main thread or in a task, so the list is touched only under the
    // mutex.
    void record(std::string command, Json arguments) {
        std::lock_guard lock(mutex_);
        calls_.push_back({{"command", std::move(command)}, {"arguments", std::move(arguments)}});
    }
    std::vector<Json> take() {
        std::lock_guard lock(mutex_);
        // The exchange hands the records over and leaves an empty list, so each take returns just
        // what was recorded since the one before.
        return std::exchange(calls_, {});
    }

private:
    std::mutex mutex_;
    std::vector<Json> calls_;
};

// Handlers of the subsystems' commands that only say what they were given, covering every argument kind, both
// ways of declaring arguments, the calling window and both ways of running.
void register_stand_ins(CommandRegistry& registry, CallLog& log) {
    // The JSON keys do not come from the lambda's parameter names, which C++ does not expose:
    // further down, a parameter called prompt is filled from the key userPrompt. The handlers here
    // keep a reference to the log, so it must outlive the registry.
    registry.add<"move_window">([&log](const std::string& direction, std::int32_t step) {
        log.record("move_window", {{"direction", direction}, {"step", step}});
    });
    // The window is supplied by the host and takes no key from the payload. Recording its label
    // lets a case prove that a "window" key sent by the page has no influence.
    registry.add<"set_window_height">([&log](const CallingWindow& window, std::uint32_t height) {
        log.record("set_window_height", {{"window", window.label}, {"height", height}});
    });
    registry.add<"set_always_on_top">([&log](bool enabled) -> Result<void> {
        // Recorded before the refusal, so the case with enabled false expects both an error reply
        // and a handler record.
        log.record("set_always_on_top", {{"enabled", enabled}});
        if (!enabled) return error("Failed to set always on top: refused");
        return {};
    });
    // The decoded record is written back to JSON, not the payload as it came. Positional arrays
    // therefore show up as objects with named members, and ignored keys such as customActions are
    // gone.
    registry.add<"update_shortcuts">([&log](const shortcuts::ShortcutsConfig& config) {
        log.record("update_shortcuts", write_value(config));
    });
    // Here one struct declares all the arguments: its members are the payload's top-level keys,
    // such as userMessage and requestId. The fixed answer is what the matching cases expect as
    // their reply.
    registry.add<"chat_stream_response">([&log](const TaskScope&, const api::ChatStreamArgs& args) {
        log.record("chat_stream_response", write_value(args));
        return Result<std::string>("whole answer");
    });
    // Both members of this struct are optional, so an empty payload is valid and is recorded with
    // two nulls.
    registry.add<"start_system_audio_capture">(
        [&log](const CallingWindow&, const speaker::StartCaptureArgs& args) {
            log.record("start_system_audio_capture", write_value(args));
        });
    registry.add<"update_vad_config">(
        [&log](const speaker::VadConfig& config) { log.record("update_vad_config", write_value(config)); });
    // A record and an unsigned 64-bit number as separate parameters. The second is filled from the
    // key monitorIndex, which is why the record is written under that name and not as
    // monitor_index.
    registry.add<"capture_selected_area">(
        [&log](const capture::SelectionCoords& coords, std::uint64_t monitor_index) {
            log.record("capture_selected_area",
                       {{"coords", write_value(coords)}, {"monitorIndex", monitor_index}});
            return Result<std::string>("iVBORw0KGgo=");
        });
    registry.add<"secure_storage_save">([&log](const api::SecureStorageSaveArgs& args) {
        log.record("secure_storage_save", write_value(args));
    });
    // The whole array is the one parameter here, while secure_storage_save wraps its array in an
    // argument struct; the cases expect the same style of refusal from both.
    registry.add<"secure_storage_remove">([&log](const std::vector<std::string>& keys) {
        log.record("secure_storage_remove", write_value(keys));
    });
}

// One call and its expected outcome. The payload is either JSON or raw bytes, and what is the
// label a failure is reported under.
struct Case {
    const char* what;
    std::string command;
    framework::CommandPayload payload;
    bool success;
    // The value on success, or the error text on failure; null for a handler that returns nothing.
    Json reply;
    // What the handler was given; null when it must not have run.
    Json handler_saw = nullptr;
};

// Takes the sentence around the detail from invalid_args, so a case spells out only the command,
// the key and the reason.
Json invalid(std::string_view command, std::string_view key, std::string_view detail) {
    return invalid_args(command, key, detail);
}

const Json kVadObject = {{"enabled", true},
                         {"hop_size", 512},
                         {"sensitivity_rms", 0.02},
                         {"peak_threshold", 0.05},
                         {"silence_chunks", 30},
                         {"min_speech_chunks", 5},
                         {"pre_speech_chunks", 10},
                         {"noise_gate_threshold", 0.004},
                         {"max_recording_duration_secs", 120}};
// The same nine values in the order of the record's members: true is enabled, 512 is hop_size, and
// so on to 120. Decoding this array must give the same record as kVadObject, so the case that
// sends the array expects the object back.
const Json kVadArray = Json::array({true, 512, 0.02, 0.05, 30, 5, 10, 0.004, 120});

// The cases run in order against one harness and are grouped by argument kind. In the brace lists,
// pairs that all start with a text make an object and anything else makes an array: {1, 2, 3, 4}
// is an array, while {{"x", 1}, {"y", 2}} is an object. Json::array is written out where the
// braces alone could be read differently. Limits are tested at the edge: 2147483648 is one above
// the largest i32 and is refused, while -2147483648 is the smallest and passes.
std::vector<Case> decoding_cases() {
    // The largest unsigned 64-bit value, 2^64-1. It lies above the signed range, so it is parsed
    // from JSON text rather than written as an LL literal like the other large numbers.
    const std::string u64_max = "18446744073709551615";
    // Refusals inside a nested value end with its place: `[1]` is the second element of an array,
    // and `bindings.x.enabled` is the member enabled of the binding x. A fault in the argument as
    // a whole, such as a wrong length, carries no place. For optional arguments, a key left out
    // and a null lead to the same record; for required ones, the first is a missing key and the
    // second a wrong type.
    return {
        // Names
        {"a name outside the table", "capture_screenshot", Json{{"screenId", nullptr}}, false,
         "Command capture_screenshot not found"},
        {"names match case-sensitively", "Move_window", Json{{"direction", "up"}, {"step", 1}}, false,
         "Command Move_window not found"},
        {"no trimming", "move_window ", Json{{"direction", "up"}, {"step", 1}}, false,
         "Command move_window  not found"},
        {"no prefix matching", "move_win", Json::object(), false, "Command move_win not found"},
        {"a table command nobody registered", "toggle_dashboard", Json::object(), false,
         "Command toggle_dashboard not found"},

        // Text and signed 32-bit integers; the first refused argument is the one named
        {"both arguments missing: the first is named", "move_window", Json::object(), false,
         invalid("move_window", "direction", "command move_window missing required key direction")},
        {"only direction given", "move_window", Json{{"direction", "up"}}, false,
         invalid("move_window", "step", "command move_window missing required key step")},
        {"decoding stops at the first bad argument", "move_window", Json{{"direction", 5}, {"step", "far"}},
         false, invalid("move_window", "direction", "invalid type: integer `5`, expected a string")},
        {"text refuses null", "move_window", Json{{"direction", nullptr}, {"step", 1}}, false,
         invalid("move_window", "direction", "invalid type: null, expected a string")},
        {"i32 above its range", "move_window", Json{{"direction", "up"}, {"step", 2147483648LL}}, false,
         invalid("move_window", "step", "invalid value: integer `2147483648`, expected i32")},
        {"i32 at its limits", "move_window", Json{{"direction", "left"}, {"step", -2147483648LL}}, true,
         nullptr, Json{{"direction", "left"}, {"step", -2147483648LL}}},

        // Unsigned 32-bit integers, the calling window and ignored keys
        {"height -1", "set_window_height", Json{{"height", -1}}, false,
         invalid("set_window_height", "height", "invalid value: integer `-1`, expected u32")},
        {"height 2^32", "set_window_height", Json{{"height", 4294967296LL}}, false,
         invalid("set_window_height", "height", "invalid value: integer `4294967296`, expected u32")},
        {"height 54.5", "set_window_height", Json{{"height", 54.5}}, false,
         invalid("set_window_height", "height", "invalid type: floating point `54.5`, expected u32")},
        {"height as text", "set_window_height", Json{{"height", "600"}}, false,
         invalid("set_window_height", "height", "invalid type: string \"600\", expected u32")},
        {"the window key is ignored; the calling window is the host's", "set_window_height",
         Json{{"window", "dashboard"}, {"height", 600}}, true, nullptr,
         Json{{"window", "main"}, {"height", 600}}},

        // Booleans; a handler's own error text passes unchanged
        {"a text is not a boolean", "set_always_on_top", Json{{"enabled", "true"}}, false,
         invalid("set_always_on_top", "enabled", "invalid type: string \"true\", expected a boolean")},
        {"a number is not a boolean", "set_always_on_top", Json{{"enabled", 1}}, false,
         invalid("set_always_on_top", "enabled", "invalid type: integer `1`, expected a boolean")},
        {"required null is a type error, not a missing key", "set_always_on_top", Json{{"enabled", nullptr}},
         false, invalid("set_always_on_top", "enabled", "invalid type: null, expected a boolean")},
        {"the handler's error text", "set_always_on_top", Json{{"enabled", false}}, false,
         "Failed to set always on top: refused", Json{{"enabled", false}}},
        {"arguments that are not an object have no keys", "set_always_on_top", Json::array({true}), false,
         invalid("set_always_on_top", "enabled", "command set_always_on_top missing required key enabled")},
        {"a bytes payload", "set_always_on_top", RawBytes{{1, 2}}, false,
         invalid("set_always_on_top", "enabled",
                 "command set_always_on_top expected a value for key enabled but the IPC call used a bytes "
                 "payload")},

        // Unsigned index and a record
        {"monitorIndex -1", "capture_selected_area", Json{{"coords", {1, 2, 3, 4}}, {"monitorIndex", -1}},
         false,
         invalid("capture_selected_area", "monitorIndex", "invalid value: integer `-1`, expected u64")},
        {"monitorIndex 1.5", "capture_selected_area", Json{{"coords", {1, 2, 3, 4}}, {"monitorIndex", 1.5}},
         false,
         invalid("capture_selected_area", "monitorIndex",
                 "invalid type: floating point `1.5`, expected u64")},
        {"monitorIndex up to 2^64-1; coords as a positional array", "capture_selected_area",
         Json{{"coords", {1, 2, 3, 4}}, {"monitorIndex", Json::parse(u64_max)}}, true, "iVBORw0KGgo=",
         Json{{"coords", {{"x", 1}, {"y", 2}, {"width", 3}, {"height", 4}}},
              {"monitorIndex", Json::parse(u64_max)}}},
        {"coords as an object", "capture_selected_area",
         Json{{"coords", {{"x", 10}, {"y", 20}, {"width", 30}, {"height", 40}}}, {"monitorIndex", 1}}, true,
         "iVBORw0KGgo=",
         Json{{"coords", {{"x", 10}, {"y", 20}, {"width", 30}, {"height", 40}}}, {"monitorIndex", 1}}},
        {"coords array of the wrong length", "capture_selected_area",
         Json{{"coords", {1, 2, 3}}, {"monitorIndex", 0}}, false,
         invalid("capture_selected_area", "coords", "invalid length 3, expected 4 elements")},
        {"coords missing a member", "capture_selected_area",
         Json{{"coords", {{"x", 1}, {"y", 2}, {"width", 3}}}, {"monitorIndex", 0}}, false,
         invalid("capture_selected_area", "coords", "missing field `height`")},
        {"coords with a negative member", "capture_selected_area",
         Json{{"coords", {{"x", -1}, {"y", 2}, {"width", 3}, {"height", 4}}}, {"monitorIndex", 0}}, false,
         invalid("capture_selected_area", "coords", "invalid value: integer `-1`, expected u32 at `x`")},

        // Optional arguments: missing and null alike
        {"no arguments at all is valid", "start_system_audio_capture", Json::object(), true, nullptr,
         Json{{"vadConfig", nullptr}, {"deviceId", nullptr}}},
        {"null optional arguments", "start_system_audio_capture",
         Json{{"vadConfig", nullptr}, {"deviceId", nullptr}}, true, nullptr,
         Json{{"vadConfig", nullptr}, {"deviceId", nullptr}}},
        {"an optional argument of the wrong kind", "start_system_audio_capture", Json{{"deviceId", 3}}, false,
         invalid("start_system_audio_capture", "deviceId", "invalid type: integer `3`, expected a string")},
        {"VadConfig as an object", "start_system_audio_capture",
         Json{{"vadConfig", kVadObject}, {"deviceId", "hw0"}}, true, nullptr,
         Json{{"vadConfig", kVadObject}, {"deviceId", "hw0"}}},
        {"VadConfig as a positional array", "start_system_audio_capture", Json{{"vadConfig", kVadArray}},
         true, nullptr, Json{{"vadConfig", kVadObject}, {"deviceId", nullptr}}},
        {"VadConfig of eight values", "update_vad_config",
         Json{{"config", Json::array({true, 512, 0.02, 0.05, 30, 5, 10, 0.004})}}, false,
         invalid("update_vad_config", "config", "invalid length 8, expected 9 elements")},
        {"VadConfig missing a key", "update_vad_config", Json{{"config", Json{{"enabled", true}}}}, false,
         invalid("update_vad_config", "config", "missing field `hop_size`")},
        {"VadConfig required and null", "update_vad_config", Json{{"config", nullptr}}, false,
         invalid("update_vad_config", "config", "invalid type: null, expected an object or an array")},
        {"systemPrompt null", "chat_stream_response", Json{{"userMessage", "hi"}, {"systemPrompt", nullptr}},
         true, "whole answer",
         Json{{"userMessage", "hi"},
              {"systemPrompt", nullptr},
              {"imageBase64", nullptr},
              {"history", nullptr},
              {"requestId", nullptr}}},
        {"systemPrompt left out", "chat_stream_response", Json{{"userMessage", "hi"}}, true, "whole answer",
         Json{{"userMessage", "hi"},
              {"systemPrompt", nullptr},
              {"imageBase64", nullptr},
              {"history", nullptr},
              {"requestId", nullptr}}},
        {"imageBase64 passed on unchanged", "chat_stream_response",
         Json{{"userMessage", "hi"}, {"imageBase64", {"a", "b"}}, {"history", "[]"}, {"requestId", "req_1"}},
         true, "whole answer",
         Json{{"userMessage", "hi"},
              {"systemPrompt", nullptr},
              {"imageBase64", {"a", "b"}},
              {"history", "[]"},
              {"requestId", "req_1"}}},

        // Shortcut records
        {"ShortcutsConfig as an object; customActions ignored", "update_shortcuts",
         Json{{"config",
               {{"bindings",
                 {{"screenshot", {{"action", "toggle_window"}, {"key", "cmd+s"}, {"enabled", true}}}}},
                {"customActions", Json::array()}}}},
         true, nullptr,
         Json{{"bindings",
               {{"screenshot", {{"action", "toggle_window"}, {"key", "cmd+s"}, {"enabled", true}}}}}}},
        {"ShortcutsConfig and ShortcutBinding as positional arrays", "update_shortcuts",
         Json{{"config", Json::array({{{"move_window", {"move_window", "cmd", false}}}})}}, true, nullptr,
         Json{{"bindings",
               {{"move_window", {{"action", "move_window"}, {"key", "cmd"}, {"enabled", false}}}}}}},
        {"ShortcutsConfig array of two", "update_shortcuts",
         Json{{"config", Json::array({Json::object(), 1})}}, false,
         invalid("update_shortcuts", "config", "invalid length 2, expected 1 elements")},
        {"bindings must be an object", "update_shortcuts", Json{{"config", {{"bindings", Json::array()}}}},
         false,
         invalid("update_shortcuts", "config", "invalid type: array, expected an object at `bindings`")},
        {"ShortcutBinding of two values", "update_shortcuts",
         Json{{"config", {{"bindings", {{"focus_input", {"focus_input", "cmd+i"}}}}}}}, false,
         invalid("update_shortcuts", "config",
                 "invalid length 2, expected 3 elements at `bindings.focus_input`")},
        {"ShortcutBinding with a text for enabled", "update_shortcuts",
         Json{{"config", {{"bindings", {{"x", {{"action", "x"}, {"key", "a"}, {"enabled", "yes"}}}}}}}},
         false,
         invalid("update_shortcuts", "config",
                 "invalid type: string \"yes\", expected a boolean at `bindings.x.enabled`")},

        // Arrays: StorageItem records (object or pair) and texts
        {"items given as key and value", "secure_storage_save",
         Json{{"key", "license_key"}, {"value", "abc"}}, false,
         invalid("secure_storage_save", "items", "command secure_storage_save missing required key items")},
        {"StorageItem as object and as pair", "secure_storage_save",
         Json{{"items", {{{"key", "license_key"}, {"value", "abc"}}, {"instance_id", "i-1"}}}}, true, nullptr,
         Json{{"items",
               {{{"key", "license_key"}, {"value", "abc"}}, {{"key", "instance_id"}, {"value", "i-1"}}}}}},
        {"StorageItem of three values", "secure_storage_save", Json{{"items", {{"a", "b", "c"}}}}, false,
         invalid("secure_storage_save", "items", "invalid length 3, expected 2 elements at `[0]`")},
        {"an array of text holding a number", "secure_storage_remove", Json{{"keys", {"license_key", 1}}},
         false,
         invalid("secure_storage_remove", "keys", "invalid type: integer `1`, expected a string at `[1]`")},
        {"keys must be an array", "secure_storage_remove", Json{{"keys", "license_key"}}, false,
         invalid("secure_storage_remove", "keys", "invalid type: string \"license_key\", expected an array")},
    };
}

TEST(CommandRouter, DecodesEveryArgumentKindAndRefusesWithTheRouterTexts) {
    // Declared before the harness and so destroyed after it, because the registered handlers refer
    // to it.
    CallLog log;
    RouterHarness harness([&](CommandRegistry& registry) { register_stand_ins(registry, log); });
    const std::vector<Case> cases = decoding_cases();
    std::vector<framework::ReplyOutcome> outcomes;
    std::vector<std::vector<Json>> handled;
    harness.run([&](const AppHandle&) {
        for (const Case& each : cases) {
            // call returns the finished outcome, so the handler has already recorded its arguments
            // when take runs on the next line. That order ties each record to its case:
            // outcomes[i] and handled[i] both belong to cases[i].
            outcomes.push_back(harness.call(each.command, each.payload));
            handled.push_back(log.take());
        }
    });

    // Compared after the run, when all outcomes are in; the three lists have the same length and
    // order.
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        EXPECT_EQ(outcomes[i].success, cases[i].success);
        EXPECT_EQ(outcomes[i].value, cases[i].reply);
        // No record is expected when the name is unknown or decoding fails. This proves that a
        // refused call never reached the handler, which the error reply alone would not show.
        if (cases[i].handler_saw.is_null()) {
            EXPECT_TRUE(handled[i].empty()) << "the handler ran: " << Json(handled[i]).dump();
        } else {
            // Exactly one record is needed before handled[i][0] may be read; a handler that ran
            // twice fails here as well.
            ASSERT_EQ(handled[i].size(), 1u);
            EXPECT_EQ(handled[i][0]["command"], cases[i].command);
            EXPECT_EQ(handled[i][0]["arguments"], cases[i].handler_saw);
        }
    }
}

TEST(CommandRouter, TaskRepliesComeFromTheTaskAfterTheRouterReturned) {
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    // Starts as true so that the final check passes only if the handler really ran and stored
    // false. It is atomic because the handler's thread writes it and the test reads it.
    std::atomic<bool> on_main_thread = true;
    RouterHarness harness([&](CommandRegistry& registry) {
        registry.add<"capture_to_base64">(
            [&](const AppHandle& app, const TaskScope&, const CallingWindow& window) {
                on_main_thread = app.runtime().is_main_thread();
                // Holds the handler until the test releases it, so its reply cannot exist before
                // then. Were the command run in place, send would be stuck here and the release
                // below never reached.
                released.wait();
                return Result<std::string>("png of " + window.label);
            });
        // Its arguments are refused inside the task, also after the router returned.
        registry.add<"update_vad_config">([](const speaker::VadConfig&) {});
    });
    harness.run([&](const AppHandle&) {
        // send returns a pending reply at once, where call would wait for the outcome and block
        // for good on the held handler.
        auto capture = harness.send("capture_to_base64", Json::object(), "capture-overlay-0");
        auto refused = harness.send("update_vad_config", Json::object());
        // Checked before the release. That both sends returned while the handler was still blocked
        // is the proof that the router does not wait for the task.
        EXPECT_FALSE(capture->arrived());
        release.set_value();
        auto captured = capture->wait();
        ASSERT_TRUE(captured);
        EXPECT_TRUE(captured->success);
        // The label shows that the calling window reaches the task unchanged.
        EXPECT_EQ(captured->value, "png of capture-overlay-0");
        auto refusal = refused->wait();
        ASSERT_TRUE(refusal);
        EXPECT_EQ(refusal->value, invalid("update_vad_config", "config",
                                          "command update_vad_config missing required key config"));
        // Each call must be answered once: neither the router's return nor the end of the task may
        // deliver a second reply.
        EXPECT_EQ(capture->deliveries(), 1);
        EXPECT_EQ(refused->deliveries(), 1);
    });
    EXPECT_FALSE(on_main_thread);
}

TEST(CommandRouter, TaskCommandsRunConcurrently) {
    // Two calls of one command overlap: the second answers while the first still waits for it.
    std::promise<void> second_done;
    // Shared, since the handler serves both calls and its lambda captures by reference.
    std::shared_future<void> second_finished = second_done.get_future().share();
    RouterHarness harness([&](CommandRegistry& registry) {
        registry.add<"create_system_prompt">([&](const std::string& prompt) -> Result<std::string> {
            // The first call waits for the second to set the promise. If commands ran one after
            // another, the first would wait its ten seconds in vain and answer "the second call
            // never ran" instead of "first", so a missing overlap shows up as a failed comparison
            // and not as a hang.
            if (prompt == "second") {
                second_done.set_value();
            } else if (second_finished.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
                return error("the second call never ran");
            }
            return prompt;
        });
    });
    harness.run([&](const AppHandle&) {
        // Sent before the other on purpose: in the opposite order, even a router running one call
        // at a time would pass.
        auto first = harness.send("create_system_prompt", Json{{"userPrompt", "first"}});
        auto second = harness.send("create_system_prompt", Json{{"userPrompt", "second"}});
        EXPECT_EQ(first->wait()->value, "first");
        EXPECT_EQ(second->wait()->value, "second");
    });
}

TEST(CommandTable, HoldsTheFortyCommandsAndTheirWayOfRunning) {
    ASSERT_EQ(kCommandTable.size(), 40u);
    std::vector<std::string_view> in_place;
    for (const CommandEntry& entry : kCommandTable) {
        // Subtracting the start of the table from the entry's address gives its position. Looking
        // a name up yields a single position, so if a name stood at both 3 and 9, at least one of
        // the two would not match.
        EXPECT_EQ(command_index(entry.name), &entry - kCommandTable.data()) << entry.name << " appears twice";
        if (entry.runs == Runs::InPlace) in_place.push_back(entry.name);
    }
    // Names are collected in table order, so the comparison fixes their order as well as which
    // commands run in place. It lists 19 of the 40; the other 21 run in another way. Moving a
    // command between the two groups, or reordering these entries, needs a change here.
    EXPECT_EQ(in_place, (std::vector<std::string_view>{
                            "exit_app", "get_app_version", "set_app_icon_visibility", "validate_shortcut_key",
                            "get_registered_shortcuts", "check_shortcuts_registered", "update_shortcuts",
                            "open_overlay", "move_window", "set_window_height", "set_always_on_top",
                            "check_system_audio_access", "get_audio_sample_rate", "get_input_devices",
                            "get_output_devices", "cancel_microphone_recording", "close_overlay_window",
                            "open_dashboard", "toggle_dashboard"}));
}

TEST(CommandRegistry, EveryCommandOfTheTableHasItsOwnersHandler) {
    const auto registry = all_command_handlers();
    std::vector<std::string_view> unregistered;
    for (std::size_t i = 0; i < kCommandTable.size(); ++i) {
        if (registry->find(i) == nullptr) unregistered.push_back(kCommandTable[i].name);
    }
    // Comparing with an empty list rather than counting makes a failure print the names of the
    // commands that have no handler.
    EXPECT_EQ(unregistered, std::vector<std::string_view>{});
}

}  // namespace
}  // namespace talvero::lib
