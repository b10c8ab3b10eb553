#pragma once

#include "speaker/audio_source.hpp"

namespace talvero::speaker::pulse {

// System audio through the PulseAudio server (PipeWire's PulseAudio layer serves as well): outputs are sinks,
// a capture records a sink's monitor source, inputs are the sources that are not monitors, and a microphone
// recording records one of them. Every call opens its own connection and closes it when done.
class PulseAudioSource : public AudioSource {
public:
    Result<std::unique_ptr<AudioStream>> open(const std::optional<std::string>& device_id) override;
    Result<std::unique_ptr<AudioStream>> open_input(const std::optional<std::string>& device_id) override;
    Result<std::vector<AudioDevice>> input_devices() override;
    Result<std::vector<AudioDevice>> output_devices() override;
};

}  // namespace talvero::speaker::pulse
