/*
 * Keeps a recording's samples in memory and processes them in one go at the end. start() only
 * announces it, add() takes blocks until it answers true, and finish() sends a WAV or an error
 * event and then the stopped event.
 */
#include "speaker/continuous_recording.hpp"

#include <algorithm>

#include "common/log.hpp"
#include "speaker/audio_level.hpp"
#include "speaker/noise_gate.hpp"
#include "speaker/wav.hpp"

namespace talvero::speaker {

ContinuousRecording::ContinuousRecording(const VadConfig& config, std::uint32_t sample_rate,
                                         CaptureEvents events)
    : config_(config),
      sample_rate_(sample_rate),
      events_(std::move(events)),
      max_samples_(config.max_recording_duration_secs * sample_rate) {
    // A long limit does not claim its full size up front: 600 s at 48 kHz is 28,800,000 samples,
    // of which 16,777,216 are reserved.
    recording_.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(max_samples_, kReservedSamples)));
}

void ContinuousRecording::start() {
    events_.emit(events::kContinuousRecordingStart, config_.max_recording_duration_secs);
}

bool ContinuousRecording::add(std::span<const float> samples, Elapsed elapsed) {
    const auto seconds =
        static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::seconds>(elapsed).count());
    for (const float sample : samples) {
        recording_.push_back(sample);
        // The sample count decides when progress is sent, but the number sent is the whole seconds
        // of elapsed time.
        if (recording_.size() % sample_rate_ == 0) events_.emit(events::kRecordingProgress, seconds);
        // Checked after the push, so a block arriving past the time limit still adds its first
        // sample.
        if (recording_.size() >= max_samples_ || seconds >= config_.max_recording_duration_secs) return true;
    }
    return false;
}

void ContinuousRecording::finish() {
    if (recording_.empty()) {
        log_line("No audio captured in continuous mode");
        events_.emit(events::kAudioEncodingError, "No audio recorded");
    } else {
        // Gated before the gain, so the threshold is compared with the levels as captured.
        apply_noise_gate(recording_, config_.noise_gate_threshold);
        Result<std::string> wav =
            samples_to_wav(sample_rate_, normalize_audio_level(recording_, kTargetLevel));
        if (wav) {
            events_.bytes(events::kSpeechDetected, std::move(*wav));
        } else {
            log_line("Failed to encode continuous audio: " + wav.error());
            events_.emit(events::kAudioEncodingError, wav.error());
        }
    }
    events_.emit(events::kContinuousRecordingStopped, nullptr);
}

}  // namespace talvero::speaker
