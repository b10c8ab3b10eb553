#include "speaker/microphone_commands.hpp"

#include <functional>
#include <string>

#include "common/log.hpp"
#include "framework/runtime.hpp"
#include "speaker/audio_state.hpp"
#include "speaker/microphone_recording.hpp"
#include "speaker/wav.hpp"

namespace talvero::speaker {

namespace {

using framework::AppHandle;
using framework::TaskScope;

constexpr const char* kAlreadyRecording = "Microphone recording already running";
constexpr const char* kNotRecording = "No microphone recording running";
// A stop waits this long for the recording to be sent: the open of a device still under way is bounded by
// the sound server's own timeouts, and encoding three minutes takes a few milliseconds.
constexpr std::uint64_t kStopWaitMs = 10000;

// Cancels the recording in the slot when `chosen` picks it; nothing when the slot holds another one or none.
Result<void> cancel_recording_if(const AppHandle& app,
                                 const std::function<bool(const MicrophoneSlot&)>& chosen) {
    std::shared_ptr<MicrophoneControl> control;
    {
        auto slot = app.state<AudioState>().microphone->lock();
        if (!slot) return error("Failed to acquire lock: " + slot.error());
        std::optional<MicrophoneSlot>& current = *slot.guard();
        if (!current || !chosen(*current)) return {};
        if (!current->task) {
            current->cancelled = true;
            return {};
        }
        current->task->abort();
        control = current->control;
        current.reset();
    }
    // A task past its last wait may be sending the recording's end: that is waited for, or kept from going.
    control->events()->close();
    control->mark_finished();
    return {};
}

}  // namespace

Result<std::uint64_t> start_microphone_recording(const AppHandle& app, const framework::PageRef& page,
                                                 const StartMicrophoneArgs& args) {
    AudioState& state = app.state<AudioState>();
    const std::uint64_t id = state.next_capture_id();
    auto control = std::make_shared<MicrophoneControl>();
    {
        auto slot = state.microphone->lock();
        if (!slot) return error("Failed to acquire lock: " + slot.error());
        if (slot.guard()->has_value()) {
            log_line(kAlreadyRecording);
            return error(kAlreadyRecording);
        }
        *slot.guard() = MicrophoneSlot{id, page.window, control, std::nullopt};
    }
    if (Result<void> current = app.check_page_current(page); !current) {
        (void)state.release_microphone_slot(id);
        control->mark_finished();
        return error(current.error());
    }

    Result<std::unique_ptr<AudioStream>> stream = state.source().open_input(args.device_id);
    std::string failure;
    if (!stream) {
        log_line("Failed to open the microphone: " + stream.error());
        failure = "Failed to access the microphone: " + stream.error();
    } else if (const std::uint32_t rate = (*stream)->sample_rate();
               rate < kMinSampleRate || rate > kMaxSampleRate) {
        failure = "Invalid sample rate: " + std::to_string(rate) + ". Expected 8000-96000 Hz";
    }

    auto slot = state.microphone->lock();
    if (!slot) {
        control->mark_finished();
        return error("Failed to store task: " + slot.error());
    }
    std::optional<MicrophoneSlot>& current = *slot.guard();
    if (failure.empty() && current->cancelled) failure = "Microphone recording cancelled before it started";
    if (!failure.empty()) {
        current.reset();
        control->mark_finished();
        return error(failure);
    }
    // Spawned with the slot locked: the task gives its entry back only after the entry holds it.
    current->task =
        app.runtime().spawn([app, stream = std::move(*stream), control, id](TaskScope& scope) mutable {
            microphone_task(scope, app, std::move(stream), control, id);
        });
    return id;
}

Result<void> stop_microphone_recording(const AppHandle& app, const TaskScope& scope,
                                       const MicrophoneRecordingArgs& args) {
    std::shared_ptr<MicrophoneControl> control;
    {
        auto slot = app.state<AudioState>().microphone->lock();
        if (!slot) return error("Failed to acquire lock: " + slot.error());
        const std::optional<MicrophoneSlot>& current = *slot.guard();
        if (!current || current->id != args.recording_id) return error(kNotRecording);
        control = current->control;
    }
    control->request_stop();
    if (!control->wait_finished(scope, kStopWaitMs)) return error("The microphone recording did not end");
    return {};
}

Result<void> cancel_microphone_recording(const AppHandle& app, const MicrophoneRecordingArgs& args) {
    return cancel_recording_if(app, [&](const MicrophoneSlot& slot) { return slot.id == args.recording_id; });
}

void end_microphone_recordings_with_their_pages(const AppHandle& app) {
    app.on_page_end([app](const std::string& window) {
        if (auto cancelled =
                cancel_recording_if(app, [&](const MicrophoneSlot& slot) { return slot.window == window; });
            !cancelled) {
            log_line("Failed to end the microphone recording of a closed page: " + cancelled.error());
        }
    });
}

}  // namespace talvero::speaker
