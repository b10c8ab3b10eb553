#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

#include "speaker/audio_app.hpp"
#include "speaker/audio_state.hpp"
#include "speaker/event_log.hpp"
#include "speaker/fake_audio_source.hpp"
#include "speaker/frequency_levels.hpp"
#include "speaker/microphone_commands.hpp"
#include "speaker/microphone_recording.hpp"
#include "speaker/signals.hpp"

namespace talvero::speaker {
namespace {

using namespace std::chrono_literals;
using framework::AppHandle;
using framework::TaskScope;
using testing::EventLog;
using testing::Signal;

constexpr std::uint32_t kRate = 16000;

// Feeds samples the way the audio thread does: 20 ms at a time.
void play(CaptureChannel& channel, std::span<const float> samples) {
    for (std::size_t at = 0; at < samples.size(); at += kRate / 50) {
        channel.deliver(samples.subspan(at, std::min<std::size_t>(kRate / 50, samples.size() - at)));
    }
}

std::string outcome(const Result<void>& result) { return result ? "ok" : result.error(); }

bool slot_is_empty(const AppHandle& app) {
    auto slot = app.state<AudioState>().microphone->lock();
    return !slot.guard()->has_value();
}

class MicrophoneRecordingTest : public ::testing::Test {
protected:
    MicrophoneRecordingTest() { source->rate = kRate; }

    void run(const std::function<void(const AppHandle&, const TaskScope&)>& body) {
        testing::run_audio_app(source, log, body);
    }

    // Starts a recording and answers the input capture it opened.
    testing::FakeAudioSource::Capture start(const AppHandle& app, std::optional<std::string> device = {}) {
        EXPECT_EQ(outcome(start_microphone_recording(app, {std::move(device)})), "ok");
        const auto capture = source->capture(source->open_count() - 1);
        EXPECT_TRUE(capture && capture->input);
        return *capture;
    }

    // The reason of the one ended event and the samples of the one WAV.
    std::pair<std::string, std::vector<std::int16_t>> result() {
        EXPECT_TRUE(log.wait_for("microphone-recording", 1, 5s));
        const auto ended = log.payloads("microphone-recording-ended");
        const auto wavs = log.payloads("microphone-recording");
        EXPECT_EQ(ended.size(), 1u);
        EXPECT_EQ(wavs.size(), 1u);
        if (ended.empty() || wavs.empty()) return {};
        return {ended[0]["reason"].get<std::string>(), testing::wav_samples(wavs[0], kRate)};
    }

    std::shared_ptr<testing::FakeAudioSource> source = std::make_shared<testing::FakeAudioSource>();
    EventLog log;
};

TEST_F(MicrophoneRecordingTest, StopSendsTheWavOfAllThatWasRecordedBeforeItAnswers) {
    run([&](const AppHandle& app, const TaskScope& scope) {
        const auto capture = start(app, "usb-headset");
        EXPECT_EQ(capture.device_id, std::optional<std::string>("usb-headset"));
        Signal speech;
        speech.tone(kRate / 2).silence(kRate / 4);
        play(*capture.channel, speech.samples());
        // Levels come while it records: about 30 a second, 256 bins each.
        ASSERT_TRUE(log.wait_for("microphone-level", 20, 5s));
        EXPECT_EQ(log.payloads("microphone-level")[0].size(), FrequencyLevels::kBins);

        ASSERT_EQ(outcome(stop_microphone_recording(app, scope)), "ok");
        // Answered only once the file is on its way.
        EXPECT_EQ(log.payloads("microphone-recording").size(), 1u);
        const auto [reason, samples] = result();
        EXPECT_EQ(reason, "stopped");
        EXPECT_EQ(samples.size(), speech.samples().size());
        EXPECT_EQ(log.payloads("microphone-recording-ended")[0]["durationMs"], 750);
        EXPECT_TRUE(capture.closed->load());
        EXPECT_TRUE(slot_is_empty(app));
        EXPECT_EQ(outcome(stop_microphone_recording(app, scope)), "No microphone recording running");
    });
}

TEST_F(MicrophoneRecordingTest, CancelDropsTheRecordingAndSendsNothing) {
    run([&](const AppHandle& app, const TaskScope&) {
        const auto capture = start(app);
        EXPECT_EQ(capture.device_id, std::nullopt);
        Signal speech;
        speech.tone(kRate / 4);
        play(*capture.channel, speech.samples());
        ASSERT_TRUE(log.wait_for("microphone-level", 1, 5s));
        ASSERT_EQ(outcome(cancel_microphone_recording(app)), "ok");
        EXPECT_TRUE(slot_is_empty(app));
        // Nothing running: a cancel is still fine (the recorder cancels whenever it closes).
        EXPECT_EQ(outcome(cancel_microphone_recording(app)), "ok");
        for (int i = 0; i < 100 && !capture.closed->load(); ++i) std::this_thread::sleep_for(10ms);
        EXPECT_TRUE(capture.closed->load());
        EXPECT_TRUE(log.payloads("microphone-recording-ended").empty());
        EXPECT_TRUE(log.payloads("microphone-recording").empty());
        // The microphone is free for the next recording.
        start(app);
    });
}

TEST_F(MicrophoneRecordingTest, EndsByItselfAtTheLimitWithThreeMinutes) {
    run([&](const AppHandle& app, const TaskScope&) {
        const auto capture = start(app);
        Signal second;
        second.tone(kRate);
        // A second at a time, each once the recording has taken the one before (its levels show it): all at
        // once would overflow the ring, which ends the capture as a lost device.
        for (std::size_t i = 0; i < 181 && log.payloads("microphone-recording").empty(); ++i) {
            play(*capture.channel, second.samples());
            ASSERT_TRUE(log.wait_for("microphone-level", 29 * (i + 1), 5s)) << i;
        }
        const auto [reason, samples] = result();
        EXPECT_EQ(reason, "limit");
        EXPECT_EQ(samples.size(), kRate * kMicrophoneLimitMs / 1000);
        EXPECT_TRUE(slot_is_empty(app));
    });
}

TEST_F(MicrophoneRecordingTest, ADeviceThatGoesAwayEndsWithWhatWasRecordedAndSaysSo) {
    run([&](const AppHandle& app, const TaskScope& scope) {
        const auto capture = start(app);
        Signal speech;
        speech.tone(kRate / 2);
        play(*capture.channel, speech.samples());
        ::testing::internal::CaptureStderr();
        capture.channel->end();
        const auto [reason, samples] = result();
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(reason, "device-lost");
        EXPECT_EQ(samples.size(), speech.samples().size());
        EXPECT_NE(said.find("Microphone stopped delivering"), std::string::npos) << said;
        EXPECT_TRUE(slot_is_empty(app));
        // A stop that comes after finds nothing to end; the page already has the file.
        EXPECT_EQ(outcome(stop_microphone_recording(app, scope)), "No microphone recording running");
    });
}

TEST_F(MicrophoneRecordingTest, ASecondStartIsRefusedWhileOneRunsAndAFailedOpenFreesTheSlot) {
    run([&](const AppHandle& app, const TaskScope& scope) {
        start(app);
        EXPECT_EQ(outcome(start_microphone_recording(app, {})), "Microphone recording already running");
        EXPECT_EQ(source->open_count(), 1u);
        ASSERT_EQ(outcome(stop_microphone_recording(app, scope)), "ok");

        source->open_error = "No default input device found";
        EXPECT_EQ(outcome(start_microphone_recording(app, {})),
                  "Failed to access the microphone: No default input device found");
        EXPECT_TRUE(slot_is_empty(app));
    });
}

TEST_F(MicrophoneRecordingTest, ACancelDuringTheOpenEndsTheStartWithoutRecording) {
    std::promise<void> opening;
    std::promise<void> cancelled;
    source->before_open = [&] {
        opening.set_value();
        cancelled.get_future().wait_for(5s);
    };
    run([&](const AppHandle& app, const TaskScope&) {
        auto started = std::async(std::launch::async, [&] { return start_microphone_recording(app, {}); });
        ASSERT_EQ(opening.get_future().wait_for(5s), std::future_status::ready);
        EXPECT_EQ(outcome(cancel_microphone_recording(app)), "ok");
        cancelled.set_value();
        EXPECT_EQ(outcome(started.get()), "Microphone recording cancelled before it started");
        EXPECT_TRUE(slot_is_empty(app));
        const auto capture = source->capture(0);
        ASSERT_TRUE(capture);
        EXPECT_TRUE(capture->closed->load());
    });
}

// The analyser's reading: silence is all zeros, a tone peaks in its own bin, and 1 s gives 30 readings.
TEST(FrequencyLevels, ReadsLikeTheWebAnalyser) {
    struct Case {
        const char* name;
        Signal signal;
        std::size_t peak_bin;  // none when 256
    };
    Signal silence;
    silence.silence(48000);
    Signal tone;
    // Quiet enough that its bin and the two beside it do not all reach 255.
    tone.tone(48000, 0.01f, 1500.0f);
    for (const auto& [name, signal, peak_bin] : {Case{"silence", silence, 256}, Case{"1500 Hz", tone, 16}}) {
        FrequencyLevels levels(48000);
        std::vector<FrequencyLevels::Levels> readings;
        levels.push(signal.samples(),
                    [&](const FrequencyLevels::Levels& reading) { readings.push_back(reading); });
        ASSERT_EQ(readings.size(), 30u) << name;
        const auto& last = readings.back();
        const auto loudest = std::max_element(last.begin(), last.end());
        if (peak_bin == 256) {
            EXPECT_EQ(*loudest, 0) << name;
        } else {
            // 1500 Hz over 93.75 Hz bins.
            EXPECT_EQ(static_cast<std::size_t>(loudest - last.begin()), peak_bin) << name;
            EXPECT_GT(*loudest, 150) << name;
            EXPECT_LT(last[100], 50) << name;
        }
    }
}

}  // namespace
}  // namespace talvero::speaker
