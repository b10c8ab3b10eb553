#include "speaker/audio_state.hpp"

namespace talvero::speaker {

AudioState::AudioState(std::shared_ptr<AudioSource> source)
    : stream_task(std::make_shared<Guarded<std::optional<CaptureSlot>>>()),
      vad_config(std::make_shared<Guarded<VadConfig>>()),
      is_capturing(std::make_shared<Guarded<bool>>(false)),
      source_(std::move(source)) {}

bool AudioState::release_capture_slot(std::uint64_t capture_id) const {
    auto slot = stream_task->lock();
    if (!slot) return false;
    std::optional<CaptureSlot>& current = *slot.guard();
    if (!current || current->id != capture_id) return false;
    current.reset();
    return true;
}

}  // namespace talvero::speaker
