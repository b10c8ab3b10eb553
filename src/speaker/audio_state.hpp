#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "common/guarded.hpp"
#include "common/result.hpp"
#include "framework/event_gate.hpp"
#include "framework/task_handle.hpp"
#include "speaker/audio_source.hpp"
#include "speaker/microphone_recording.hpp"
#include "speaker/vad_config.hpp"

namespace talvero::speaker {

// What the task slot holds for one capture. A start reserves the slot under its own id before it opens
// the device, so two overlapping starts cannot both go ahead, and a capture that ends by itself only ever
// empties its own entry.
struct CaptureSlot {
    std::uint64_t id = 0;
    // The window whose page started it: the capture ends with that page, and its events with it.
    std::string window;
    std::shared_ptr<framework::EventGate> events;
    std::optional<framework::TaskHandle> task;  // none while the start is still opening the device
    // Set by a stop or the page's end that met the start still opening: the start ends without capturing.
    bool stop_requested = false;
};

// The managed state of system audio capture and of the microphone recording. Its cells are each locked on
// their own, never two at once and never across a wait or an emission. The task slot decides whether a
// capture runs; the capturing flag is only what get_capture_status reports.
class AudioState {
public:
    explicit AudioState(std::shared_ptr<AudioSource> source);

    AudioSource& source() const { return *source_; }
    std::uint64_t next_capture_id() { return ++last_capture_id_; }

    // Empties the task slot if it still holds this capture; false when it holds another one (this capture
    // was stopped and replaced meanwhile), none, or cannot be locked.
    bool release_capture_slot(std::uint64_t capture_id) const;
    // The same for the microphone recording's slot.
    bool release_microphone_slot(std::uint64_t recording_id) const;
    // Fails with the lock's error.
    Result<void> set_capturing(bool capturing) const;

    const std::shared_ptr<Guarded<std::optional<CaptureSlot>>> stream_task;
    const std::shared_ptr<Guarded<VadConfig>> vad_config;
    const std::shared_ptr<Guarded<bool>> is_capturing;
    const std::shared_ptr<Guarded<std::optional<MicrophoneSlot>>> microphone;

private:
    std::shared_ptr<AudioSource> source_;
    std::atomic<std::uint64_t> last_capture_id_{0};
};

}  // namespace talvero::speaker
