#pragma once

#include <optional>
#include <string>
#include <tuple>

#include "common/record.hpp"
#include "common/result.hpp"
#include "framework/app_handle.hpp"
#include "framework/task_scope.hpp"

// The microphone recording commands: the pages record through the host, never through the web view's own
// media stack.
namespace talvero::speaker {

struct StartMicrophoneArgs {
    std::optional<std::string> device_id;

    static constexpr auto fields() { return std::tuple{field("deviceId", &StartMicrophoneArgs::device_id)}; }
};

// Opens the input device `deviceId` (absent, empty, "default" or one no longer there: the default input)
// and records it until stopped, cancelled or the time limit. Refused while a recording runs.
Result<void> start_microphone_recording(const framework::AppHandle& app, const StartMicrophoneArgs& args);

// Ends the running recording; once it answers, "microphone-recording-ended" and the WAV
// ("microphone-recording") have been emitted.
Result<void> stop_microphone_recording(const framework::AppHandle& app, const framework::TaskScope& scope);

// Ends the running recording (if any) and drops it: nothing is emitted.
Result<void> cancel_microphone_recording(const framework::AppHandle& app);

}  // namespace talvero::speaker
