/*
 * Runs one microphone recording as a task and implements the signals it shares with the commands.
 * record() moves blocks from the stream's channel into one buffer and feeds the level readings;
 * microphone_task() then lets the stream go, encodes the buffer and emits the ending events.
 * MicrophoneControl carries the stop request in and the finished mark out.
 */
#include "speaker/microphone_recording.hpp"

#include <algorithm>
#include <vector>

#include "common/log.hpp"
#include "speaker/audio_state.hpp"
#include "speaker/frequency_levels.hpp"
#include "speaker/wav.hpp"

namespace talvero::speaker {

namespace {

// Samples taken from the ring at a time: about 85 ms at 48 kHz.
constexpr std::size_t kReadBlock = 4096;
// How long the task sleeps without a wake-up before it looks for a stop again anyway.
constexpr std::uint64_t kIdleWaitMs = 20;

enum class Ending { stopped, limit, device_lost };

const char* reason_of(Ending ending) {
    switch (ending) {
        case Ending::stopped:
            return "stopped";
        case Ending::limit:
            return "limit";
        case Ending::device_lost:
            return "device-lost";
    }
    return "stopped";
}

Ending record(const framework::TaskScope& scope, const framework::AppHandle& app, AudioStream& stream,
              const MicrophoneControl& control, std::uint64_t recording_id, std::uint32_t rate,
              std::vector<float>& recorded) {
    // 48000 Hz gives 8,640,000 samples. Multiplying first keeps a rate such as 44100, no multiple
    // of 1000, from being rounded down.
    const std::size_t limit = static_cast<std::size_t>(rate) * kMicrophoneLimitMs / 1000;
    FrequencyLevels levels(rate);
    const auto emit_levels = [&app, recording_id](const FrequencyLevels::Levels& reading) {
        (void)app.emit(events::kMicrophoneLevel,
                       Json{{"recordingId", recording_id},
                            {"levels", std::vector<std::uint8_t>(reading.begin(), reading.end())}});
    };
    const Waker waker = control.wakeup().waker();
    std::vector<float> block(kReadBlock);
    while (!control.stop_requested()) {
        const auto read = stream.channel().read(block, waker);
        if (read.status == CaptureChannel::ReadStatus::ended) return Ending::device_lost;
        if (read.status == CaptureChannel::ReadStatus::pending) {
            control.wakeup().wait(scope, kIdleWaitMs);
            continue;
        }
        // recorded is still below the limit here, so the subtraction cannot wrap. With full blocks
        // at 48000 Hz, 2109 of them leave room for 1536 samples of the next.
        const auto taken = std::span(block).first(std::min(read.count, limit - recorded.size()));
        recorded.insert(recorded.end(), taken.begin(), taken.end());
        levels.push(taken, emit_levels);
        if (recorded.size() >= limit) return Ending::limit;
        // While data keeps coming the wait above is not reached, so each such block passes a
        // checkpoint here.
        scope.checkpoint();
    }
    return Ending::stopped;
}

}  // namespace

void MicrophoneControl::request_stop() {
    // Set before the wake-up, so the task it wakes finds the flag; the release pairs with the
    // acquire in stop_requested().
    stop_.store(true, std::memory_order_release);
    wakeup_.waker()();
}

void MicrophoneControl::mark_finished() {
    // Changing the flag under the mutex keeps a waiter from missing it between its check and its
    // sleep.
    std::lock_guard lock(mutex_);
    finished_ = true;
    finished_condition_.notify_all();
}

bool MicrophoneControl::wait_finished(const framework::TaskScope& scope, std::uint64_t timeout_ms) {
    std::unique_lock lock(mutex_);
    // The predicate lets a finish that came before the wait count too.
    return scope.wait_for(finished_condition_, lock, timeout_ms, [this] { return finished_; });
}

void microphone_task(const framework::TaskScope& scope, const framework::AppHandle& app,
                     std::unique_ptr<AudioStream> stream, std::shared_ptr<MicrophoneControl> control,
                     std::uint64_t recording_id) {
    const std::uint32_t rate = stream->sample_rate();
    std::vector<float> recorded;
    const Ending ending = record(scope, app, *stream, *control, recording_id, rate, recorded);
    // The stream is let go first, so it is not held while the recording is encoded and sent.
    stream.reset();
    if (ending == Ending::device_lost) {
        log_line("Microphone stopped delivering; the recording ends with what was recorded");
    }
    // The length comes from the samples, not a clock: 72000 at 48000 Hz are 1500 ms. The rate must
    // not be 0, which start_microphone_recording() ensures by its range check.
    const std::uint64_t duration_ms = recorded.size() * 1000 / rate;
    std::string wav = encode_wav(rate, recorded);
    // A cancel past the last wait still takes the recording back: it waits for an ending event under way and
    // keeps the rest from being sent. The slot is given back after them, so the next recording's events come
    // later.
    (void)app.emit(
        events::kMicrophoneRecordingEnded,
        Json{{"recordingId", recording_id}, {"reason", reason_of(ending)}, {"durationMs", duration_ms}},
        control->events());
    (void)app.emit_bytes(events::kMicrophoneRecording, std::move(wav), Json{{"recordingId", recording_id}},
                         control->events());
    // Released before the finished mark, so a stop that sees the mark leaves the slot free for the
    // next start.
    app.state<AudioState>().release_microphone_slot(recording_id);
    control->mark_finished();
}

}  // namespace talvero::speaker
