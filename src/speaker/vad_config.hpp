#pragma once

#include <cstdint>

#include "common/json.hpp"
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
};

// Most samples one chunk or the pre-speech buffer may hold: 30 seconds at the highest capture rate. Larger
// settings would only reserve memory that no utterance can use.
inline constexpr std::uint64_t kMaxBufferedSamples = 30 * 96000;
inline constexpr std::uint64_t kMaxRecordingDurationSecs = 3600;

// The nine keys in their fixed order, each float as the shortest text that reads back as the same 32-bit
// value.
Json to_json(const VadConfig& config);

// The settings a capture can run with: a chunk of at least one sample, bounded buffers and recording length.
// Checked before a start stores or uses a configuration.
Result<void> check_capture_limits(const VadConfig& config);

// What `update_vad_config` accepts: the sensitivity range, then the capture limits.
Result<void> check_vad_config_update(const VadConfig& config);

}  // namespace talvero::speaker
