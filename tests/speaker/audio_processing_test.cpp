/*
 * Checks three sample-level steps of the audio code on small hand-computed inputs: the noise gate,
 * which changes a vector in place, the level normaliser, which returns a new one, and the WAV
 * encoder. encode_wav returns plain bytes, while samples_to_wav checks the rate and the sample
 * count first and answers with a Result. The tests share no state and need no device or running
 * application, so a failure points at the arithmetic or the byte layout.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "common/base64.hpp"
#include "speaker/audio_level.hpp"
#include "speaker/noise_gate.hpp"
#include "speaker/wav.hpp"

namespace talvero::speaker {
namespace {

TEST(NoiseGate, AttenuatesOnlySamplesBelowTheThreshold) {
    struct Case {
        float input;
        float threshold;
        float expected;
    };
    const Case cases[] = {
        {0.001f, 0.008f, 0.0005f},    // (1/8)^(1/3) = 1/2
        {-0.001f, 0.008f, -0.0005f},  // the sign stays
        {0.008f, 0.008f, 0.008f},     // at the threshold: unchanged
        {0.5f, 0.003f, 0.5f},         // loud: unchanged
        {0.0f, 0.003f, 0.0f},         // silence stays silence
        {0.0001f, 0.0f, 0.0001f},     // a threshold of 0 changes nothing
    };
    for (const Case& c : cases) {
        std::vector<float> samples{c.input};
        apply_noise_gate(samples, c.threshold);
        // The cube root rounds, so the result is compared within 1e-7, still a thousandth of the
        // smallest non-zero value expected, 0.0001.
        EXPECT_NEAR(samples[0], c.expected, 1e-7f) << c.input << " gated at " << c.threshold;
    }
}

TEST(NormalizeAudioLevel, GainLimiterAndQuietInput) {
    // Near-silence is left alone.
    const std::vector<float> quiet(100, 0.0009f);
    // Even the capped gain of 10 would turn 0.0009 into 0.009, so equality shows that no gain was
    // applied.
    EXPECT_EQ(normalize_audio_level(quiet, 0.1f), quiet);
    EXPECT_TRUE(normalize_audio_level({}, 0.1f).empty());

    // RMS 0.05 wants gain 2.
    const std::vector<float> moderate{0.05f, -0.05f};
    const auto doubled = normalize_audio_level(moderate, 0.1f);
    EXPECT_FLOAT_EQ(doubled[0], 0.1f);
    EXPECT_FLOAT_EQ(doubled[1], -0.1f);

    // RMS 0.005 would want gain 20 but gets 10.
    const std::vector<float> soft(64, 0.005f);
    EXPECT_FLOAT_EQ(normalize_audio_level(soft, 0.1f)[0], 0.05f);
}

TEST(NormalizeAudioLevel, SoftLimiterKeepsTheSign) {
    // RMS about 0.0055: the gain is capped at 10, so ±0.15 reaches ±1.5 and folds to ±(1 − e^−1.5).
    std::vector<float> samples(1800, 0.0f);
    // The 1797 zeros that remain count in the RMS: sqrt(0.055 / 1800) is about 0.0055, which would
    // want a gain near 18 and so reaches the cap.
    samples[0] = 0.15f;
    samples[1] = -0.15f;
    samples[2] = 0.1f;
    const auto limited = normalize_audio_level(samples, 0.1f);
    EXPECT_NEAR(limited[0], 0.7769f, 1e-4f);
    EXPECT_NEAR(limited[1], -0.7769f, 1e-4f);
    EXPECT_FLOAT_EQ(limited[2], 1.0f);  // exactly 1 is not beyond 1: not limited
    EXPECT_EQ(limited[3], 0.0f);
}

TEST(Wav, ExactBytesOfAShortFixture) {
    // 2.0 and -7.0 must give the same two bytes as 1.0 and -1.0, and NaN the same as 0.0, so input
    // out of range must not wrap around.
    const std::vector<float> samples{
        0.0f, 1.0f, -1.0f, 0.5f, 2.0f, -7.0f, std::numeric_limits<float>::quiet_NaN()};
    const std::string wav = encode_wav(8000, samples);
    // The length is given because the literal holds zero bytes, at which a plain C string would
    // end: a 44-byte header plus 7 samples of 2 bytes is 58.
    const std::string expected(
        "RIFF\x32\x00\x00\x00WAVEfmt \x10\x00\x00\x00\x01\x00\x01\x00\x40\x1f\x00\x00\x80\x3e\x00\x00"
        "\x02\x00\x10\x00"
        "data\x0e\x00\x00\x00"
        "\x00\x00\xff\x7f\x01\x80\xff\x3f\xff\x7f\x01\x80\x00\x00",
        58);
    EXPECT_EQ(wav, expected);
}

TEST(Wav, CheckedFileAndItsRefusals) {
    const std::vector<float> samples{0.0f, 1.0f, -1.0f, 0.5f};
    const Result<std::string> wav = samples_to_wav(8000, samples);
    ASSERT_TRUE(wav.ok()) << wav.error();
    EXPECT_EQ(*wav, encode_wav(8000, samples));

    struct Case {
        std::uint32_t rate;
        std::size_t samples;
        const char* error;  // nullptr: accepted
    };
    const Case cases[] = {
        {8000, 1, nullptr},
        {96000, 3, nullptr},
        {7999, 1, "Invalid sample rate: 7999. Expected 8000-96000 Hz"},
        {96001, 1, "Invalid sample rate: 96001. Expected 8000-96000 Hz"},
        {48000, 0, "Empty audio buffer"},
    };
    for (const Case& c : cases) {
        const std::vector<float> input(c.samples, 0.25f);
        ::testing::internal::CaptureStderr();
        const Result<std::string> result = samples_to_wav(c.rate, input);
        ::testing::internal::GetCapturedStderr();
        if (c.error) {
            EXPECT_EQ(result.ok() ? "accepted" : result.error(), c.error) << c.rate;
        } else {
            ASSERT_TRUE(result.ok()) << result.error();
            EXPECT_EQ(result->size(), 44 + 2 * c.samples);
        }
    }
}

}  // namespace
}  // namespace talvero::speaker
