/*
 * Checks PulseAudioSource against a live PulseAudio server, using what pactl reports as the
 * reference. The fixture adds a sink and an input before each of its tests and removes them
 * afterwards, so the tests share one server and depend on that clean-up. For sound, a test opens a
 * stream, hands it to a StreamRecorder that reads on its own thread, waits until samples flow, and
 * only then plays or unloads something through the shell. The last test uses no fixture and points
 * PULSE_SERVER elsewhere to see opening and listing fail.
 */
#include "speaker/pulse/pulse_audio_source.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "speaker/desktop_shell.hpp"
#include "speaker/stream_recorder.hpp"

namespace talvero::speaker::pulse {
namespace {

using namespace std::chrono_literals;
using testing::scratch_path;
using testing::shell;
using testing::StreamRecorder;

// The idle monitor of a null sink starts delivering up to about 2 s after the stream connects; what plays
// before that is lost, so every capture here waits for its first samples before anything plays.
constexpr auto kFirstChunk = 5s;

// Takes absolute values, so a negative half-wave counts too. An empty vector also gives 0, so a
// caller that wants to prove silence must first know that samples arrived.
float peak_of(const std::vector<float>& samples) {
    float peak = 0.0f;
    for (const float sample : samples) peak = std::max(peak, std::fabs(sample));
    return peak;
}

// Adds a second output and a real (non-monitor) input to the private server, and removes them afterwards.
class PulseAudioSourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // pactl prints the index of the module it loads, and TearDown needs it to unload exactly
        // this one. The rate differs from the default sink's 48000, so sample_rate() tells which
        // of the two sinks a stream came from.
        second_sink_module_ = shell(
            "pactl load-module module-null-sink sink_name=second_speakers "
            "sink_properties=device.description=Second-Speakers rate=44100");
        source_module_ = shell("pactl load-module module-null-source source_name=test_mic");
        shell("pactl set-default-source test_mic");
    }
    void TearDown() override {
        // The default moves back to the monitor before test_mic is unloaded, so the server is not
        // left to pick a new default itself.
        shell("pactl set-default-source test_speakers.monitor");
        shell("pactl unload-module " + source_module_);
        shell("pactl unload-module " + second_sink_module_);
    }

    PulseAudioSource source_;
    std::string second_sink_module_;
    std::string source_module_;
};

TEST_F(PulseAudioSourceTest, DeviceListsMatchTheServer) {
    const std::string default_sink = shell("pactl get-default-sink");
    std::vector<AudioDevice> expected_outputs;
    for (const Json& sink : testing::pactl_list("sinks")) {
        const std::string name = sink["name"];
        expected_outputs.push_back({name, sink["description"], name == default_sink});
    }
    const std::string default_source = shell("pactl get-default-source");
    std::vector<AudioDevice> expected_inputs;
    for (const Json& source : testing::pactl_list("sources")) {
        if (!source["monitor_source"].get<std::string>().empty()) continue;  // a monitor of a sink
        const std::string name = source["name"];
        expected_inputs.push_back({name, source["description"], name == default_source});
    }
    // Guards the comparisons below against two lists that agree only because both are empty or
    // short.
    ASSERT_EQ(expected_outputs.size(), 2u);
    ASSERT_EQ(expected_inputs.size(), 1u);

    const auto outputs = source_.output_devices();
    ASSERT_TRUE(outputs.ok()) << outputs.error();
    // Vector equality includes the order, so devices must come in the order in which pactl lists
    // them.
    EXPECT_EQ(*outputs, expected_outputs);
    const auto inputs = source_.input_devices();
    ASSERT_TRUE(inputs.ok()) << inputs.error();
    EXPECT_EQ(*inputs, expected_inputs);
    EXPECT_TRUE(inputs->front().is_default);
}

TEST_F(PulseAudioSourceTest, CapturesTheChosenSinkOnlyAndFallsBackToTheDefault) {
    auto chosen = source_.open(std::string("second_speakers"));
    ASSERT_TRUE(chosen.ok()) << chosen.error();
    EXPECT_EQ((*chosen)->sample_rate(), 44100u);

    ::testing::internal::CaptureStderr();
    // An unknown name is no error: open() writes one line to stderr and goes on with the default
    // sink.
    auto unknown = source_.open(std::string("no_such_sink"));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "[find_output_device_by_uid] No matching device found for UID: no_such_sink\n");
    ASSERT_TRUE(unknown.ok()) << unknown.error();
    EXPECT_EQ((*unknown)->sample_rate(), 48000u);  // the default sink's rate

    StreamRecorder from_chosen(**chosen);
    StreamRecorder from_default(**unknown);
    ASSERT_TRUE(from_chosen.wait_for_samples(1, kFirstChunk));
    // The default stream must be delivering as well, or its peak of 0 below could come from a
    // recorder that heard nothing at all.
    ASSERT_TRUE(from_default.wait_for_samples(1, kFirstChunk));

    const std::string tone = scratch_path("tone.wav");
    shell("sox -n -r 44100 -c 2 " + tone + " synth 0.4 sine 440 vol 0.5");
    shell("paplay -d second_speakers " + tone);
    const std::size_t heard = from_chosen.size();
    // 44100 / 5 is 8,820 samples, 0.2 s at this sink's rate, so the end of the tone gets time to
    // pass through the capture.
    ASSERT_TRUE(from_chosen.wait_for_samples(heard + 44100 / 5, 3s));

    EXPECT_GT(peak_of(from_chosen.samples()), 0.2f);
    EXPECT_EQ(peak_of(from_default.samples()), 0.0f);
}

TEST_F(PulseAudioSourceTest, DefaultCanBeAskedForInEveryWay) {
    for (const std::optional<std::string>& id : {std::optional<std::string>(), std::optional<std::string>(""),
                                                 std::optional<std::string>("default")}) {
        auto stream = source_.open(id);
        ASSERT_TRUE(stream.ok()) << stream.error();
        EXPECT_EQ((*stream)->sample_rate(), 48000u);
    }
}

TEST_F(PulseAudioSourceTest, RemovingTheSinkEndsTheCapture) {
    const std::string module = shell(
        "pactl load-module module-null-sink sink_name=doomed_speakers "
        "sink_properties=device.description=Doomed");
    auto stream = source_.open(std::string("doomed_speakers"));
    ASSERT_TRUE(stream.ok()) << stream.error();
    StreamRecorder recorder(**stream);
    // Samples must flow first, so that the end seen below comes from the unloaded sink and not
    // from a stream that never ran.
    ASSERT_TRUE(recorder.wait_for_samples(1, kFirstChunk));
    shell("pactl unload-module " + module);
    EXPECT_TRUE(recorder.wait_for_end(3s));
}

TEST(PulseAudioSourceWithoutServer, OpeningAndListingFail) {
    // Copied into a string because setenv may invalidate the pointer that getenv returned.
    const std::string server = std::getenv("PULSE_SERVER") ? std::getenv("PULSE_SERVER") : "";
    setenv("PULSE_SERVER", ("unix:" + scratch_path("no-server/native")).c_str(), 1);
    PulseAudioSource source;
    const auto stream = source.open(std::nullopt);
    const auto outputs = source.output_devices();
    const auto inputs = source.input_devices();
    // Put back before the assertions: a failed ASSERT returns at once and would leave later tests
    // with the wrong server.
    setenv("PULSE_SERVER", server.c_str(), 1);

    ASSERT_FALSE(stream.ok());
    EXPECT_EQ(stream.error(), "Connection refused");
    EXPECT_FALSE(outputs.ok());
    EXPECT_FALSE(inputs.ok());
}

}  // namespace
}  // namespace talvero::speaker::pulse
