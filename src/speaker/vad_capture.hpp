#pragma once

#include <cstdint>
#include <span>

#include "speaker/capture_events.hpp"
#include "speaker/speech_segmenter.hpp"
#include "speaker/vad_config.hpp"

namespace talvero::speaker {

// Speech segmentation as the web UI hears it: "speech-start" when an utterance begins, each finished
// utterance normalised and sent as Base64 WAV in "speech-detected", a too-short one as "speech-discarded".
class VadCapture final : private SegmentSink {
public:
    VadCapture(const VadConfig& config, std::uint32_t sample_rate, CaptureEvents events);

    void push(std::span<const float> samples) { segmenter_.push(samples); }

private:
    void speech_started() override;
    void utterance(std::span<const float> samples, Cut cut) override;
    void utterance_discarded() override;

    std::uint32_t sample_rate_;
    CaptureEvents events_;
    SpeechSegmenter segmenter_;
};

}  // namespace talvero::speaker
