#include "speaker/vad_config.hpp"

#include <charconv>
#include <string>

namespace talvero::speaker {

namespace {

// nlohmann prints the double nearest to a float in full (0.012f as 0.012000000104308128); the double that the
// float's own shortest text names prints as that text and still reads back as the same float.
double shortest_float_value(float value) {
    char text[32];
    const auto printed = std::to_chars(text, text + sizeof text, value);
    double shortest = value;
    std::from_chars(text, printed.ptr, shortest);
    return shortest;
}

std::uint64_t saturating_product(std::uint64_t a, std::uint64_t b) {
    std::uint64_t product = 0;
    return __builtin_mul_overflow(a, b, &product) ? UINT64_MAX : product;
}

}  // namespace

Json to_json(const VadConfig& config) {
    Json json = Json::object();
    json["enabled"] = config.enabled;
    json["hop_size"] = config.hop_size;
    json["sensitivity_rms"] = shortest_float_value(config.sensitivity_rms);
    json["peak_threshold"] = shortest_float_value(config.peak_threshold);
    json["silence_chunks"] = config.silence_chunks;
    json["min_speech_chunks"] = config.min_speech_chunks;
    json["pre_speech_chunks"] = config.pre_speech_chunks;
    json["noise_gate_threshold"] = shortest_float_value(config.noise_gate_threshold);
    json["max_recording_duration_secs"] = config.max_recording_duration_secs;
    return json;
}

Result<void> check_capture_limits(const VadConfig& config) {
    if (config.max_recording_duration_secs > kMaxRecordingDurationSecs) {
        return error("Invalid max_recording_duration_secs: must be <= 3600 (1 hour)");
    }
    if (config.hop_size < 1) return error("Invalid hop_size: must be at least 1");
    if (config.hop_size > kMaxBufferedSamples) {
        return error("Invalid hop_size: must be at most " + std::to_string(kMaxBufferedSamples));
    }
    if (saturating_product(config.hop_size, config.pre_speech_chunks) > kMaxBufferedSamples) {
        return error("Invalid pre_speech_chunks: hop_size x pre_speech_chunks must be at most " +
                     std::to_string(kMaxBufferedSamples) + " samples");
    }
    return {};
}

Result<void> check_vad_config_update(const VadConfig& config) {
    if (config.sensitivity_rms < 0.0f || config.sensitivity_rms > 1.0f) {
        return error("Invalid sensitivity_rms: must be 0.0-1.0");
    }
    return check_capture_limits(config);
}

}  // namespace talvero::speaker
