/*
 * Cuts incoming samples of any length into fixed chunks, judges each as speech or silence and
 * assembles utterances from them. While nobody speaks, chunks go into the pre-speech ring; the
 * first speech chunk empties that ring into segment_, and from then on speech and silence alike
 * are appended there. Enough silence or too great a length ends the utterance, which is handed to
 * the sink before the state is reset.
 */
#include "speaker/speech_segmenter.hpp"

#include <algorithm>
#include <cmath>

#include "speaker/audio_level.hpp"
#include "speaker/noise_gate.hpp"

namespace talvero::speaker {

namespace {

constexpr std::uint64_t kMaxSegmentSeconds = 30;

float peak_of(std::span<const float> samples) {
    float peak = 0.0f;
    for (const float sample : samples) peak = std::max(peak, std::fabs(sample));
    return peak;
}

}  // namespace

SpeechSegmenter::SpeechSegmenter(const VadConfig& config, std::uint32_t sample_rate, SegmentSink& sink)
    : config_(config),
      sample_rate_(sample_rate),
      sink_(sink),
      max_segment_(static_cast<std::size_t>(sample_rate) * kMaxSegmentSeconds),
      pre_speech_capacity_(static_cast<std::size_t>(config.hop_size * config.pre_speech_chunks)),
      pre_speech_(pre_speech_capacity_) {
    chunk_.reserve(config_.hop_size);
}

void SpeechSegmenter::push(std::span<const float> samples) {
    while (!samples.empty()) {
        // With a hop of 1024 and 1000 samples waiting, a push of 500 takes 24, judges the full
        // chunk and leaves 476 for the next one.
        const std::size_t take = std::min(samples.size(), config_.hop_size - chunk_.size());
        chunk_.insert(chunk_.end(), samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(take));
        samples = samples.subspan(take);
        if (chunk_.size() == config_.hop_size) {
            handle_chunk();
            chunk_.clear();
        }
    }
}

void SpeechSegmenter::handle_chunk() {
    // Gates the chunk in place before it is measured, so the levels and the stored audio both come
    // from the gated samples.
    apply_noise_gate(chunk_, config_.noise_gate_threshold);
    const bool speech =
        root_mean_square(chunk_) > config_.sensitivity_rms || peak_of(chunk_) > config_.peak_threshold;
    if (speech) {
        handle_speech_chunk();
    } else if (speaking_) {
        handle_silent_chunk();
    } else {
        keep_as_pre_speech();
    }
}

void SpeechSegmenter::handle_speech_chunk() {
    if (!speaking_) {
        speaking_ = true;
        speech_count_ = 0;
        // The ring may wrap, so it is copied in two parts, oldest first. With capacity 8, start 6
        // and 8 samples held, 2 come from the end and 6 from the front.
        const std::size_t first = std::min(pre_speech_size_, pre_speech_capacity_ - pre_speech_start_);
        segment_.insert(segment_.end(), pre_speech_.begin() + static_cast<std::ptrdiff_t>(pre_speech_start_),
                        pre_speech_.begin() + static_cast<std::ptrdiff_t>(pre_speech_start_ + first));
        segment_.insert(segment_.end(), pre_speech_.begin(),
                        pre_speech_.begin() + static_cast<std::ptrdiff_t>(pre_speech_size_ - first));
        pre_speech_start_ = 0;
        pre_speech_size_ = 0;
        sink_.speech_started();
    }
    ++speech_count_;
    segment_.insert(segment_.end(), chunk_.begin(), chunk_.end());
    silence_run_ = 0;
    // Checked only after a speech chunk, so the segment can run somewhat past the limit. The next
    // speech chunk opens a new utterance and reports speech_started again.
    if (segment_.size() > max_segment_) {
        sink_.utterance(segment_, SegmentSink::Cut::forced);
        reset_utterance();
    }
}

void SpeechSegmenter::handle_silent_chunk() {
    ++silence_run_;
    segment_.insert(segment_.end(), chunk_.begin(), chunk_.end());
    if (silence_run_ >= config_.silence_chunks) end_utterance();
}

void SpeechSegmenter::end_utterance() {
    if (speech_count_ < config_.min_speech_chunks || segment_.empty()) {
        sink_.utterance_discarded();
    } else {
        // Keep 150 ms of the trailing silence so the last word is not clipped.
        const std::uint64_t kept_silence = static_cast<std::uint64_t>(sample_rate_) * 15 / 100;
        const std::uint64_t silence = config_.hop_size * silence_run_;
        // At 48000 Hz 7200 samples are kept. With a hop of 1024, 45 silent chunks make 46080
        // samples, so 38880 are trimmed.
        const std::uint64_t trim = silence > kept_silence ? silence - kept_silence : 0;
        if (segment_.size() > trim) segment_.resize(segment_.size() - static_cast<std::size_t>(trim));
        // The sink sees a view of segment_, which is cleared right after, so it must use or copy
        // the samples before returning.
        sink_.utterance(segment_, SegmentSink::Cut::silence);
    }
    reset_utterance();
}

void SpeechSegmenter::keep_as_pre_speech() {
    if (pre_speech_capacity_ == 0) return;
    // Only the newest `capacity` samples of the chunk can survive.
    std::span<const float> incoming(chunk_);
    if (incoming.size() > pre_speech_capacity_) incoming = incoming.last(pre_speech_capacity_);
    for (const float sample : incoming) {
        // In a full ring this slot is the oldest sample's; it is overwritten and the start moves
        // on by one.
        const std::size_t end = (pre_speech_start_ + pre_speech_size_) % pre_speech_capacity_;
        pre_speech_[end] = sample;
        if (pre_speech_size_ < pre_speech_capacity_) {
            ++pre_speech_size_;
        } else {
            pre_speech_start_ = (pre_speech_start_ + 1) % pre_speech_capacity_;
        }
    }
}

void SpeechSegmenter::reset_utterance() {
    segment_.clear();
    speaking_ = false;
    silence_run_ = 0;
    speech_count_ = 0;
}

}  // namespace talvero::speaker
