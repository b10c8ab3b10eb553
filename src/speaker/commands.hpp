#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "common/record.hpp"
#include "common/result.hpp"
#include "framework/app_handle.hpp"
#include "framework/task_scope.hpp"
#include "speaker/audio_device.hpp"
#include "speaker/vad_config.hpp"

// The system audio commands as the command router calls them: decoded arguments in, the command's value or
// error text out. Commands that wait take their task's scope, so that their waits can be aborted.
namespace talvero::speaker {

struct StartCaptureArgs {
    std::optional<VadConfig> vad_config;
    std::optional<std::string> device_id;

    static constexpr auto fields() {
        return std::tuple{field("vadConfig", &StartCaptureArgs::vad_config),
                          field("deviceId", &StartCaptureArgs::device_id)};
    }
};

struct UpdateVadConfigArgs {
    VadConfig config;

    static constexpr auto fields() { return std::tuple{field("config", &UpdateVadConfigArgs::config)}; }
};

// Opens the output device `deviceId` (absent, empty or "default": the default output), emits
// "capture-started" with its sample rate and spawns the capture task, which runs until stopped or the end of
// `page`, which started it (refused when that page has ended already). A given `vadConfig` is checked, then
// stored for good, even if a later step fails.
Result<void> start_system_audio_capture(const framework::AppHandle& app, const framework::PageRef& page,
                                        const StartCaptureArgs& args);

// Aborts the running capture (if any), then after 300 ms clears the capturing flag and after 200 ms more
// emits "capture-stopped".
Result<void> stop_system_audio_capture(const framework::AppHandle& app, const framework::TaskScope& scope);

// Emits "manual-stop-continuous", which ends a running continuous recording, and waits 20 ms.
Result<void> manual_stop_continuous(const framework::AppHandle& app, const framework::TaskScope& scope);

Result<bool> get_capture_status(const framework::AppHandle& app);
Result<VadConfig> get_vad_config(const framework::AppHandle& app);
Result<void> update_vad_config(const framework::AppHandle& app, const UpdateVadConfigArgs& args);

// True when a capture of the default output can be opened; never an error.
bool check_system_audio_access(const framework::AppHandle& app);
// Linux has no privacy gate in front of system audio: there is nothing to ask for.
Result<void> request_system_audio_access(const framework::AppHandle& app);
Result<std::uint32_t> get_audio_sample_rate(const framework::AppHandle& app);

Result<std::vector<AudioDevice>> get_input_devices(const framework::AppHandle& app);
Result<std::vector<AudioDevice>> get_output_devices(const framework::AppHandle& app);

// Ends a capture when the page that started it ends (reloaded, navigated away, its window closed), and
// drops what it has not yet sent: the page that replaces it starts with nothing running, and hears nothing
// of the capture before it.
void end_captures_with_their_pages(const framework::AppHandle& app);

}  // namespace talvero::speaker
