#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "framework/app_handle.hpp"
#include "framework/event_gate.hpp"
#include "framework/task_handle.hpp"
#include "framework/task_scope.hpp"
#include "speaker/audio_source.hpp"
#include "speaker/wakeup.hpp"

namespace talvero::speaker {

// Each event of a recording names it by the id its start answered, "recordingId": a page takes only those of
// its own recording, whatever another window or the page before it left running.
namespace events {
// About 30 a second while the microphone records: {"recordingId", "levels": 256 byte levels, as
// FrequencyLevels reads them}.
inline constexpr std::string_view kMicrophoneLevel = "microphone-level";
// A recording has ended: {"recordingId", "reason": "stopped" | "limit" | "device-lost", "durationMs"}; its
// WAV follows.
inline constexpr std::string_view kMicrophoneRecordingEnded = "microphone-recording-ended";
// The WAV file of the recording, as bytes held for the pages that listen: {"recordingId", "data"}.
inline constexpr std::string_view kMicrophoneRecording = "microphone-recording";
}  // namespace events

// The longest microphone recording; it ends by itself there.
inline constexpr std::uint64_t kMicrophoneLimitMs = 180000;

// What a microphone recording's commands and its task share: the stop request and the end of the task.
class MicrophoneControl {
public:
    void request_stop();
    bool stop_requested() const { return stop_.load(std::memory_order_acquire); }
    const Wakeup& wakeup() const { return wakeup_; }

    // The task has sent its recording (or was never started): nothing more comes from it.
    void mark_finished();
    // Waits, abortably, up to `timeout_ms` for mark_finished(); answers whether it came.
    bool wait_finished(const framework::TaskScope& scope, std::uint64_t timeout_ms);

    // The recording's ending events; closed when it is dropped (a cancel).
    const std::shared_ptr<framework::EventGate>& events() const { return events_; }

private:
    std::atomic<bool> stop_{false};
    Wakeup wakeup_;
    std::mutex mutex_;
    std::condition_variable_any finished_condition_;
    bool finished_ = false;
    const std::shared_ptr<framework::EventGate> events_ = std::make_shared<framework::EventGate>();
};

// The slot of the one microphone recording. A start claims it before it opens the device; the task empties
// only its own entry.
struct MicrophoneSlot {
    std::uint64_t id = 0;
    // The window whose page started it: the recording ends with that page.
    std::string window;
    std::shared_ptr<MicrophoneControl> control;
    std::optional<framework::TaskHandle> task;  // none while the start is still opening the device
    // Set by a cancel that met the start still opening: the start ends without recording.
    bool cancelled = false;
};

// The task of one microphone recording: keeps every sample up to the limit and emits the levels as they
// come. It ends on a stop request, at the limit, or when the device stops delivering (unplugged, server
// gone); each way it emits "microphone-recording-ended" with its reason, then the WAV of all that was
// recorded, then gives its slot back. Aborted or dropped (a cancel), it emits nothing more.
void microphone_task(const framework::TaskScope& scope, const framework::AppHandle& app,
                     std::unique_ptr<AudioStream> stream, std::shared_ptr<MicrophoneControl> control,
                     std::uint64_t recording_id);

}  // namespace talvero::speaker
