#pragma once

#include <cstdint>
#include <tuple>

#include "common/record.hpp"
#include "common/result.hpp"

namespace talvero::speaker {

// The voice-activity settings shared with the web UI; the defaults are the ones the web UI starts from too.
struct VadConfig {
    bool enabled = true;  // false: one continuous recording instead of speech segments
    std::uint64_t hop_size = 1024;
    float sensitivity_rms = 0.012f;
    float peak_threshold = 0.035f;
    std::uint64_t silence_chunks = 45;
    std::uint64_t min_speech_chunks = 7;
    std::uint64_t pre_speech_chunks = 12;
    float noise_gate_threshold = 0.003f;
    std::uint64_t max_recording_duration_secs = 180;

    bool operator==(const VadConfig&) const = default;

    // Read from an object or a nine-element array; written as an object in this order, each float as the
    // shortest text that reads back as the same 32-bit value (0.012, not 0.012000000104308128).
    static constexpr auto fields() {
        return std::tuple{field("enabled", &VadConfig::enabled),
                          field("hop_size", &VadConfig::hop_size),
                          field("sensitivity_rms", &VadConfig::sensitivity_rms),
                          field("peak_threshold", &VadConfig::peak_threshold),
                          field("silence_chunks", &VadConfig::silence_chunks),
                          field("min_speech_chunks", &VadConfig::min_speech_chunks),
                          field("pre_speech_chunks", &VadConfig::pre_speech_chunks),
                          field("noise_gate_threshold", &VadConfig::noise_gate_threshold),
                          field("max_recording_duration_secs", &VadConfig::max_recording_duration_secs)};
    }
};

// Most samples one chunk or the pre-speech buffer may hold: 30 seconds at the highest capture rate. Larger
// settings would only reserve memory that no utterance can use.
inline constexpr std::uint64_t kMaxBufferedSamples = 30 * 96000;
inline constexpr std::uint64_t kMaxRecordingDurationSecs = 3600;

// The settings a capture can run with: a chunk of at least one sample, bounded buffers and recording length.
// Checked before a start stores or uses a configuration.
Result<void> check_capture_limits(const VadConfig& config);

// What `update_vad_config` accepts: the sensitivity range, then the capture limits.
Result<void> check_vad_config_update(const VadConfig& config);

}  // namespace talvero::speaker
