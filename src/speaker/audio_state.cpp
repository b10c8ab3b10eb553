#include "speaker/audio_state.hpp"

namespace talvero::speaker {

AudioState::AudioState(std::shared_ptr<AudioSource> source)
    : stream_task(std::make_shared<Guarded<std::optional<CaptureSlot>>>()),
      vad_config(std::make_shared<Guarded<VadConfig>>()),
      is_capturing(std::make_shared<Guarded<bool>>(false)),
      source_(std::move(source)) {}

}  // namespace talvero::speaker
