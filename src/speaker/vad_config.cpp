/*
 * Checks capture settings before they are used, reporting the first limit that is broken. An
 * update must also pass the sensitivity range.
 */
#include "speaker/vad_config.hpp"

#include <string>

namespace talvero::speaker {

namespace {

// A wrapped product could slip under a limit: 2^63 times 2 would become 0, but here gives the
// largest value.
std::uint64_t saturating_product(std::uint64_t a, std::uint64_t b) {
    std::uint64_t product = 0;
    return __builtin_mul_overflow(a, b, &product) ? UINT64_MAX : product;
}

}  // namespace

Result<void> check_capture_limits(const VadConfig& config) {
    if (config.max_recording_duration_secs > kMaxRecordingDurationSecs) {
        return error("Invalid max_recording_duration_secs: must be <= 3600 (1 hour)");
    }
    // With a hop of 0 SpeechSegmenter::push would take no samples and loop forever.
    if (config.hop_size < 1) return error("Invalid hop_size: must be at least 1");
    if (config.hop_size > kMaxBufferedSamples) {
        return error("Invalid hop_size: must be at most " + std::to_string(kMaxBufferedSamples));
    }
    // This product sizes the segmenter's pre-speech ring, so the limit also bounds that
    // allocation.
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
