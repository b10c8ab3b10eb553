#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>

#include "speaker/audio_app.hpp"
#include "speaker/commands.hpp"
#include "speaker/desktop_shell.hpp"
#include "speaker/microphone_commands.hpp"
#include "speaker/pulse/pulse_audio_source.hpp"
#include "support/test_microphone.hpp"

namespace talvero::speaker {
namespace {

using namespace std::chrono_literals;
using framework::AppHandle;
using framework::TaskScope;
using testing::EventLog;
using testing::scratch_path;
using testing::shell;

// The PulseAudio source, but a capture (of an output or an input) is handed over only once its first samples
// have arrived: the monitor of an idle null sink starts up to about 2 s after connecting, and what plays
// before that is lost. What is read here is that monitor's first silence.
class FirstChunkSource : public AudioSource {
public:
    Result<std::unique_ptr<AudioStream>> open(const std::optional<std::string>& device_id) override {
        return after_first_chunk(pulse_.open(device_id));
    }
    Result<std::unique_ptr<AudioStream>> open_input(const std::optional<std::string>& device_id) override {
        return after_first_chunk(pulse_.open_input(device_id));
    }
    Result<std::vector<AudioDevice>> input_devices() override { return pulse_.input_devices(); }
    Result<std::vector<AudioDevice>> output_devices() override { return pulse_.output_devices(); }

private:
    static Result<std::unique_ptr<AudioStream>> after_first_chunk(
        Result<std::unique_ptr<AudioStream>> stream) {
        if (!stream) return stream;
        std::vector<float> first(4096);
        const auto deadline = std::chrono::steady_clock::now() + 5s;
        while ((*stream)->channel().read(first, {}).status != CaptureChannel::ReadStatus::samples &&
               std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(10ms);
        }
        return stream;
    }

    pulse::PulseAudioSource pulse_;
};

// Two sentences from espeak-ng, played with silence between them, arrive as exactly two "speech-detected"
// WAV files, each as long as its sentence give or take the pre-speech and the kept trailing silence.
TEST(SystemAudioCapture, TwoSpokenSentencesArriveAsTwoWavFiles) {
    const std::string first = scratch_path("first.wav");
    const std::string second = scratch_path("second.wav");
    const double first_seconds = testing::speak_to_file("Hello, this is a short test.", first);
    const double second_seconds = testing::speak_to_file("We would like to buy forty licences.", second);
    EventLog log;
    testing::run_audio_app(
        std::make_shared<FirstChunkSource>(), log, [&](const AppHandle& app, const TaskScope& scope) {
            ASSERT_TRUE(start_system_audio_capture(app, app.current_page("main"), {}).ok());
            EXPECT_EQ(log.payloads("capture-started"), std::vector<Json>{48000});
            shell("paplay " + first + " && sleep 1.5 && paplay " + second);
            ASSERT_TRUE(log.wait_for("speech-detected", 2, 10s));
            // Nothing more is made of the silence that follows.
            std::this_thread::sleep_for(1500ms);
            ASSERT_TRUE(stop_system_audio_capture(app, scope).ok());

            EXPECT_EQ(log.names(),
                      (std::vector<std::string>{"capture-started", "speech-start", "speech-detected",
                                                "speech-start", "speech-detected", "capture-stopped"}));
            const auto wavs = log.payloads("speech-detected");
            ASSERT_EQ(wavs.size(), 2u);
            for (const auto& [wav, spoken] :
                 {std::pair{wavs[0], first_seconds}, std::pair{wavs[1], second_seconds}}) {
                const double heard = static_cast<double>(testing::wav_samples(wav, 48000).size()) / 48000.0;
                // Up to 0.26 s of pre-speech and 0.15 s of trailing silence are added; espeak-ng's own quiet
                // start and end may be left out.
                EXPECT_GT(heard, spoken - 0.5);
                EXPECT_LT(heard, spoken + 0.26 + 0.15 + 0.05);
            }
        });
}

TEST(SystemAudioCapture, AccessFollowsTheSoundServer) {
    EventLog log;
    testing::run_audio_app(
        std::make_shared<pulse::PulseAudioSource>(), log, [&](const AppHandle& app, const TaskScope&) {
            EXPECT_TRUE(check_system_audio_access(app));
            EXPECT_EQ(*get_audio_sample_rate(app), 48000u);
            const auto outputs = get_output_devices(app);
            ASSERT_TRUE(outputs.ok());
            EXPECT_EQ(*outputs, (std::vector<AudioDevice>{{"test_speakers", "Test-Speakers", true}}));

            const std::string server = std::getenv("PULSE_SERVER");
            setenv("PULSE_SERVER", ("unix:" + scratch_path("no-server/native")).c_str(), 1);
            ::testing::internal::CaptureStderr();
            const bool without_server = check_system_audio_access(app);
            const auto start = start_system_audio_capture(app, app.current_page("main"), {});
            ::testing::internal::GetCapturedStderr();
            setenv("PULSE_SERVER", server.c_str(), 1);
            EXPECT_FALSE(without_server);
            EXPECT_EQ(start.ok() ? "ok" : start.error(), "Failed to access system audio: Connection refused");
        });
}

// The sentence espeak-ng speaks into the test microphone comes back whole in the WAV of the recording: its
// spoken stretch is about as long as the sentence, and the silence around it stays silent.
TEST(MicrophoneRecording, ASpokenSentenceArrivesInTheWav) {
    const talvero::testing::TestMicrophone microphone;
    ASSERT_TRUE(microphone.loaded());
    const std::string sentence = scratch_path("sentence.wav");
    const double spoken_seconds = testing::speak_to_file("We would like to buy forty licences.", sentence);
    EventLog log;
    testing::run_audio_app(std::make_shared<FirstChunkSource>(), log,
                           [&](const AppHandle& app, const TaskScope& scope) {
                               const auto recording = start_microphone_recording(
                                   app, app.current_page("main"), {talvero::testing::TestMicrophone::kName});
                               ASSERT_TRUE(recording.ok());
                               shell("paplay " + sentence);
                               ASSERT_TRUE(log.wait_for("microphone-level", 30, 5s));
                               ASSERT_TRUE(stop_microphone_recording(app, scope, {*recording}).ok());

                               const auto wavs = log.payloads("microphone-recording");
                               ASSERT_EQ(wavs.size(), 1u);
                               const auto samples = testing::wav_samples(wavs[0]["data"], 48000);
                               // 20 ms windows louder than -40 dBFS.
                               constexpr std::size_t kWindow = 960;
                               std::size_t voiced = 0;
                               for (std::size_t at = 0; at + kWindow <= samples.size(); at += kWindow) {
                                   double sum = 0;
                                   for (std::size_t i = at; i < at + kWindow; ++i)
                                       sum += double(samples[i]) * samples[i];
                                   if (std::sqrt(sum / kWindow) / 32767.0 > 0.01) ++voiced;
                               }
                               const double voiced_seconds = voiced * 0.02;
                               EXPECT_GT(voiced_seconds, spoken_seconds * 0.5);
                               EXPECT_LT(voiced_seconds, spoken_seconds + 0.2);
                               EXPECT_GE(static_cast<double>(samples.size()) / 48000.0, spoken_seconds);
                               // The visualizer's levels moved with the speech.
                               std::uint8_t loudest = 0;
                               for (const Json& reading : log.payloads("microphone-level")) {
                                   for (const Json& level : reading["levels"])
                                       loudest = std::max(loudest, level.get<std::uint8_t>());
                               }
                               EXPECT_GT(loudest, 150);
                           });
}

}  // namespace
}  // namespace talvero::speaker
