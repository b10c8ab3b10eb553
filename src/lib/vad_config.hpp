#pragma once

#include <cstdint>
#include <tuple>

#include "common/record.hpp"

namespace talvero::lib {

// The voice-activity settings shared with the web UI; both sides start from these defaults.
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

    // Every key is required; read from an object or from an array of the nine values in this order.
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

}  // namespace talvero::lib
