/*
 * Feeds synthetic signals to SpeechSegmenter and checks the order of its decisions, the length of
 * each utterance and, in some tests, the samples themselves. segment() slices a Signal into pieces
 * and pushes them, while RecordingSink turns the callbacks into a log of short strings. A test
 * that needs the audio passes its own sink, which outlives the segmenter. Expected lengths are
 * sums of pre-speech chunks, speech chunks and the part of the trailing silence that is kept.
 */
#include "speaker/speech_segmenter.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "speaker/signals.hpp"

namespace talvero::speaker {
namespace {

using testing::Signal;
// Equal to the default hop_size, so pieces built as multiples of it line up with the segmenter's
// chunks.
constexpr std::size_t kHop = 1024;
constexpr std::uint32_t kRate = 48000;

// Records what the segmenter decided, in order: "start", "discarded", or "silence:<n>" / "forced:<n>"
// for an utterance of n samples.
class RecordingSink : public SegmentSink {
public:
    void speech_started() override { log.push_back("start"); }
    void utterance(std::span<const float> samples, Cut cut) override {
        log.push_back((cut == Cut::silence ? "silence:" : "forced:") + std::to_string(samples.size()));
        // Copied because a span owns nothing and the tests read the samples after segment() has
        // returned.
        utterances.emplace_back(samples.begin(), samples.end());
    }
    void utterance_discarded() override { log.push_back("discarded"); }

    std::vector<std::string> log;
    std::vector<std::vector<float>> utterances;
};

// Nothing is flushed at the end: an utterance still open when the samples run out leaves only its
// "start" in the log.
std::vector<std::string> segment(const Signal& signal, const VadConfig& config = {}, std::size_t piece = 4096,
                                 RecordingSink* sink_out = nullptr) {
    RecordingSink local;
    RecordingSink& sink = sink_out ? *sink_out : local;
    SpeechSegmenter segmenter(config, kRate, sink);
    auto samples = signal.samples();
    while (!samples.empty()) {
        const std::size_t take = std::min(piece, samples.size());
        segmenter.push(samples.first(take));
        samples = samples.subspan(take);
    }
    return sink.log;
}

TEST(SpeechSegmenter, DefaultUtteranceHasPreSpeechAndKeeps150msOfTrailingSilence) {
    Signal signal;
    // The 20 silent chunks are more than pre-speech holds, so only the newest 12 count. The next
    // 45 silent chunks end the utterance, and the last 3 must add nothing to the log.
    signal.silence(20 * kHop).tone(10 * kHop).silence(45 * kHop).silence(3 * kHop);
    // 12 chunks of pre-speech + 10 of speech + 7,200 of the 46,080 samples of silence.
    const std::string expected = "silence:" + std::to_string(12 * kHop + 10 * kHop + 7200);
    // The result must not depend on how the audio thread happened to slice the samples.
    for (const std::size_t piece :
         {std::size_t{1}, std::size_t{7}, kHop, std::size_t{48000}, signal.size()}) {
        EXPECT_EQ(segment(signal, {}, piece), (std::vector<std::string>{"start", expected}))
            << "pieces of " << piece;
    }
}

TEST(SpeechSegmenter, UtteranceStartsWithThePreSpeechSilenceAndTheGatedSpeech) {
    Signal signal;
    // Only 3 silent chunks come before the speech, fewer than the 12 allowed, so all of them are
    // kept: 11 x 1,024 + 7,200 = 18,464 samples.
    signal.noise(3 * kHop, 0.001f).tone(8 * kHop).silence(45 * kHop);
    RecordingSink sink;
    segment(signal, {}, 4096, &sink);
    ASSERT_EQ(sink.utterances.size(), 1u);
    const auto& utterance = sink.utterances[0];
    ASSERT_EQ(utterance.size(), 3 * kHop + 8 * kHop + 7200);
    // The pre-speech noise is there, softened by the gate (0.001 at threshold 0.003 keeps about 69%).
    const float loudest_pre =
        std::fabs(*std::max_element(utterance.begin(), utterance.begin() + 3 * kHop,
                                    [](float a, float b) { return std::fabs(a) < std::fabs(b); }));
    EXPECT_GT(loudest_pre, 0.0005f);
    EXPECT_LT(loudest_pre, 0.0007f);
    // Compares the second sample of the tone: the first is sin(0) = 0 and would match whatever the
    // gate did. Speech has to come through unsoftened.
    EXPECT_FLOAT_EQ(utterance[3 * kHop + 1], signal.samples()[3 * kHop + 1]);
}

TEST(SpeechSegmenter, SpeechCountDecidesBetweenDiscardAndUtterance) {
    struct Case {
        const char* name;
        Signal signal;
        VadConfig config;
        std::vector<std::string> expected;
    };
    VadConfig sudden_end;
    sudden_end.silence_chunks = 0;
    VadConfig no_pre_speech;
    no_pre_speech.pre_speech_chunks = 0;
    // With at least 7 speech chunks required, six are discarded and seven give 7 x 1,024 + 7,200 =
    // 14,368 samples. With silence_chunks 0 the single silent chunk is shorter than 7,200 samples
    // and is kept whole. Between the two utterances, 45 of the 57 silent chunks end the first and
    // the other 12 become the pre-speech of the second.
    const Case cases[] = {
        {"six speech chunks", Signal().tone(6 * kHop).silence(50 * kHop), {}, {"start", "discarded"}},
        {"seven speech chunks", Signal().tone(7 * kHop).silence(50 * kHop), {}, {"start", "silence:14368"}},
        {"noise burst",
         Signal().silence(kHop).noise(2 * kHop, 0.2f).silence(50 * kHop),
         {},
         {"start", "discarded"}},
        {"background hiss below both thresholds", Signal().noise(200 * kHop, 0.01f), {}, {}},
        {"silence_chunks 0 ends at the first silent chunk",
         Signal().silence(2 * kHop).tone(7 * kHop).silence(kHop),
         sudden_end,
         {"start", "silence:" + std::to_string(2 * kHop + 7 * kHop + kHop)}},
        {"no pre-speech",
         Signal().silence(20 * kHop).tone(7 * kHop).silence(45 * kHop),
         no_pre_speech,
         {"start", "silence:" + std::to_string(7 * kHop + 7200)}},
        {"utterance still open when the audio stops",
         Signal().tone(20 * kHop).silence(44 * kHop),
         {},
         {"start"}},
        {"two utterances",
         Signal().tone(8 * kHop).silence(57 * kHop).tone(9 * kHop).silence(45 * kHop),
         {},
         {"start", "silence:" + std::to_string(8 * kHop + 7200), "start",
          "silence:" + std::to_string(12 * kHop + 9 * kHop + 7200)}},
    };
    for (const Case& c : cases) EXPECT_EQ(segment(c.signal, c.config), c.expected) << c.name;
}

TEST(SpeechSegmenter, LevelsEqualToTheThresholdsAreSilent) {
    VadConfig config;
    config.hop_size = 1;  // one sample per chunk: its RMS and its peak are the sample itself
    // Turns the gate off, so the levels are compared just as they were written.
    config.noise_gate_threshold = 0.0f;
    config.min_speech_chunks = 1;
    config.sensitivity_rms = 0.012f;
    config.peak_threshold = 0.035f;

    // The next float above the threshold, the smallest step that must count as speech. Its peak
    // stays far below 0.035, so only the RMS can decide here.
    const float above_rms = std::nextafter(0.012f, 1.0f);
    EXPECT_EQ(segment(Signal().constant(10, 0.012f), config), std::vector<std::string>{});
    EXPECT_EQ(segment(Signal().constant(1, above_rms), config), std::vector<std::string>{"start"});

    config.sensitivity_rms = 1.0f;  // only the peak can decide now
    // A negative level shows that the peak is taken from the absolute value.
    EXPECT_EQ(segment(Signal().constant(10, -0.035f), config), std::vector<std::string>{});
    EXPECT_EQ(segment(Signal().constant(1, std::nextafter(-0.035f, -1.0f)), config),
              std::vector<std::string>{"start"});
}

TEST(SpeechSegmenter, SpeechOverThirtySecondsIsCutAndGoesOnWithoutPreSpeech) {
    Signal signal;
    signal.silence(12 * kHop).tone(1640 * kHop).silence(45 * kHop);
    // The first speech chunk that takes the segment past 1,440,000 samples cuts it: 12 + 1395 chunks.
    const std::size_t first = 12 * kHop + 1395 * kHop;
    // The other 245 speech chunks follow without a pause, so there is no silence to put before
    // them.
    const std::size_t second = (1640 - 1395) * kHop + 7200;
    EXPECT_EQ(segment(signal), (std::vector<std::string>{"start", "forced:" + std::to_string(first), "start",
                                                         "silence:" + std::to_string(second)}));
}

TEST(SpeechSegmenter, PreSpeechHoldsOnlyTheNewestSilence) {
    VadConfig config;
    config.hop_size = 4;
    config.pre_speech_chunks = 2;
    config.silence_chunks = 1;
    config.min_speech_chunks = 1;
    config.noise_gate_threshold = 0.0f;
    Signal signal;
    // Silent chunks carry their index as a tiny level, so the kept ones can be recognised.
    for (int chunk = 1; chunk <= 5; ++chunk) signal.constant(4, 0.0001f * static_cast<float>(chunk));
    signal.constant(4, 0.5f).silence(4);
    RecordingSink sink;
    // Pieces of 3 do not divide the hop of 4, so chunks have to be put together across pushes.
    segment(signal, config, 3, &sink);
    ASSERT_EQ(sink.utterances.size(), 1u);
    // Computed with the same float product as the signal, because the vectors are compared
    // exactly.
    const float fourth = 0.0001f * 4.0f;
    const float fifth = 0.0001f * 5.0f;
    const std::vector<float> expected{fourth, fourth, fourth, fourth, fifth, fifth, fifth, fifth,
                                      0.5f,   0.5f,   0.5f,   0.5f,   0.0f,  0.0f,  0.0f,  0.0f};
    EXPECT_EQ(sink.utterances[0], expected);
}

}  // namespace
}  // namespace talvero::speaker
