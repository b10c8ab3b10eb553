#include "speaker/vad_capture.hpp"

#include "common/log.hpp"
#include "speaker/audio_level.hpp"
#include "speaker/wav.hpp"

namespace talvero::speaker {

VadCapture::VadCapture(const VadConfig& config, std::uint32_t sample_rate, CaptureEvents events)
    : sample_rate_(sample_rate), events_(std::move(events)), segmenter_(config, sample_rate, *this) {}

void VadCapture::speech_started() { events_.emit(events::kSpeechStart, nullptr); }

void VadCapture::utterance(std::span<const float> samples, Cut cut) {
    Result<std::string> wav = samples_to_wav(sample_rate_, normalize_audio_level(samples, kTargetLevel));
    if (wav) {
        events_.bytes(events::kSpeechDetected, std::move(*wav));
    } else if (cut == Cut::silence) {
        // A piece cut at the length limit is dropped without a word: speech goes on and the next piece
        // follows.
        log_line("Failed to encode speech to WAV");
        events_.emit(events::kAudioEncodingError, "Failed to encode speech");
    }
}

void VadCapture::utterance_discarded() {
    events_.emit(events::kSpeechDiscarded, "Audio too short (likely background noise)");
}

}  // namespace talvero::speaker
