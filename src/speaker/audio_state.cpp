/*
 * Sets up the shared cells of the capture state and changes them under their own locks; both slot
 * releases go through one template, so they keep the same ownership rule.
 */
#include "speaker/audio_state.hpp"

namespace talvero::speaker {

AudioState::AudioState(std::shared_ptr<AudioSource> source)
    : stream_task(std::make_shared<Guarded<std::optional<CaptureSlot>>>()),
      vad_config(std::make_shared<Guarded<VadConfig>>()),
      is_capturing(std::make_shared<Guarded<bool>>(false)),
      microphone(std::make_shared<Guarded<std::optional<MicrophoneSlot>>>()),
      source_(std::move(source)) {}

namespace {

template <class Slot>
bool release_slot(Guarded<std::optional<Slot>>& cell, std::uint64_t id) {
    // Held across the comparison and the reset, so no start can put a new entry in between.
    auto slot = cell.lock();
    if (!slot) return false;
    std::optional<Slot>& current = *slot.guard();
    // With capture 8 in the slot, a late release for 7 returns false and leaves 8 running.
    if (!current || current->id != id) return false;
    current.reset();
    return true;
}

}  // namespace

bool AudioState::release_capture_slot(std::uint64_t capture_id) const {
    return release_slot(*stream_task, capture_id);
}

bool AudioState::release_microphone_slot(std::uint64_t recording_id) const {
    return release_slot(*microphone, recording_id);
}

Result<void> AudioState::set_capturing(bool capturing) const {
    auto flag = is_capturing->lock();
    if (!flag) return error(flag.error());
    *flag.guard() = capturing;
    return {};
}

}  // namespace talvero::speaker
