#include "speaker/vad_capture.hpp"

#include "common/log.hpp"
#include "speaker/audio_level.hpp"
#include "speaker/wav.hpp"

namespace talvero::speaker {

VadCapture::VadCapture(const VadConfig& config, std::uint32_t sample_rate, EmitEvent emit)
    : sample_rate_(sample_rate), emit_(std::move(emit)), segmenter_(config, sample_rate, *this) {}

void VadCapture::speech_started() { emit_(events::kSpeechStart, nullptr); }

void VadCapture::utterance(std::span<const float> samples, Cut cut) {
    Result<std::string> wav = samples_to_wav_b64(sample_rate_, normalize_audio_level(samples, kTargetLevel));
    if (wav) {
        emit_(events::kSpeechDetected, Json(std::move(*wav)));
    } else if (cut == Cut::silence) {
        // A piece cut at the length limit is dropped without a word: speech goes on and the next piece
        // follows.
        log_line("Failed to encode speech to WAV");
        emit_(events::kAudioEncodingError, "Failed to encode speech");
    }
}

void VadCapture::utterance_discarded() {
    emit_(events::kSpeechDiscarded, "Audio too short (likely background noise)");
}

}  // namespace talvero::speaker
