#pragma once

#include <array>
#include <cstddef>
#include <initializer_list>
#include <optional>
#include <span>
#include <stdexcept>
#include <string_view>

#include "lib/argument_kind.hpp"

// The application's own commands: every name the pages may call besides the plugin commands, with the
// arguments each one reads, in decoding order, and how it runs. The subsystems register the handlers
// (command_registry.hpp); this table alone decides names, keys and kinds.

namespace talvero::lib {

enum class Runs {
    // On the main thread, to completion, before the next call or window event.
    InPlace,
    // As a detached task on the runtime; the reply comes from the task.
    Task,
};

struct ArgumentEntry {
    std::string_view key;
    ArgumentKind kind;
    // A missing key and JSON null both mean "no value".
    bool optional = false;
};

inline constexpr std::size_t kMaxArguments = 5;

struct CommandEntry {
    std::string_view name;
    Runs runs = Runs::InPlace;
    // The handler is given the calling window (a host-supplied value, not an argument).
    bool takes_calling_window = false;
    std::array<ArgumentEntry, kMaxArguments> slots{};
    std::size_t argument_count = 0;

    constexpr std::span<const ArgumentEntry> arguments() const { return {slots.data(), argument_count}; }
};

constexpr ArgumentEntry arg(std::string_view key, ArgumentKind kind) { return {key, kind, false}; }
constexpr ArgumentEntry optional_arg(std::string_view key, ArgumentKind kind) { return {key, kind, true}; }

namespace detail {
constexpr CommandEntry command(std::string_view name, Runs runs,
                               std::initializer_list<ArgumentEntry> arguments, bool takes_calling_window) {
    if (arguments.size() > kMaxArguments) throw std::length_error("raise kMaxArguments");
    CommandEntry entry{name, runs, takes_calling_window, {}, arguments.size()};
    std::size_t i = 0;
    for (const ArgumentEntry& argument : arguments) entry.slots[i++] = argument;
    return entry;
}
}  // namespace detail

constexpr CommandEntry in_place(std::string_view name, std::initializer_list<ArgumentEntry> arguments = {}) {
    return detail::command(name, Runs::InPlace, arguments, false);
}
constexpr CommandEntry task(std::string_view name, std::initializer_list<ArgumentEntry> arguments = {}) {
    return detail::command(name, Runs::Task, arguments, false);
}
constexpr CommandEntry in_place_for_window(std::string_view name,
                                           std::initializer_list<ArgumentEntry> arguments) {
    return detail::command(name, Runs::InPlace, arguments, true);
}
constexpr CommandEntry task_for_window(std::string_view name,
                                       std::initializer_list<ArgumentEntry> arguments = {}) {
    return detail::command(name, Runs::Task, arguments, true);
}

namespace detail {
constexpr auto make_command_table() {
    using enum ArgumentKind;
    return std::array{
        // Application
        in_place("exit_app"),
        in_place("get_app_version"),
        in_place("set_app_icon_visibility", {arg("visible", Boolean)}),
        in_place("validate_shortcut_key", {arg("key", Text)}),
        in_place("get_registered_shortcuts"),
        in_place("check_shortcuts_registered"),
        // Shortcuts
        in_place("update_shortcuts", {arg("config", ShortcutsConfig)}),
        // Hosted AI service. `requestId` keeps the events of overlapping chat streams apart.
        task("chat_stream_response", {arg("userMessage", Text), optional_arg("systemPrompt", Text),
                                      optional_arg("imageBase64", AnyJson), optional_arg("history", Text),
                                      optional_arg("requestId", Text)}),
        task("transcribe_audio", {arg("audioBase64", Text)}),
        task("fetch_models"),
        task("fetch_prompts"),
        task("create_system_prompt", {arg("userPrompt", Text)}),
        task("get_activity"),
        task("secure_storage_get"),
        task("secure_storage_save", {arg("items", StorageItems)}),
        task("secure_storage_remove", {arg("keys", TextArray)}),
        // Overlay window
        in_place("open_overlay"),
        in_place("move_window", {arg("direction", Text), arg("step", I32)}),
        in_place_for_window("set_window_height", {arg("height", U32)}),
        in_place("set_always_on_top", {arg("enabled", Boolean)}),
        // System audio
        task_for_window("start_system_audio_capture",
                        {optional_arg("vadConfig", VadConfig), optional_arg("deviceId", Text)}),
        task("stop_system_audio_capture"),
        task("manual_stop_continuous"),
        task("get_capture_status"),
        task("get_vad_config"),
        task("update_vad_config", {arg("config", VadConfig)}),
        in_place("check_system_audio_access"),
        task("request_system_audio_access"),
        in_place("get_audio_sample_rate"),
        in_place("get_input_devices"),
        in_place("get_output_devices"),
        task_for_window("start_microphone_recording", {optional_arg("deviceId", Text)}),
        task("stop_microphone_recording", {arg("recordingId", UnsignedIndex)}),
        in_place("cancel_microphone_recording", {arg("recordingId", UnsignedIndex)}),
        // Screen capture
        task("start_screen_capture"),
        task("capture_selected_area", {arg("coords", SelectionCoords), arg("monitorIndex", UnsignedIndex)}),
        task_for_window("capture_to_base64"),
        in_place("close_overlay_window"),
        // Dashboard
        in_place("open_dashboard"),
        in_place("toggle_dashboard"),
    };
}
}  // namespace detail

inline constexpr auto kCommandTable = detail::make_command_table();

// The table position of the command with exactly this name (byte for byte), or nothing.
constexpr std::optional<std::size_t> command_index(std::string_view name) {
    for (std::size_t i = 0; i < kCommandTable.size(); ++i) {
        if (kCommandTable[i].name == name) return i;
    }
    return std::nullopt;
}

}  // namespace talvero::lib
