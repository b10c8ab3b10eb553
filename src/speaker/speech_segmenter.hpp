#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "speaker/vad_config.hpp"

namespace talvero::speaker {

// Where the segmenter's decisions go.
class SegmentSink {
public:
    enum class Cut {
        silence,  // the utterance ended in enough silence; its trailing silence is already trimmed
        forced,   // the utterance reached the maximum length while speech went on
    };

    virtual ~SegmentSink() = default;
    virtual void speech_started() = 0;
    virtual void utterance(std::span<const float> samples, Cut cut) = 0;
    virtual void utterance_discarded() = 0;
};

// Energy-based voice-activity detection: cuts a stream of samples into utterances. Samples are gated and
// judged in chunks of `hop_size`; a chunk is speech when its RMS or its peak is strictly above the settings.
// An utterance starts with the pre-speech buffer (the silence just before it), ends after `silence_chunks`
// silent chunks keeping 150 ms of that silence, and is discarded with fewer than `min_speech_chunks` speech
// chunks. Speech longer than 30 s is cut where it stands and goes on as a new utterance.
// The settings must have passed check_capture_limits().
class SpeechSegmenter {
public:
    SpeechSegmenter(const VadConfig& config, std::uint32_t sample_rate, SegmentSink& sink);

    void push(std::span<const float> samples);

private:
    void handle_chunk();
    void handle_speech_chunk();
    void handle_silent_chunk();
    void end_utterance();
    void keep_as_pre_speech();
    void reset_utterance();

    VadConfig config_;
    std::uint32_t sample_rate_;
    SegmentSink& sink_;
    std::size_t max_segment_;
    std::size_t pre_speech_capacity_;

    std::vector<float> chunk_;
    // The pre-speech buffer as a ring of the most recent gated silence.
    std::vector<float> pre_speech_;
    std::size_t pre_speech_start_ = 0;
    std::size_t pre_speech_size_ = 0;

    std::vector<float> segment_;
    bool speaking_ = false;
    std::uint64_t silence_run_ = 0;
    std::uint64_t speech_count_ = 0;
};

}  // namespace talvero::speaker
