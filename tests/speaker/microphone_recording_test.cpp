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

// The page of `window` is replaced, as a reload does; on the main thread, as the window system does it.
void end_page(const AppHandle& app, const std::string& window) {
    (void)app.runtime().run_on_main([&]() -> Result<void> {
        app.end_page(window);
        return {};
    });
}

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

    // Starts a recording for the page of `window`, keeps its id in `recording` and answers the input capture
    // it opened.
    testing::FakeAudioSource::Capture start(const AppHandle& app, std::optional<std::string> device = {},
                                            std::string_view window = "dashboard") {
        const auto started =
            start_microphone_recording(app, app.current_page(std::string(window)), {std::move(device)});
        EXPECT_TRUE(started.ok()) << started.error();
        recording = started ? *started : 0;
        const auto capture = source->capture(source->open_count() - 1);
        EXPECT_TRUE(capture && capture->input);
        return *capture;
    }
    Result<void> stop(const AppHandle& app, const TaskScope& scope) {
        return stop_microphone_recording(app, scope, {recording});
    }
    Result<void> cancel(const AppHandle& app) { return cancel_microphone_recording(app, {recording}); }

    // The reason of the one ended event and the samples of the one WAV, both of the last recording started.
    std::pair<std::string, std::vector<std::int16_t>> result() {
        EXPECT_TRUE(log.wait_for("microphone-recording", 1, 5s));
        const auto ended = log.payloads("microphone-recording-ended");
        const auto wavs = log.payloads("microphone-recording");
        EXPECT_EQ(ended.size(), 1u);
        EXPECT_EQ(wavs.size(), 1u);
        if (ended.empty() || wavs.empty()) return {};
        EXPECT_EQ(ended[0]["recordingId"], recording);
        EXPECT_EQ(wavs[0]["recordingId"], recording);
        return {ended[0]["reason"].get<std::string>(), testing::wav_samples(wavs[0]["data"], kRate)};
    }

    std::shared_ptr<testing::FakeAudioSource> source = std::make_shared<testing::FakeAudioSource>();
    EventLog log;
    std::uint64_t recording = 0;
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
        EXPECT_EQ(log.payloads("microphone-level")[0]["levels"].size(), FrequencyLevels::kBins);
        EXPECT_EQ(log.payloads("microphone-level")[0]["recordingId"], recording);

        ASSERT_EQ(outcome(stop(app, scope)), "ok");
        // Answered only once the file is on its way.
        EXPECT_EQ(log.payloads("microphone-recording").size(), 1u);
        const auto [reason, samples] = result();
        EXPECT_EQ(reason, "stopped");
        EXPECT_EQ(samples.size(), speech.samples().size());
        EXPECT_EQ(log.payloads("microphone-recording-ended")[0]["durationMs"], 750);
        EXPECT_TRUE(capture.closed->load());
        EXPECT_TRUE(slot_is_empty(app));
        EXPECT_EQ(outcome(stop(app, scope)), "No microphone recording running");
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
        ASSERT_EQ(outcome(cancel(app)), "ok");
        EXPECT_TRUE(slot_is_empty(app));
        // Nothing running: a cancel is still fine (the recorder cancels whenever it closes).
        EXPECT_EQ(outcome(cancel(app)), "ok");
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
        EXPECT_EQ(outcome(stop(app, scope)), "No microphone recording running");
    });
}

TEST_F(MicrophoneRecordingTest, ASecondStartIsRefusedWhileOneRunsAndAFailedOpenFreesTheSlot) {
    run([&](const AppHandle& app, const TaskScope& scope) {
        start(app);
        EXPECT_EQ(start_microphone_recording(app, app.current_page("main"), {}).error(),
                  "Microphone recording already running");
        EXPECT_EQ(source->open_count(), 1u);
        ASSERT_EQ(outcome(stop(app, scope)), "ok");

        source->open_error = "No default input device found";
        EXPECT_EQ(start_microphone_recording(app, app.current_page("dashboard"), {}).error(),
                  "Failed to access the microphone: No default input device found");
        EXPECT_TRUE(slot_is_empty(app));
    });
}

// Only the end of the page that started it cancels a start still opening the device (its page has no id
// to cancel yet).
TEST_F(MicrophoneRecordingTest, ThePagesEndDuringTheOpenEndsTheStartWithoutRecording) {
    std::promise<void> opening;
    std::promise<void> cancelled;
    source->before_open = [&] {
        opening.set_value();
        cancelled.get_future().wait_for(5s);
    };
    run([&](const AppHandle& app, const TaskScope&) {
        end_microphone_recordings_with_their_pages(app);
        auto started = std::async(std::launch::async, [&] {
            return start_microphone_recording(app, app.current_page("dashboard"), {});
        });
        ASSERT_EQ(opening.get_future().wait_for(5s), std::future_status::ready);
        end_page(app, "main");
        end_page(app, "dashboard");
        cancelled.set_value();
        EXPECT_EQ(started.get().error(), "Microphone recording cancelled before it started");
        EXPECT_TRUE(slot_is_empty(app));
        const auto capture = source->capture(0);
        ASSERT_TRUE(capture);
        EXPECT_TRUE(capture->closed->load());
    });
}

// A recording's events carry its id. One its page left behind (the page reloaded) is cancelled with that
// page and sends nothing more, so the next recording's page hears only its own; ids of recordings no longer
// running neither stop nor cancel the one that runs.
TEST_F(MicrophoneRecordingTest, EventsCarryTheRecordingsIdAndAnOrphanSendsNothingMore) {
    run([&](const AppHandle& app, const TaskScope& scope) {
        end_microphone_recordings_with_their_pages(app);
        Signal speech;
        speech.tone(kRate / 4);
        const auto orphan_capture = start(app);
        const std::uint64_t orphan = recording;
        play(*orphan_capture.channel, speech.samples());
        ASSERT_TRUE(log.wait_for("microphone-level", 1, 5s));
        // Another window's page ending leaves it running.
        end_page(app, "main");
        EXPECT_FALSE(slot_is_empty(app));
        end_page(app, "dashboard");
        EXPECT_TRUE(slot_is_empty(app));
        for (int i = 0; i < 100 && !orphan_capture.closed->load(); ++i) std::this_thread::sleep_for(10ms);
        EXPECT_TRUE(orphan_capture.closed->load());
        const std::size_t orphan_levels = log.payloads("microphone-level").size();

        const auto capture = start(app);
        ASSERT_NE(recording, orphan);
        EXPECT_EQ(outcome(stop_microphone_recording(app, scope, {orphan})),
                  "No microphone recording running");
        EXPECT_EQ(outcome(cancel_microphone_recording(app, {orphan})), "ok");
        play(*capture.channel, speech.samples());
        ASSERT_TRUE(log.wait_for("microphone-level", 2 * orphan_levels, 5s));
        ASSERT_EQ(outcome(stop(app, scope)), "ok");
        const auto [reason, samples] = result();
        EXPECT_EQ(reason, "stopped");
        EXPECT_FALSE(samples.empty());
        const auto levels = log.payloads("microphone-level");
        for (std::size_t i = 0; i < levels.size(); ++i) {
            EXPECT_EQ(levels[i]["recordingId"], i < orphan_levels ? orphan : recording) << i;
        }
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
