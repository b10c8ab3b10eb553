#include "speaker/commands.hpp"

#include "common/log.hpp"
#include "framework/runtime.hpp"
#include "speaker/audio_state.hpp"
#include "speaker/capture_events.hpp"
#include "speaker/capture_task.hpp"
#include "speaker/wav.hpp"

namespace talvero::speaker {

namespace {

using framework::AppHandle;
using framework::TaskScope;

constexpr std::uint64_t kStopSettleMs = 300;
constexpr std::uint64_t kStopReportMs = 200;
constexpr std::uint64_t kManualStopMs = 20;
// How often a stop looks whether a start it met while opening has ended.
constexpr std::uint64_t kPendingStartPollMs = 5;
constexpr const char* kStoppedBeforeStart = "Capture stopped before it started";

// A start's claim on the task slot: given back on every way out of the start that does not spawn a task.
class SlotReservation {
public:
    SlotReservation(AudioState& state, std::uint64_t id) : state_(state), id_(id) {}
    ~SlotReservation() {
        if (held_) state_.release_capture_slot(id_);
    }
    SlotReservation(const SlotReservation&) = delete;
    SlotReservation& operator=(const SlotReservation&) = delete;

    void hand_to_task() { held_ = false; }

private:
    AudioState& state_;
    std::uint64_t id_;
    bool held_ = true;
};

Result<std::unique_ptr<AudioStream>> open_capture(AudioState& state,
                                                  const std::optional<std::string>& device_id) {
    Result<std::unique_ptr<AudioStream>> stream = state.source().open(device_id);
    if (!stream) {
        log_line("Failed to create speaker input: " + stream.error());
        return error("Failed to access system audio: " + stream.error());
    }
    return stream;
}

bool stop_requested(AudioState& state, std::uint64_t capture_id) {
    // A poisoned slot is reported where the start stores its task.
    auto slot = state.stream_task->lock();
    const std::optional<CaptureSlot>& current = *slot.guard();
    return current && current->id == capture_id && current->stop_requested;
}

// Aborts the slot's capture and empties the slot; a start still opening its device is asked instead to end
// without capturing. True when the capture has ended.
bool end_capture(std::optional<CaptureSlot>& current) {
    if (!current->task) {
        current->stop_requested = true;
        return false;
    }
    current->task->abort();
    current.reset();
    return true;
}

// Ends the capture the task slot holds. A start still opening its device is asked to end and waited for
// (the sound server's own timeouts bound the open), so that no capture outlives the stop.
Result<void> end_current_capture(AudioState& state, const TaskScope& scope) {
    std::optional<std::uint64_t> waiting_for;
    for (;;) {
        {
            auto slot = state.stream_task->lock();
            if (!slot) return error("Failed to acquire task lock: " + slot.error());
            std::optional<CaptureSlot>& current = *slot.guard();
            if (!current || (waiting_for && current->id != *waiting_for)) return {};
            waiting_for = current->id;
            if (end_capture(current)) return {};
        }
        scope.sleep_ms(kPendingStartPollMs);
    }
}

// Ends the capture that the page of `window` started, without a word to any page: the page is gone, and the
// one that replaces it starts with nothing running. Runs on the main thread, so a start still opening its
// device is not waited for; it ends by itself.
Result<void> end_capture_of_page(AudioState& state, const std::string& window) {
    std::shared_ptr<framework::EventGate> gate;
    bool ended = false;
    {
        auto slot = state.stream_task->lock();
        if (!slot) return error("Failed to acquire task lock: " + slot.error());
        std::optional<CaptureSlot>& current = *slot.guard();
        if (!current || current->window != window) return {};
        gate = current->events;
        ended = end_capture(current);
    }
    // An utterance the task is sending now goes no further than the listeners in the host.
    gate->close();
    if (!ended) return {};
    return state.set_capturing(false);
}

Result<std::vector<AudioDevice>> reported_list(Result<std::vector<AudioDevice>> devices,
                                               const std::string& context) {
    if (devices) return devices;
    log_line(context + devices.error());
    return error(context + devices.error());
}

}  // namespace

Result<void> start_system_audio_capture(const AppHandle& app, const framework::PageRef& page,
                                        const StartCaptureArgs& args) {
    AudioState& state = app.state<AudioState>();
    const std::uint64_t capture_id = state.next_capture_id();
    auto gate = std::make_shared<framework::EventGate>();
    {
        auto slot = state.stream_task->lock();
        if (!slot) return error("Failed to acquire lock: " + slot.error());
        if (slot.guard()->has_value()) {
            log_line("Capture already running");
            return error("Capture already running");
        }
        *slot.guard() = CaptureSlot{capture_id, page.window, gate, std::nullopt};
    }
    SlotReservation reservation(state, capture_id);
    if (Result<void> current = app.check_page_current(page); !current) return current;

    if (args.vad_config) {
        // Refused before it is stored: settings that would hang or exhaust the capture must not stay behind.
        if (Result<void> limits = check_capture_limits(*args.vad_config); !limits) return limits;
        auto stored = state.vad_config->lock();
        if (!stored) return error("Failed to acquire VAD config lock: " + stored.error());
        *stored.guard() = *args.vad_config;
    }

    Result<std::unique_ptr<AudioStream>> stream = open_capture(state, args.device_id);
    if (!stream) return error(stream.error());
    const std::uint32_t rate = (*stream)->sample_rate();
    if (rate < kMinSampleRate || rate > kMaxSampleRate) {
        log_line("Invalid sample rate: " + std::to_string(rate));
        return error("Invalid sample rate: " + std::to_string(rate) + ". Expected 8000-96000 Hz");
    }
    if (stop_requested(state, capture_id)) return error(kStoppedBeforeStart);

    VadConfig config;
    {
        auto stored = state.vad_config->lock();
        if (!stored) return error("Failed to read VAD config: " + stored.error());
        config = *stored.guard();
    }
    if (Result<void> set = state.set_capturing(true); !set)
        return error("Failed to set capturing state: " + set.error());
    (void)app.emit(events::kCaptureStarted, rate, gate);

    framework::TaskHandle task = app.runtime().spawn(
        [app, stream = std::move(*stream), config, rate, capture_id, gate](TaskScope& scope) mutable {
            capture_task(scope, app, std::move(stream), config, rate, capture_id, gate);
        });
    reservation.hand_to_task();

    {
        auto slot = state.stream_task->lock();
        if (!slot) {
            // Nothing could ever stop a capture the slot does not know of.
            task.abort();
            return error("Failed to store task: " + slot.error());
        }
        std::optional<CaptureSlot>& current = *slot.guard();
        // Otherwise the capture has already ended by itself and given its entry back.
        if (!current || current->id != capture_id) return {};
        if (!current->stop_requested) {
            current->task = std::move(task);
            return {};
        }
        task.abort();
        current.reset();
    }
    // What asked for the end may have cleared the flag before it was set.
    (void)state.set_capturing(false);
    return error(kStoppedBeforeStart);
}

Result<void> stop_system_audio_capture(const AppHandle& app, const TaskScope& scope) {
    AudioState& state = app.state<AudioState>();
    if (Result<void> ended = end_current_capture(state, scope); !ended) return ended;
    scope.sleep_ms(kStopSettleMs);
    if (Result<void> cleared = state.set_capturing(false); !cleared)
        return error("Failed to update capturing state: " + cleared.error());
    scope.sleep_ms(kStopReportMs);
    (void)app.emit(events::kCaptureStopped, nullptr);
    return {};
}

Result<void> manual_stop_continuous(const AppHandle& app, const TaskScope& scope) {
    (void)app.emit(events::kManualStopContinuous, nullptr);
    scope.sleep_ms(kManualStopMs);
    return {};
}

Result<bool> get_capture_status(const AppHandle& app) {
    auto capturing = app.state<AudioState>().is_capturing->lock();
    if (!capturing) return error("Failed to get capture status: " + capturing.error());
    return *capturing.guard();
}

Result<VadConfig> get_vad_config(const AppHandle& app) {
    auto stored = app.state<AudioState>().vad_config->lock();
    if (!stored) return error("Failed to get VAD config: " + stored.error());
    return *stored.guard();
}

Result<void> update_vad_config(const AppHandle& app, const UpdateVadConfigArgs& args) {
    if (Result<void> accepted = check_vad_config_update(args.config); !accepted) return accepted;
    auto stored = app.state<AudioState>().vad_config->lock();
    if (!stored) return error("Failed to update VAD config: " + stored.error());
    *stored.guard() = args.config;
    return {};
}

bool check_system_audio_access(const AppHandle& app) {
    const Result<std::unique_ptr<AudioStream>> stream = app.state<AudioState>().source().open(std::nullopt);
    if (!stream) log_line("System audio access check failed: " + stream.error());
    return stream.ok();
}

Result<void> request_system_audio_access(const AppHandle&) { return {}; }

Result<std::uint32_t> get_audio_sample_rate(const AppHandle& app) {
    Result<std::unique_ptr<AudioStream>> stream = open_capture(app.state<AudioState>(), std::nullopt);
    if (!stream) return error(stream.error());
    return (*stream)->sample_rate();
}

Result<std::vector<AudioDevice>> get_input_devices(const AppHandle& app) {
    return reported_list(app.state<AudioState>().source().input_devices(), "Failed to get input devices: ");
}

Result<std::vector<AudioDevice>> get_output_devices(const AppHandle& app) {
    return reported_list(app.state<AudioState>().source().output_devices(), "Failed to get output devices: ");
}

void end_captures_with_their_pages(const AppHandle& app) {
    app.on_page_end([app](const std::string& window) {
        if (Result<void> ended = end_capture_of_page(app.state<AudioState>(), window); !ended)
            log_line("Failed to end the system audio capture of a closed page: " + ended.error());
    });
}

}  // namespace talvero::speaker
