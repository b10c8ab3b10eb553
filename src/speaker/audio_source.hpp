#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/result.hpp"
#include "speaker/audio_device.hpp"
#include "speaker/capture_channel.hpp"

namespace talvero::speaker {

// A running capture of one device: what an output plays, or what an input hears. The backend's audio thread
// feeds channel(); the capture task is its only reader. Destroying the stream stops the audio thread's
// deliveries before the channel is released.
class AudioStream {
public:
    virtual ~AudioStream() = default;

    virtual CaptureChannel& channel() = 0;
    // The device's current sample rate in Hz.
    std::uint32_t sample_rate() { return channel().sample_rate(); }
};

// The system's sound: captures of its output and input devices (mono, 32-bit float, at the device's own
// rate) and the lists of its devices. Each call stands alone; a source holds no connection between calls.
class AudioSource {
public:
    virtual ~AudioSource() = default;

    // Starts capturing the output device named `device_id`. Absent, empty or "default" mean the default
    // output device; an id that names no output device falls back to it too.
    virtual Result<std::unique_ptr<AudioStream>> open(const std::optional<std::string>& device_id) = 0;
    // Starts recording the input device named `device_id` (one of input_devices()), with the same fallback
    // to the default input.
    virtual Result<std::unique_ptr<AudioStream>> open_input(const std::optional<std::string>& device_id) = 0;

    // Devices that record (microphones and line inputs; never the monitors of outputs), and devices that
    // play, in the system's order, with the system's default marked. The error is the sound system's own
    // text.
    virtual Result<std::vector<AudioDevice>> input_devices() = 0;
    virtual Result<std::vector<AudioDevice>> output_devices() = 0;
};

}  // namespace talvero::speaker
