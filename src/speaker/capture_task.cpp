#include "speaker/capture_task.hpp"

#include <atomic>
#include <chrono>
#include <vector>

#include "common/log.hpp"
#include "speaker/audio_state.hpp"
#include "speaker/capture_events.hpp"
#include "speaker/continuous_recording.hpp"
#include "speaker/vad_capture.hpp"
#include "speaker/wakeup.hpp"

namespace talvero::speaker {

namespace {

using framework::AppHandle;
using framework::TaskScope;

// Samples taken from the ring at a time: about 85 ms at 48 kHz.
constexpr std::size_t kReadBlock = 4096;
// How long the task sleeps without a wake-up before it looks again anyway.
constexpr std::uint64_t kIdleWaitMs = 100;
// How often a continuous recording looks for a manual stop while no audio arrives.
constexpr std::uint64_t kStopPollMs = 10;

enum class Ending { audio_stopped, finished };

CaptureEvents emitter(const AppHandle& app, const std::shared_ptr<framework::EventGate>& gate) {
    return {
        [app, gate](std::string_view event, const Json& payload) { (void)app.emit(event, payload, gate); },
        [app, gate](std::string_view event, std::string bytes) {
            (void)app.emit_bytes(event, std::move(bytes), nullptr, gate);
        }};
}

// An application-level listener for as long as this lives, also when the task is aborted.
class Listening {
public:
    Listening(const AppHandle& app, std::string_view event, framework::EventListener listener)
        : app_(app), id_(app.listen(std::string(event), std::move(listener))) {}
    ~Listening() { app_.unlisten(id_); }
    Listening(const Listening&) = delete;
    Listening& operator=(const Listening&) = delete;

private:
    AppHandle app_;
    framework::ListenerId id_;
};

Ending run_vad_capture(const TaskScope& scope, AudioStream& stream, const VadConfig& config,
                       std::uint32_t sample_rate, CaptureEvents events) {
    VadCapture capture(config, sample_rate, std::move(events));
    const Wakeup wakeup;
    const Waker waker = wakeup.waker();
    std::vector<float> block(kReadBlock);
    for (;;) {
        const auto read = stream.channel().read(block, waker);
        switch (read.status) {
            case CaptureChannel::ReadStatus::samples:
                capture.push(std::span(block).first(read.count));
                // Audio may keep coming faster than the task ever waits: a stop must still get through.
                scope.checkpoint();
                break;
            case CaptureChannel::ReadStatus::pending:
                wakeup.wait(scope, kIdleWaitMs);
                break;
            case CaptureChannel::ReadStatus::ended:
                // An utterance still being collected is dropped.
                return Ending::audio_stopped;
        }
    }
}

Ending run_continuous_capture(const TaskScope& scope, const AppHandle& app, AudioStream& stream,
                              const VadConfig& config, std::uint32_t sample_rate, CaptureEvents events) {
    ContinuousRecording recording(config, sample_rate, std::move(events));
    const Wakeup wakeup;
    const Waker waker = wakeup.waker();
    auto stop = std::make_shared<std::atomic<bool>>(false);
    std::optional<Listening> manual_stop(std::in_place, app, events::kManualStopContinuous,
                                         [stop, waker](const Json&) {
                                             stop->store(true, std::memory_order_release);
                                             waker();
                                         });
    const auto started = std::chrono::steady_clock::now();
    recording.start();

    Ending ending = Ending::finished;
    std::vector<float> block(kReadBlock);
    while (!stop->load(std::memory_order_acquire)) {
        const auto read = stream.channel().read(block, waker);
        if (read.status == CaptureChannel::ReadStatus::ended) {
            log_line("Audio stream ended unexpectedly");
            ending = Ending::audio_stopped;
            break;
        }
        if (read.status == CaptureChannel::ReadStatus::pending) {
            wakeup.wait(scope, kStopPollMs);
            continue;
        }
        // Audio that arrives after the stop is not part of the recording.
        if (stop->load(std::memory_order_acquire)) break;
        if (recording.add(std::span(block).first(read.count), std::chrono::steady_clock::now() - started))
            break;
        scope.checkpoint();
    }
    manual_stop.reset();
    recording.finish();
    return ending;
}

// The end of a task that was not aborted: its entry leaves the task slot, and a capture whose audio stopped
// under it is reported as stopped.
void finish_capture(const AppHandle& app, std::uint64_t capture_id, Ending ending,
                    const std::shared_ptr<framework::EventGate>& gate) {
    AudioState& state = app.state<AudioState>();
    const bool was_current = state.release_capture_slot(capture_id);
    if (!was_current || ending != Ending::audio_stopped) return;
    (void)state.set_capturing(false);
    (void)app.emit(events::kCaptureStopped, nullptr, gate);
}

}  // namespace

void capture_task(const TaskScope& scope, const AppHandle& app, std::unique_ptr<AudioStream> stream,
                  const VadConfig& config, std::uint32_t sample_rate, std::uint64_t capture_id,
                  const std::shared_ptr<framework::EventGate>& gate) {
    const Ending ending =
        config.enabled ? run_vad_capture(scope, *stream, config, sample_rate, emitter(app, gate))
                       : run_continuous_capture(scope, app, *stream, config, sample_rate, emitter(app, gate));
    stream.reset();
    finish_capture(app, capture_id, ending, gate);
}

}  // namespace talvero::speaker
