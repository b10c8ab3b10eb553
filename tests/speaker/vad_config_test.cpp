#include "speaker/vad_config.hpp"

#include <gtest/gtest.h>

namespace talvero::speaker {
namespace {

TEST(VadConfig, WritesTheNineKeysInOrderWithShortestFloats) {
    EXPECT_EQ(
        to_json(VadConfig{}).dump(),
        R"({"enabled":true,"hop_size":1024,"sensitivity_rms":0.012,"peak_threshold":0.035,)"
        R"("silence_chunks":45,"min_speech_chunks":7,"pre_speech_chunks":12,"noise_gate_threshold":0.003,)"
        R"("max_recording_duration_secs":180})");
    VadConfig odd;
    odd.sensitivity_rms = 1.0f / 3.0f;
    odd.peak_threshold = 0.0f;
    odd.noise_gate_threshold = 1e-7f;
    const Json json = to_json(odd);
    EXPECT_EQ(json["sensitivity_rms"].dump(), "0.33333334");
    EXPECT_EQ(json["peak_threshold"].dump(), "0.0");
    EXPECT_EQ(json["noise_gate_threshold"].dump(), "1e-07");
    // Whatever the text, it reads back as the very same 32-bit value.
    EXPECT_EQ(json["sensitivity_rms"].get<float>(), odd.sensitivity_rms);
}

TEST(VadConfig, UpdateAndCaptureLimits) {
    struct Case {
        const char* name;
        void (*change)(VadConfig&);
        const char* update_error;  // nullptr: accepted
        bool capture_accepts;
    };
    const Case cases[] = {
        {"defaults", [](VadConfig&) {}, nullptr, true},
        {"sensitivity 0", [](VadConfig& c) { c.sensitivity_rms = 0.0f; }, nullptr, true},
        {"sensitivity 1", [](VadConfig& c) { c.sensitivity_rms = 1.0f; }, nullptr, true},
        {"sensitivity 1.01", [](VadConfig& c) { c.sensitivity_rms = 1.01f; },
         "Invalid sensitivity_rms: must be 0.0-1.0", true},
        {"sensitivity -0.01", [](VadConfig& c) { c.sensitivity_rms = -0.01f; },
         "Invalid sensitivity_rms: must be 0.0-1.0", true},
        {"duration 3600", [](VadConfig& c) { c.max_recording_duration_secs = 3600; }, nullptr, true},
        {"duration 0", [](VadConfig& c) { c.max_recording_duration_secs = 0; }, nullptr, true},
        {"duration 3601", [](VadConfig& c) { c.max_recording_duration_secs = 3601; },
         "Invalid max_recording_duration_secs: must be <= 3600 (1 hour)", false},
        {"hop 0", [](VadConfig& c) { c.hop_size = 0; }, "Invalid hop_size: must be at least 1", false},
        {"hop 1", [](VadConfig& c) { c.hop_size = 1; }, nullptr, true},
        {"hop of 30 s at 96 kHz", [](VadConfig& c) { c.hop_size = 2'880'000, c.pre_speech_chunks = 1; },
         nullptr, true},
        {"hop beyond that", [](VadConfig& c) { c.hop_size = 2'880'001; },
         "Invalid hop_size: must be at most 2880000", false},
        {"pre-speech beyond that", [](VadConfig& c) { c.pre_speech_chunks = 2813; },
         "Invalid pre_speech_chunks: hop_size x pre_speech_chunks must be at most 2880000 samples", false},
        {"pre-speech product that overflows", [](VadConfig& c) { c.pre_speech_chunks = UINT64_MAX / 512; },
         "Invalid pre_speech_chunks: hop_size x pre_speech_chunks must be at most 2880000 samples", false},
        {"sensitivity checked first", [](VadConfig& c) { c.sensitivity_rms = 2.0f, c.hop_size = 0; },
         "Invalid sensitivity_rms: must be 0.0-1.0", false},
    };
    for (const Case& c : cases) {
        VadConfig config;
        c.change(config);
        const Result<void> update = check_vad_config_update(config);
        if (c.update_error) {
            EXPECT_EQ(update.ok() ? "accepted" : update.error(), c.update_error) << c.name;
        } else {
            EXPECT_TRUE(update.ok()) << c.name << ": " << update.error();
        }
        EXPECT_EQ(check_capture_limits(config).ok(), c.capture_accepts) << c.name;
    }
}

}  // namespace
}  // namespace talvero::speaker
