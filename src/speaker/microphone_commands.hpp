#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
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

// A recording, by the id its start answered.
struct MicrophoneRecordingArgs {
    std::uint64_t recording_id = 0;

    static constexpr auto fields() {
        return std::tuple{field("recordingId", &MicrophoneRecordingArgs::recording_id)};
    }
};

// Opens the input device `deviceId` (absent, empty, "default" or one no longer there: the default input)
// and records it until stopped, cancelled, the time limit or the end of `page`, which started it. Answers the
// recording's id, which each of its events carries. Refused while a recording runs, and when that page has
// ended already.
Result<std::uint64_t> start_microphone_recording(const framework::AppHandle& app,
                                                 const framework::PageRef& page,
                                                 const StartMicrophoneArgs& args);

// Ends the recording; once it answers, "microphone-recording-ended" and the WAV ("microphone-recording")
// have been emitted. "No microphone recording running" when that recording is not the one running.
Result<void> stop_microphone_recording(const framework::AppHandle& app, const framework::TaskScope& scope,
                                       const MicrophoneRecordingArgs& args);

// Ends the recording (if it still runs) and drops it: once it answers, nothing more is emitted for it.
Result<void> cancel_microphone_recording(const framework::AppHandle& app,
                                         const MicrophoneRecordingArgs& args);

// Cancels a recording when the page that started it ends (reloaded, navigated away, its window closed):
// nobody is left to stop it, and it would keep the microphone to its time limit.
void end_microphone_recordings_with_their_pages(const framework::AppHandle& app);

}  // namespace talvero::speaker
