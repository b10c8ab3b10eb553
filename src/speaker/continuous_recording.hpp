#pragma once

#include <chrono>
#include <cstdint>
#include <span>
#include <vector>

#include "speaker/capture_events.hpp"
#include "speaker/vad_config.hpp"

namespace talvero::speaker {

// One continuous recording, from "continuous-recording-start" to "continuous-recording-stopped": raw samples
// are kept until the length limit (in samples, or in wall-clock seconds, whichever comes first), with
// "recording-progress" once per second of audio; at the end the whole recording is gated, normalised and
// sent as Base64 WAV. The caller decides when time has passed and when the recording stops early.
class ContinuousRecording {
public:
    using Elapsed = std::chrono::steady_clock::duration;

    // Room reserved at the start: the default three minutes at 48 kHz fit; longer recordings grow as they go.
    static constexpr std::size_t kReservedSamples = 16 * 1024 * 1024;

    // The settings must have passed check_capture_limits().
    ContinuousRecording(const VadConfig& config, std::uint32_t sample_rate, CaptureEvents events);

    void start();
    // Samples that arrived `elapsed` after the start; answers true once the recording is complete, in which
    // case the samples after the one that completed it are not kept.
    bool add(std::span<const float> samples, Elapsed elapsed);
    // Sends the recording (or why there is none), then "continuous-recording-stopped".
    void finish();

private:
    VadConfig config_;
    std::uint32_t sample_rate_;
    CaptureEvents events_;
    std::uint64_t max_samples_;
    std::vector<float> recording_;
};

}  // namespace talvero::speaker
