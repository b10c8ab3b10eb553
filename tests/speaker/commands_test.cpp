/*
 * Runs the capture commands in a headless application whose audio source is a fake, so a test
 * chooses the sample rate, the failures and the samples. A start opens a stream and leaves a
 * capture task reading its channel; the test takes that channel from source->capture(n), plays
 * audio into it and waits on the EventLog for what the task sends. Starts, stops and the task meet
 * in the guarded cells of AudioState: the task slot, the capturing flag and the VAD configuration.
 * The last test adds in-memory windows to compare what is logged with what reaches a page.
 */
#include "speaker/commands.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <stdexcept>
#include <thread>
#include <utility>

#include "framework/app_harness.hpp"
#include "framework/runtime.hpp"
#include "speaker/audio_app.hpp"
#include "speaker/audio_state.hpp"
#include "speaker/capture_task.hpp"
#include "speaker/event_log.hpp"
#include "speaker/fake_audio_source.hpp"
#include "speaker/signals.hpp"

namespace talvero::speaker {
namespace {

using namespace std::chrono_literals;
using framework::AppHandle;
using framework::TaskScope;
using testing::EventLog;
using testing::Signal;
using Clock = std::chrono::steady_clock;
constexpr std::size_t kHop = 1024;

// One utterance with its pre-speech and a silence that ends it.
Signal utterance() {
    Signal signal;
    // 12 chunks fill the pre-speech and 46 silent ones are enough to end the utterance. The signal
    // is 69632 samples long, but its WAV is expected to hold only the 12 and 10 chunks plus 7200
    // samples of the silence.
    signal.silence(12 * kHop).tone(10 * kHop).silence(46 * kHop);
    return signal;
}

// Feeds samples the way the audio thread does: 20 ms at a time.
void play(CaptureChannel& channel, std::span<const float> samples) {
    // 960 does not divide 1024, so chunks have to be put together across deliveries. The last
    // piece may be short: 69632 samples make 72 full pieces and one of 512. Nothing paces the
    // loop, so the channel has to hold whatever its reader has not yet taken.
    for (std::size_t at = 0; at < samples.size(); at += 960) {
        channel.deliver(samples.subspan(at, std::min<std::size_t>(960, samples.size() - at)));
    }
}

// The slot's lock is held only for this look and released on return, so a command called next can
// take it. An occupied slot means that a start or a capture has claimed it.
bool slot_is_empty(const AppHandle& app) {
    auto slot = app.state<AudioState>().stream_task->lock();
    return !slot.guard()->has_value();
}

// Throws while the lock is held, so that unwinding releases the cell and leaves it marked as
// poisoned. The exception ends here; the mark stays until clear_poison is called.
template <class T>
void poison(Guarded<T>& cell) {
    try {
        auto locked = cell.lock();
        throw std::runtime_error("a holder failed");
    } catch (const std::runtime_error&) {
    }
}

// Turns success and failure into one string, so a single comparison checks both and a failing test
// prints the error text itself.
std::string outcome(const Result<void>& result) { return result ? "ok" : result.error(); }

// Polls `condition` for up to 5 s; answers whether it came true.
bool eventually(const std::function<bool()>& condition) {
    // The condition is tested before the clock, so one that already holds returns at once without
    // a sleep. It runs on the calling thread and may be called many times, so it should only look
    // and change nothing.
    const auto deadline = Clock::now() + 5s;
    while (!condition()) {
        if (Clock::now() > deadline) return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

// The names of the events that the page of `window` has been sent, from its `from`-th script on.
std::vector<std::string> events_sent(const framework::MemoryWindowSystem& windows, std::string_view window,
                                     std::size_t from = 0) {
    // A page is sent its events as scripts that begin with this call. Other scripts in the
    // window's list are passed over, so only events are counted.
    static constexpr std::string_view kEmit = "window.__TALVERO__.emit(\"";
    std::vector<std::string> names;
    const auto state = windows.window(window);
    // A window that does not exist gives the same empty list as one that was sent no events.
    if (!state) return names;
    for (std::size_t i = from; i < state->scripts.size(); ++i) {
        const std::string& script = state->scripts[i];
        if (!script.starts_with(kEmit)) continue;
        // The name runs from just after the opening quote to the next quote, so a script beginning
        // with the prefix and then speech-start" yields speech-start.
        names.push_back(script.substr(kEmit.size(), script.find('"', kEmit.size()) - kEmit.size()));
    }
    return names;
}

// The source and the log belong to the fixture, not to the application, so a test can prepare them
// before run and change the source's rate or errors from inside the body. Googletest builds a new
// fixture for each test, which makes capture numbers and open counts start again at 0.
class AudioCommandsTest : public ::testing::Test {
protected:
    void run(const std::function<void(const AppHandle&, const TaskScope&)>& body) {
        testing::run_audio_app(source, log, body);
    }

    std::shared_ptr<testing::FakeAudioSource> source = std::make_shared<testing::FakeAudioSource>();
    EventLog log;
};

TEST_F(AudioCommandsTest, StartSegmentsSpeechUntilStopped) {
    run([&](const AppHandle& app, const TaskScope& scope) {
        ASSERT_EQ(outcome(start_system_audio_capture(app, app.current_page("main"), {})), "ok");
        const auto capture = source->capture(0);
        ASSERT_TRUE(capture);
        // No device was named in the request, and that reaches the source as nullopt rather than
        // as an empty name.
        EXPECT_EQ(capture->device_id, std::nullopt);
        EXPECT_EQ(log.payloads("capture-started"), std::vector<Json>{48000});
        EXPECT_EQ(*get_capture_status(app), true);

        play(*capture->channel, utterance().samples());
        ASSERT_TRUE(log.wait_for("speech-detected", 1, 5s));
        EXPECT_EQ(testing::wav_samples(log.payloads("speech-detected").at(0), 48000).size(),
                  12 * kHop + 10 * kHop + 7200);

        // A stop takes at least 500 ms to answer. By then the stream is closed, the flag is down
        // and the slot is free, which is why the checks after it need no polling.
        const auto stopping = Clock::now();
        ASSERT_EQ(outcome(stop_system_audio_capture(app, scope)), "ok");
        EXPECT_GE(Clock::now() - stopping, 500ms);
        EXPECT_TRUE(capture->closed->load());
        EXPECT_EQ(*get_capture_status(app), false);
        EXPECT_TRUE(slot_is_empty(app));
        EXPECT_EQ(log.names(), (std::vector<std::string>{"capture-started", "speech-start", "speech-detected",
                                                         "capture-stopped"}));
    });
}

TEST_F(AudioCommandsTest, FailedStartsLeaveNothingBehind) {
    VadConfig small_hop;
    small_hop.hop_size = 512;
    VadConfig zero_hop;
    zero_hop.hop_size = 0;
    VadConfig huge_pre_speech;
    // A thousand million chunks exceed the limit of 2880000 samples even with a hop_size of 1, so
    // the case does not depend on the default hop.
    huge_pre_speech.pre_speech_chunks = 1'000'000'000;
    struct Case {
        const char* name;
        std::optional<std::string> open_error;
        std::uint32_t rate;
        std::optional<VadConfig> given;
        const char* error;
        // The first case stores small_hop although its open fails. The next two give no
        // configuration and the last two give one that is refused, so small_hop stays stored to
        // the end of the table.
        VadConfig stored_after;
        // A running total, because the cases share one source. A failed open is not counted, a bad
        // rate is found only once the stream is open, and a bad configuration is refused before
        // the device is touched, so the count goes 0, 1, 2, 2, 2.
        std::size_t opened;
    };
    const Case cases[] = {
        {"no sound server", "Connection refused", 48000, small_hop,
         "Failed to access system audio: Connection refused", small_hop, 0},
        {"rate below 8 kHz", std::nullopt, 7999, std::nullopt,
         "Invalid sample rate: 7999. Expected 8000-96000 Hz", small_hop, 1},
        {"rate above 96 kHz", std::nullopt, 96001, std::nullopt,
         "Invalid sample rate: 96001. Expected 8000-96000 Hz", small_hop, 2},
        {"hop_size 0", std::nullopt, 48000, zero_hop, "Invalid hop_size: must be at least 1", small_hop, 2},
        {"pre-speech beyond reason", std::nullopt, 48000, huge_pre_speech,
         "Invalid pre_speech_chunks: hop_size x pre_speech_chunks must be at most 2880000 samples", small_hop,
         2},
    };
    run([&](const AppHandle& app, const TaskScope&) {
        for (const Case& c : cases) {
            source->open_error = c.open_error;
            source->rate = c.rate;
            ::testing::internal::CaptureStderr();
            EXPECT_EQ(
                outcome(start_system_audio_capture(app, app.current_page("main"), {c.given, std::nullopt})),
                c.error)
                << c.name;
            ::testing::internal::GetCapturedStderr();
            // A given configuration that passed its check stays stored even though the start failed.
            EXPECT_EQ(*get_vad_config(app), c.stored_after) << c.name;
            EXPECT_EQ(source->open_count(), c.opened) << c.name;
            // With no stream opened yet, opened - 1 would wrap around. In the last two cases this
            // looks again at the stream of the case before them.
            if (c.opened > 0) {
                EXPECT_TRUE(source->capture(c.opened - 1)->closed->load()) << c.name;
            }
            EXPECT_TRUE(slot_is_empty(app)) << c.name;
            EXPECT_EQ(*get_capture_status(app), false) << c.name;
        }
        EXPECT_TRUE(log.names().empty());
    });
}

TEST_F(AudioCommandsTest, SecondStartIsRefusedAndStoresNothing) {
    run([&](const AppHandle& app, const TaskScope& scope) {
        ASSERT_EQ(outcome(start_system_audio_capture(app, app.current_page("main"),
                                                     {std::nullopt, std::string("headset")})),
                  "ok");
        EXPECT_EQ(source->capture(0)->device_id, "headset");
        // The running capture is found before the configuration is stored or the device opened:
        // after the refusal the default configuration is still in place and the source has been
        // opened once.
        VadConfig other;
        other.hop_size = 256;
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(outcome(start_system_audio_capture(app, app.current_page("main"), {other, std::nullopt})),
                  "Capture already running");
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Capture already running\n");
        EXPECT_EQ(*get_vad_config(app), VadConfig{});
        EXPECT_EQ(source->open_count(), 1u);
        ASSERT_EQ(outcome(stop_system_audio_capture(app, scope)), "ok");
    });
}

// Two starts at once: the second is refused while the first is still opening its device, and the one
// capture that results can be stopped.
TEST_F(AudioCommandsTest, OverlappingStartsLeaveOneStoppableCapture) {
    std::promise<void> first_opening;
    std::promise<void> let_first_finish;
    std::shared_future<void> released = let_first_finish.get_future().share();
    std::atomic<int> opens = 0;
    // The source calls this inside open. Only the first call blocks, so a second start that
    // wrongly got as far as its device would show up in the open count instead of hanging the
    // test.
    source->before_open = [&] {
        if (opens++ == 0) {
            first_opening.set_value();
            released.wait();
        }
    };
    run([&](const AppHandle& app, const TaskScope& scope) {
        std::promise<std::string> first_outcome;
        // The first start needs a task of its own, since it blocks inside open while the test
        // makes the second one. The promises are captured by reference, which holds because the
        // body waits for the outcome before it leaves.
        app.runtime().spawn([&, app](TaskScope&) {
            first_outcome.set_value(outcome(start_system_audio_capture(app, app.current_page("main"), {})));
        });
        // Waiting here makes sure that the first start is already inside open, so which of the two
        // is refused does not depend on timing.
        first_opening.get_future().wait();
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(outcome(start_system_audio_capture(app, app.current_page("main"), {})),
                  "Capture already running");
        ::testing::internal::GetCapturedStderr();
        // The first start can finish only after this, so the release has to come before the wait
        // for its outcome.
        let_first_finish.set_value();
        EXPECT_EQ(first_outcome.get_future().get(), "ok");

        ASSERT_EQ(outcome(stop_system_audio_capture(app, scope)), "ok");
        EXPECT_EQ(source->open_count(), 1u);
        EXPECT_TRUE(source->capture(0)->closed->load());
        EXPECT_TRUE(slot_is_empty(app));
    });
}

// A stop that arrives while a start is still opening its device (a slow sound server): once the stop has
// answered, that start has ended without capturing and its stream is closed.
TEST_F(AudioCommandsTest, StopDuringASlowOpenEndsTheStart) {
    std::promise<void> opening;
    std::promise<void> let_open_finish;
    std::shared_future<void> released = let_open_finish.get_future().share();
    // The flag lives in the lambda and is used up by the first open, so the start at the end of
    // the test opens its device without waiting.
    source->before_open = [&, first = true]() mutable {
        if (!std::exchange(first, false)) return;
        opening.set_value();
        released.wait();
    };
    run([&](const AppHandle& app, const TaskScope& scope) {
        std::promise<std::string> start_outcome;
        app.runtime().spawn([&, app](TaskScope&) {
            start_outcome.set_value(outcome(start_system_audio_capture(app, app.current_page("main"), {})));
        });
        opening.get_future().wait();

        std::promise<std::string> stop_outcome;
        // The stop waits for the start that is still opening, so it cannot run in the test body,
        // which has to stay free to let the device finish.
        app.runtime().spawn([&, app](TaskScope& stop_scope) {
            stop_outcome.set_value(outcome(stop_system_audio_capture(app, stop_scope)));
        });
        // The stop has met the start still opening; then the device opens.
        scope.sleep_ms(100);
        let_open_finish.set_value();

        EXPECT_EQ(stop_outcome.get_future().get(), "ok");
        // These checks follow the stop's answer directly, without polling: the stream that opened
        // late must already be closed and the slot free by then.
        EXPECT_TRUE(source->capture(0)->closed->load());
        EXPECT_TRUE(slot_is_empty(app));
        EXPECT_EQ(*get_capture_status(app), false);
        EXPECT_EQ(start_outcome.get_future().get(), "Capture stopped before it started");
        // The start never got as far as capture-started, so the stop's own event is the only one.
        EXPECT_EQ(log.names(), std::vector<std::string>{"capture-stopped"});

        // Nothing is left to refuse the next start.
        ASSERT_EQ(outcome(start_system_audio_capture(app, app.current_page("main"), {})), "ok");
        ASSERT_EQ(outcome(stop_system_audio_capture(app, scope)), "ok");
    });
}

TEST_F(AudioCommandsTest, CaptureThatLosesItsAudioIsReportedStopped) {
    run([&](const AppHandle& app, const TaskScope&) {
        ASSERT_EQ(outcome(start_system_audio_capture(app, app.current_page("main"), {})), "ok");
        const auto capture = source->capture(0);
        // Half an utterance, then the device goes away: the pending utterance is dropped.
        play(*capture->channel, Signal().tone(10 * kHop).samples());
        capture->channel->end();
        // Slot, flag and stream are checked straight after this event, so the ending task has to
        // settle all three before it sends capture-stopped.
        ASSERT_TRUE(log.wait_for("capture-stopped", 1, 5s));
        EXPECT_EQ(log.names(),
                  (std::vector<std::string>{"capture-started", "speech-start", "capture-stopped"}));
        EXPECT_EQ(*get_capture_status(app), false);
        EXPECT_TRUE(slot_is_empty(app));
        EXPECT_TRUE(capture->closed->load());
    });
}

// A capture whose audio stops just after a stop and a new start have replaced it: its end must not touch
// the new capture's slot, flag or listeners.
TEST_F(AudioCommandsTest, AnOldCaptureEndingLateLeavesTheNewOneAlone) {
    run([&](const AppHandle& app, const TaskScope& scope) {
        AudioState& state = app.state<AudioState>();
        // The newer capture is put in place by hand, as a slot and a raised flag with no task
        // behind it. That leaves the older task, whose id is one lower, as the only thing that
        // could change them.
        const std::uint64_t newer = state.next_capture_id();
        *state.stream_task->lock().guard() =
            CaptureSlot{newer, "main", std::make_shared<framework::EventGate>(), std::nullopt};
        *state.is_capturing->lock().guard() = true;

        auto older = source->open(std::nullopt);
        ASSERT_TRUE(older.ok());
        (*older)->channel().end();
        // Called directly instead of spawned: the channel has already ended, so the task returns
        // by itself and its whole cleanup is over when the checks begin. It compares its own id
        // with the slot's to know that the slot is no longer its own.
        capture_task(scope, app, std::move(*older), VadConfig{}, 48000, newer - 1,
                     std::make_shared<framework::EventGate>());

        // The slot is copied out and the lock released at the end of the statement. An empty slot
        // is then compared as id 0, which differs from the id expected.
        const std::optional<CaptureSlot> slot = *state.stream_task->lock().guard();
        EXPECT_EQ(slot ? slot->id : 0, newer);
        EXPECT_EQ(*get_capture_status(app), true);
        EXPECT_TRUE(log.names().empty());
        EXPECT_TRUE(source->capture(0)->closed->load());
    });
}

TEST_F(AudioCommandsTest, ContinuousRecordingEndsOnManualStopAndLeavesTheFlagSet) {
    run([&](const AppHandle& app, const TaskScope& scope) {
        VadConfig continuous;
        continuous.enabled = false;
        // The limit is far longer than the waits in this test, so only the manual stop can end the
        // recording in time.
        continuous.max_recording_duration_secs = 60;
        ASSERT_EQ(
            outcome(start_system_audio_capture(app, app.current_page("main"), {continuous, std::nullopt})),
            "ok");
        ASSERT_TRUE(log.wait_for("continuous-recording-start", 1, 5s));
        EXPECT_EQ(log.payloads("continuous-recording-start"), std::vector<Json>{60});
        play(*source->capture(0)->channel, Signal().tone(2 * 48000).samples());
        ASSERT_TRUE(log.wait_for("recording-progress", 2, 5s));

        // With no audio flowing, the stop is still noticed: the recording does not wait for its limit.
        ASSERT_EQ(outcome(manual_stop_continuous(app, scope)), "ok");
        ASSERT_TRUE(log.wait_for("continuous-recording-stopped", 1, 2s));
        EXPECT_EQ(log.names(), (std::vector<std::string>{"capture-started", "continuous-recording-start",
                                                         "recording-progress", "recording-progress",
                                                         "speech-detected", "continuous-recording-stopped"}));
        // A continuous recording keeps all it was given, 96000 samples here, with no pre-speech
        // added and no silence cut off.
        EXPECT_EQ(testing::wav_samples(log.payloads("speech-detected").at(0), 48000).size(), 2u * 48000);

        // The recording was the whole capture: the slot is free, the flag stays until a stop.
        EXPECT_TRUE(slot_is_empty(app));
        // The start that follows is accepted although the flag is still up: what refuses a start
        // is an occupied slot, not the flag. Only the full stop lowers the flag.
        EXPECT_EQ(*get_capture_status(app), true);
        ASSERT_EQ(outcome(start_system_audio_capture(app, app.current_page("main"), {})), "ok");
        ASSERT_EQ(outcome(stop_system_audio_capture(app, scope)), "ok");
        EXPECT_EQ(*get_capture_status(app), false);
    });
}

TEST_F(AudioCommandsTest, StopWithNothingRunningStillReports) {
    run([&](const AppHandle& app, const TaskScope& scope) {
        // With no capture to end, a stop still takes its 500 ms and sends one capture-stopped with
        // a null payload.
        const auto stopping = Clock::now();
        ASSERT_EQ(outcome(stop_system_audio_capture(app, scope)), "ok");
        EXPECT_GE(Clock::now() - stopping, 500ms);
        EXPECT_EQ(log.names(), std::vector<std::string>{"capture-stopped"});
        EXPECT_EQ(log.payloads("capture-stopped").at(0), nullptr);
    });
}

TEST_F(AudioCommandsTest, UpdateVadConfigChecksBeforeReplacing) {
    run([&](const AppHandle& app, const TaskScope&) {
        EXPECT_EQ(*get_vad_config(app), VadConfig{});
        VadConfig wanted;
        // 1.0 is the top of the accepted range for sensitivity_rms, so the bound itself must pass.
        wanted.sensitivity_rms = 1.0f;
        wanted.max_recording_duration_secs = 3600;
        EXPECT_EQ(outcome(update_vad_config(app, {wanted})), "ok");
        EXPECT_EQ(*get_vad_config(app), wanted);
        VadConfig refused = wanted;
        refused.hop_size = 0;
        EXPECT_EQ(outcome(update_vad_config(app, {refused})), "Invalid hop_size: must be at least 1");
        // hop_size is still 0 here, yet the answer names sensitivity_rms: that field is checked
        // first, and only the first fault found is reported.
        refused.sensitivity_rms = -0.01f;
        EXPECT_EQ(outcome(update_vad_config(app, {refused})), "Invalid sensitivity_rms: must be 0.0-1.0");
        EXPECT_EQ(*get_vad_config(app), wanted);
    });
}

TEST_F(AudioCommandsTest, ProbesAndDeviceLists) {
    source->outputs = {{"speakers", "Speakers", true}, {"headset", "Headset", false}};
    source->inputs = {{"mic", "Microphone", true}};
    run([&](const AppHandle& app, const TaskScope&) {
        source->rate = 44100;
        EXPECT_TRUE(check_system_audio_access(app));
        EXPECT_EQ(*get_audio_sample_rate(app), 44100u);
        // The access check and the rate query each open a stream of their own, captures 0 and 1,
        // and must close it again before they answer.
        EXPECT_TRUE(source->capture(0)->closed->load());
        EXPECT_TRUE(source->capture(1)->closed->load());
        EXPECT_EQ(*get_output_devices(app), source->outputs);
        EXPECT_EQ(*get_input_devices(app), source->inputs);
        EXPECT_EQ(outcome(request_system_audio_access(app)), "ok");

        source->open_error = "Connection refused";
        source->list_error = "Access denied";
        ::testing::internal::CaptureStderr();
        // The order of these four calls is the order of the lines expected on stderr. The access
        // check only says no, so its reason appears nowhere but in that log, while the others also
        // return theirs.
        EXPECT_FALSE(check_system_audio_access(app));
        const auto rate = get_audio_sample_rate(app);
        const auto outputs = get_output_devices(app);
        const auto inputs = get_input_devices(app);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(),
                  "System audio access check failed: Connection refused\n"
                  "Failed to create speaker input: Connection refused\n"
                  "Failed to get output devices: Access denied\n"
                  "Failed to get input devices: Access denied\n");
        EXPECT_EQ(rate.error(), "Failed to access system audio: Connection refused");
        EXPECT_EQ(outputs.error(), "Failed to get output devices: Access denied");
        EXPECT_EQ(inputs.error(), "Failed to get input devices: Access denied");
        EXPECT_TRUE(log.names().empty());
    });
}

TEST_F(AudioCommandsTest, PoisonedCellsAnswerWithTheirContext) {
    const std::string poisoned = ": poisoned lock: another task failed inside";
    run([&](const AppHandle& app, const TaskScope& scope) {
        // The cells are poisoned one at a time, and each is cleared before the next. A slot left
        // poisoned would stop a later start at its first step, so the messages for the other cells
        // would not be reached.
        AudioState& state = app.state<AudioState>();
        poison(*state.stream_task);
        EXPECT_EQ(outcome(start_system_audio_capture(app, app.current_page("main"), {})),
                  "Failed to acquire lock" + poisoned);
        EXPECT_EQ(outcome(stop_system_audio_capture(app, scope)), "Failed to acquire task lock" + poisoned);
        state.stream_task->clear_poison();

        // The configuration cell is met at two points of a start. A given configuration is stored
        // before the device opens; without one, the stored configuration is read once the stream
        // is open, so that stream has to be closed again.
        poison(*state.vad_config);
        EXPECT_EQ(
            outcome(start_system_audio_capture(app, app.current_page("main"), {VadConfig{}, std::nullopt})),
            "Failed to acquire VAD config lock" + poisoned);
        EXPECT_EQ(outcome(start_system_audio_capture(app, app.current_page("main"), {})),
                  "Failed to read VAD config" + poisoned);
        EXPECT_TRUE(source->capture(0)->closed->load());
        EXPECT_EQ(get_vad_config(app).error(), "Failed to get VAD config" + poisoned);
        EXPECT_EQ(outcome(update_vad_config(app, {VadConfig{}})), "Failed to update VAD config" + poisoned);
        state.vad_config->clear_poison();

        poison(*state.is_capturing);
        EXPECT_EQ(outcome(start_system_audio_capture(app, app.current_page("main"), {})),
                  "Failed to set capturing state" + poisoned);
        EXPECT_EQ(get_capture_status(app).error(), "Failed to get capture status" + poisoned);
        EXPECT_EQ(outcome(stop_system_audio_capture(app, scope)),
                  "Failed to update capturing state" + poisoned);
        state.is_capturing->clear_poison();

        // The failed starts must give back the slot they had claimed, or the next start would be
        // refused as already running.
        EXPECT_TRUE(slot_is_empty(app));
        // Two starts got as far as the device: the one that failed to read the configuration and
        // the one that failed to set the flag.
        EXPECT_EQ(source->open_count(), 2u);
    });
}

// The task slot poisoned while a start opens its device: the start cannot record its task, so it stops
// the task instead of leaving a capture that nothing could stop.
TEST_F(AudioCommandsTest, StartThatCannotStoreItsTaskStopsIt) {
    run([&](const AppHandle& app, const TaskScope&) {
        // Poisoning takes the slot's lock from inside open, so a start must not hold that lock
        // while its device opens, or this would deadlock.
        source->before_open = [&] { poison(*app.state<AudioState>().stream_task); };
        EXPECT_EQ(outcome(start_system_audio_capture(app, app.current_page("main"), {})),
                  "Failed to store task: poisoned lock: another task failed inside");
        // The start answers without waiting for the task it has told to stop, so the closing of
        // the stream is polled for, up to 2 s.
        const auto deadline = Clock::now() + 2s;
        while (!source->capture(0)->closed->load() && Clock::now() < deadline)
            std::this_thread::sleep_for(5ms);
        EXPECT_TRUE(source->capture(0)->closed->load());
    });
}

// A capture belongs to the page that started it. When that page ends (a reload, its window closed) the
// capture stops, the utterance it was collecting is dropped, and nothing of it reaches the page that comes
// next under the same window, not even the events already on their way to the pages when the end came.
// Another window's page ending leaves it running.
TEST(CaptureOfAPage, EndsWithThePageThatStartedIt) {
    struct Case {
        const char* name;
        const char* ended;  // the window whose page ends
        bool window_closed;
        bool capture_ends;
    };
    const Case cases[] = {
        {"its page reloaded", "main", false, true},
        {"its window closed and opened again", "main", true, true},
        {"another window's page reloaded", "dashboard", false, false},
        {"another window closed", "dashboard", true, false},
    };
    // What the log holds when the page ends: one whole utterance and the start of a second. If the
    // capture ends with its page, nothing may be added, not even a capture-stopped.
    const std::vector<std::string> before_the_end = {"capture-started", "speech-start", "speech-detected",
                                                     "speech-start"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto source = std::make_shared<testing::FakeAudioSource>();
        EventLog log;
        // Each case gets its own harness, so the windows and the scripts they were sent do not
        // carry over from the case before.
        const framework::AppHarness harness;
        const framework::MemoryWindowSystem& windows = *harness.windows;
        testing::run_audio_app(
            source, log,
            [&](const AppHandle& app, const TaskScope& scope) {
                // Connects the end of a page to the end of its capture. It is set up before any
                // window exists, so no page can end unnoticed.
                end_captures_with_their_pages(app);
                for (const char* label : {"main", "dashboard"}) {
                    ASSERT_TRUE(app.create_window(framework::AppHarness::window(label)).ok());
                }
                ASSERT_TRUE(app.page_listeners().listen(app.current_page("main"), "speech-detected").ok());
                ASSERT_EQ(outcome(start_system_audio_capture(app, app.current_page("main"), {})), "ok");
                const auto capture = source->capture(0);
                ASSERT_TRUE(capture);
                // Waits until capture-started has reached the page. Otherwise it could still be
                // queued and be counted among the events of the next page.
                ASSERT_TRUE(eventually([&] { return !events_sent(windows, "main").empty(); }));

                std::size_t next_page_from = 0;
                (void)app.runtime().run_on_main([&]() -> Result<void> {
                    // Taken by the capture while the main thread is held here: the events of a whole
                    // utterance and of the next one's start wait in its queue when the page ends.
                    play(*capture->channel, utterance().samples());
                    play(*capture->channel, Signal().tone(10 * kHop).samples());
                    // The log fills from the capture's own task, so this wait can succeed while
                    // the main thread is held. Delivery to the pages needs that thread, which
                    // keeps the events queued until this job ends.
                    EXPECT_TRUE(log.wait_for("speech-start", 2, 5s));
                    // Closing destroys the window and makes a new one under the same label, while
                    // a reload puts a new page into the same window. Either way the label alone
                    // cannot tell the old page from the new one.
                    if (c.window_closed) {
                        (void)harness.windows->destroy(c.ended);
                        (void)harness.windows->create(framework::AppHarness::window(c.ended));
                    } else {
                        harness.windows->replace_page(c.ended);
                    }
                    // The next page listens as the one before did.
                    (void)app.page_listeners().listen(app.current_page(c.ended), "speech-detected");
                    // Taken while the main thread is still held, so the events waiting in the
                    // queue fall after this index and can be told from those already sent.
                    next_page_from = windows.window("main")->scripts.size();
                    return {};
                });
                // The silence that would end the utterance under way.
                play(*capture->channel, Signal().silence(46 * kHop).samples());

                if (c.capture_ends) {
                    EXPECT_TRUE(eventually([&] { return capture->closed->load(); }));
                    EXPECT_TRUE(slot_is_empty(app));
                    EXPECT_EQ(*get_capture_status(app), false);
                    EXPECT_EQ(log.names(), before_the_end);
                } else {
                    // The second speech-detected shows that the silence just played reached a
                    // capture that is still running.
                    ASSERT_TRUE(log.wait_for("speech-detected", 2, 5s));
                    EXPECT_FALSE(capture->closed->load());
                }
                // A job queued now runs after every event sent before it.
                (void)app.runtime().run_on_main([] { return Result<void>(); });
                // A capture that goes on delivers the three events that were queued when the page
                // ended, then the speech-detected of the second utterance: four in all. One that
                // ended must deliver none, the queued ones included.
                const std::vector<std::string> next_page_hears =
                    c.capture_ends ? std::vector<std::string>{}
                                   : std::vector<std::string>{"speech-start", "speech-detected",
                                                              "speech-start", "speech-detected"};
                EXPECT_EQ(events_sent(windows, "main", next_page_from), next_page_hears);

                // The page after starts a capture of its own and hears that one.
                if (!c.capture_ends) {
                    // Where the capture ended with its page the slot is already free; here it is
                    // still taken and would refuse the next start.
                    ASSERT_EQ(outcome(stop_system_audio_capture(app, scope)), "ok");
                }
                ASSERT_EQ(outcome(start_system_audio_capture(app, app.current_page("main"), {})), "ok");
                // The last event is looked at, not just any: where the first capture ran on, the
                // window's list already holds an earlier capture-started.
                EXPECT_TRUE(eventually([&] {
                    const auto sent = events_sent(windows, "main");
                    return !sent.empty() && sent.back() == "capture-started";
                }));
                ASSERT_EQ(outcome(stop_system_audio_capture(app, scope)), "ok");
            },
            harness);
    }
}

}  // namespace
}  // namespace talvero::speaker
