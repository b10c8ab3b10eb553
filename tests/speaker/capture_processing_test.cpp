/*
 * Pushes synthetic signals straight into VadCapture and ContinuousRecording and compares the
 * events they send with the expected sequence. Both get log.emitter(), so the EventLog holds their
 * output in order, and wav_samples turns a speech-detected payload back into samples whose count
 * and loudness can be checked. No channel, task or application takes part, and ContinuousRecording
 * is told the arrival time of each piece, so a minute of recording passes without waiting.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

#include "speaker/continuous_recording.hpp"
#include "speaker/event_log.hpp"
#include "speaker/signals.hpp"
#include "speaker/vad_capture.hpp"

namespace talvero::speaker {
namespace {

using namespace std::chrono_literals;
using testing::EventLog;
using testing::Signal;
using testing::wav_samples;
// Signals are laid out in whole chunks of this size, so the expected lengths below hold only while
// the default VadConfig works in the same chunks.
constexpr std::size_t kHop = 1024;

// Full scale is 32767, so the result is on the 0 to 1 scale of the float samples. An empty vector
// would divide 0 by 0 and give NaN.
double rms_of(const std::vector<std::int16_t>& samples) {
    double sum = 0;
    for (const std::int16_t sample : samples) sum += (sample / 32767.0) * (sample / 32767.0);
    return std::sqrt(sum / static_cast<double>(samples.size()));
}

TEST(VadCapture, EmitsEachUtteranceAsNormalisedWav) {
    EventLog log;
    VadCapture capture(VadConfig{}, 48000, log.emitter());
    Signal signal;
    signal.silence(20 * kHop)
        .tone(10 * kHop, 0.05f)
        .silence(45 * kHop)
        .tone(3 * kHop, 0.5f)
        .silence(45 * kHop);
    capture.push(signal.samples());

    EXPECT_EQ(log.names(), (std::vector<std::string>{"speech-start", "speech-detected", "speech-start",
                                                     "speech-discarded"}));
    const auto wav = wav_samples(log.payloads("speech-detected").at(0), 48000);
    // 12 chunks from before the tone, the 10 of the tone itself and 7200 samples (0.15 s) of the
    // silence after it: 29728 samples.
    EXPECT_EQ(wav.size(), 12 * kHop + 10 * kHop + 7200);
    EXPECT_NEAR(rms_of(wav), 0.1,
                0.005);  // the whole utterance, silence included, brought to the target level
    EXPECT_EQ(log.payloads("speech-discarded").at(0), "Audio too short (likely background noise)");
    EXPECT_EQ(log.payloads("speech-start").at(0), nullptr);
}

TEST(VadCapture, EncodingFailuresAreReportedOnlyForUtterancesThatEndedInSilence) {
    EventLog log;
    // A rate the encoder refuses makes every encoding fail.
    VadCapture capture(VadConfig{}, 7000, log.emitter());
    // 30 s at 7000 Hz is 210000 samples: 205 chunks make 209920, so the 206th is the one that
    // reaches the limit.
    Signal signal;
    signal.tone(214 * kHop).silence(45 * kHop);  // cut after 206 chunks, then 8 more
    ::testing::internal::CaptureStderr();
    capture.push(signal.samples());
    const std::string said = ::testing::internal::GetCapturedStderr();
    // The forced cut at 30 s says nothing; the rest ends in silence and is reported.
    EXPECT_EQ(log.names(),
              (std::vector<std::string>{"speech-start", "speech-start", "audio-encoding-error"}));
    EXPECT_EQ(log.payloads("audio-encoding-error").at(0), "Failed to encode speech");
    EXPECT_NE(said.find("Failed to encode speech to WAV\n"), std::string::npos);
}

struct ContinuousCase {
    const char* name;
    std::uint64_t max_secs;
    // Pieces of audio and the wall-clock time at which each arrives.
    std::vector<std::pair<std::size_t, std::chrono::milliseconds>> pieces;
    std::size_t expected_samples;  // 0: nothing recorded
    std::vector<std::uint64_t> expected_progress;
};

TEST(ContinuousRecording, LimitsProgressAndTheEndOfTheRecording) {
    // In the first case 60000 samples are in when 50000 more arrive, and 36000 of them fill up 2 s
    // at 48000 Hz. Of the 1000 that arrive right at 60 s one is kept, and no progress is sent for
    // that second. Seconds in which no audio arrives are skipped: 2 is followed by 7.
    const ContinuousCase cases[] = {
        {"stops at the sample limit", 2, {{30000, 100ms}, {30000, 600ms}, {50000, 1200ms}}, 96000, {0, 1}},
        {"stops at the time limit before the samples", 60, {{48000, 900ms}, {1000, 60000ms}}, 48001, {0}},
        {"progress counts wall-clock seconds", 180, {{48000, 2500ms}, {48000, 7000ms}}, 96000, {2, 7}},
        {"a limit of 0 keeps the first sample", 0, {{500, 10ms}}, 1, {}},
        {"stopped before any audio", 180, {}, 0, {}},
    };
    for (const ContinuousCase& c : cases) {
        EventLog log;
        ContinuousRecording recording(VadConfig{.enabled = false, .max_recording_duration_secs = c.max_secs},
                                      48000, log.emitter());
        recording.start();
        for (const auto& [count, at] : c.pieces) {
            // A true answer from add means that a limit is reached, so the pieces after it are not
            // offered.
            if (recording.add(Signal().tone(count).samples(), at)) break;
        }
        ::testing::internal::CaptureStderr();
        recording.finish();
        const std::string said = ::testing::internal::GetCapturedStderr();

        const auto progress = log.payloads("recording-progress");
        EXPECT_EQ(progress.size(), c.expected_progress.size()) << c.name;
        for (std::size_t i = 0; i < std::min(progress.size(), c.expected_progress.size()); ++i) {
            EXPECT_EQ(progress[i], c.expected_progress[i]) << c.name;
        }
        const auto names = log.names();
        // Start, outcome and stopped are the least a recording sends. The check is fatal because
        // size() - 2 below would wrap around on a shorter list.
        ASSERT_GE(names.size(), 3u) << c.name;
        EXPECT_EQ(names.front(), "continuous-recording-start") << c.name;
        EXPECT_EQ(log.payloads("continuous-recording-start").at(0), c.max_secs) << c.name;
        EXPECT_EQ(names.back(), "continuous-recording-stopped") << c.name;
        const std::string& outcome = names[names.size() - 2];
        if (c.expected_samples == 0) {
            EXPECT_EQ(outcome, "audio-encoding-error") << c.name;
            EXPECT_EQ(log.payloads("audio-encoding-error").at(0), "No audio recorded");
            EXPECT_EQ(said, "No audio captured in continuous mode\n");
        } else {
            EXPECT_EQ(outcome, "speech-detected") << c.name;
            EXPECT_EQ(wav_samples(log.payloads("speech-detected").at(0), 48000).size(), c.expected_samples)
                << c.name;
        }
    }
}

}  // namespace
}  // namespace talvero::speaker
