/*
 * Pins down the JSON form of VadConfig and the values it may hold. The tests write defaults and
 * awkward floats, read the object and array forms back strictly, and run the update check and the
 * capture check over one table of changed configs. The last test reads the same record inside the
 * arguments of the commands, where one command may leave it out and the other may not.
 */
#include "speaker/vad_config.hpp"

#include "speaker/commands.hpp"

#include "common/json_read.hpp"
#include "common/json_write.hpp"
#include "common/strict_json.hpp"

#include <gtest/gtest.h>

namespace talvero::speaker {
namespace {

TEST(VadConfig, WritesTheNineKeysInOrderWithShortestFloats) {
    EXPECT_EQ(
        to_json_text(write_record(VadConfig{})),
        R"({"enabled":true,"hop_size":1024,"sensitivity_rms":0.012,"peak_threshold":0.035,)"
        R"("silence_chunks":45,"min_speech_chunks":7,"pre_speech_chunks":12,"noise_gate_threshold":0.003,)"
        R"("max_recording_duration_secs":180})");
    VadConfig odd;
    odd.sensitivity_rms = 1.0f / 3.0f;
    odd.peak_threshold = 0.0f;
    odd.noise_gate_threshold = 1e-7f;
    const Json json = write_record(odd);
    // The shortest digits that still give this 32-bit value; printed as a double it would be
    // 0.3333333432674408.
    EXPECT_EQ(json["sensitivity_rms"].dump(), "0.33333334");
    EXPECT_EQ(json["peak_threshold"].dump(), "0.0");
    EXPECT_EQ(json["noise_gate_threshold"].dump(), "1e-07");
    // Whatever the text, it reads back as the very same 32-bit value.
    EXPECT_EQ(json["sensitivity_rms"].get<float>(), odd.sensitivity_rms);
}

TEST(VadConfig, ReadsAnObjectOrANineElementArrayStrictly) {
    // The keys are in another order than the one written, one key is unknown, and peak_threshold
    // is a whole number. An object may have all three.
    const char* object_text =
        R"({"max_recording_duration_secs":60,"enabled":false,"hop_size":512,"sensitivity_rms":0.02,)"
        R"("peak_threshold":1,"silence_chunks":30,"min_speech_chunks":5,"pre_speech_chunks":8,)"
        R"("noise_gate_threshold":0.004,"extra":"skipped"})";
    const Result<VadConfig> from_object = parse_record<VadConfig>(object_text);
    ASSERT_TRUE(from_object.ok()) << from_object.error();
    const VadConfig expected{false, 512, 0.02f, 1.0f, 30, 5, 8, 0.004f, 60};
    EXPECT_EQ(*from_object, expected);

    // Without keys the position decides, in the order in which the record is written, so the
    // duration comes last here although it was first in the object.
    const Result<VadConfig> from_array = parse_record<VadConfig>("[false,512,0.02,1,30,5,8,0.004,60]");
    ASSERT_TRUE(from_array.ok()) << from_array.error();
    EXPECT_EQ(*from_array, expected);

    // 1024.0 and 1e3 have whole values and are still refused: a count has to be written as plain
    // digits. A threshold is looser and may be a whole number, but not a string.
    const char* refused[] = {
        "[false,512,0.02,1,30,5,8,0.004]",  // eight values
        R"({"enabled":true,"enabled":false,"hop_size":1024,"sensitivity_rms":0.012,"peak_threshold":0.035,)"
        R"("silence_chunks":45,"min_speech_chunks":7,"pre_speech_chunks":12,"noise_gate_threshold":0.003,)"
        R"("max_recording_duration_secs":180})",          // a repeated key
        "[true,1024.0,0.012,0.035,45,7,12,0.003,180]",    // a count with a fraction
        "[true,1e3,0.012,0.035,45,7,12,0.003,180]",       // a count in exponent form
        "[true,-1,0.012,0.035,45,7,12,0.003,180]",        // a negative count
        "[true,1024,\"0.012\",0.035,45,7,12,0.003,180]",  // a threshold as text
        R"({"enabled":true,"hop_size":1024})",            // missing keys
    };
    for (const char* text : refused) EXPECT_FALSE(parse_record<VadConfig>(text).ok()) << text;
}

TEST(VadConfig, UpdateAndCaptureLimits) {
    // Each row changes a default config and states the answer of both checks, since they differ: a
    // sensitivity outside 0.0-1.0 is refused as an update but does not stop a capture.
    struct Case {
        const char* name;
        void (*change)(VadConfig&);
        const char* update_error;  // nullptr: accepted
        bool capture_accepts;
    };
    // The limit of 2,880,000 samples is 30 x 96,000. At the default hop of 1,024, 2,812 pre-speech
    // chunks make 2,879,488 samples and would fit, while 2,813 make 2,880,512 and do not. The
    // largest hop needs pre_speech_chunks 1, because the default 12 would break the product limit.
    // UINT64_MAX / 512 times 1,024 does not fit in 64 bits and must get the same refusal. The last
    // row breaks two rules, which shows which one is reported.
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
            // error() is read only after a refusal; a config wrongly let through shows up as
            // "accepted" in the failure text.
            EXPECT_EQ(update.ok() ? "accepted" : update.error(), c.update_error) << c.name;
        } else {
            EXPECT_TRUE(update.ok()) << c.name << ": " << update.error();
        }
        EXPECT_EQ(check_capture_limits(config).ok(), c.capture_accepts) << c.name;
    }
}

TEST(VadConfig, CommandArgumentsCarryItOptionallyOrRequired) {
    const auto empty = parse_record<StartCaptureArgs>("{}");
    ASSERT_TRUE(empty.ok()) << empty.error();
    EXPECT_FALSE(empty->vad_config);
    EXPECT_FALSE(empty->device_id);

    const auto given = parse_record<StartCaptureArgs>(
        R"({"vadConfig":[false,512,0.02,1,30,5,8,0.004,60],"deviceId":"alsa_output.pci.analog-stereo"})");
    ASSERT_TRUE(given.ok()) << given.error();
    EXPECT_EQ(given->vad_config, (VadConfig{false, 512, 0.02f, 1.0f, 30, 5, 8, 0.004f, 60}));
    EXPECT_EQ(given->device_id, "alsa_output.pci.analog-stereo");

    // The nested record stays strict: a config with keys left out is refused, not filled up with
    // defaults or treated as absent.
    EXPECT_FALSE(parse_record<StartCaptureArgs>(R"({"vadConfig":{"enabled":true}})").ok());
    // An update without a config has nothing to apply, so here the key is required.
    EXPECT_FALSE(parse_record<UpdateVadConfigArgs>("{}").ok());
    EXPECT_TRUE(
        parse_record<UpdateVadConfigArgs>(R"({"config":[true,1024,0.012,0.035,45,7,12,0.003,180]})").ok());
}

}  // namespace
}  // namespace talvero::speaker
