/*
 * Binds command names, fixed at compile time as template arguments, to their handlers. The two
 * start commands go through lambdas that turn the calling window into a page reference; the others
 * are registered directly as function pointers.
 */
#include "speaker/command_registration.hpp"

#include "speaker/commands.hpp"
#include "speaker/microphone_commands.hpp"

namespace talvero::speaker {

void register_speaker_commands(lib::CommandRegistry& registry) {
    // The page reference lets the start refuse a page that has already ended and record its window
    // in the task slot, by which the page's end later finds the capture.
    registry.add<"start_system_audio_capture">(
        [](const framework::AppHandle& app, const lib::CallingWindow& caller, const StartCaptureArgs& args) {
            return start_system_audio_capture(app, caller.page_ref(), args);
        });
    // Takes no page: a call from one window also ends a capture started by another.
    registry.add<"stop_system_audio_capture">(&stop_system_audio_capture);
    registry.add<"manual_stop_continuous">(&manual_stop_continuous);
    registry.add<"get_capture_status">(&get_capture_status);
    registry.add<"get_vad_config">(&get_vad_config);
    registry.add<"update_vad_config">(&update_vad_config);
    registry.add<"check_system_audio_access">(&check_system_audio_access);
    registry.add<"request_system_audio_access">(&request_system_audio_access);
    registry.add<"get_audio_sample_rate">(&get_audio_sample_rate);
    registry.add<"get_input_devices">(&get_input_devices);
    registry.add<"get_output_devices">(&get_output_devices);
    registry.add<"start_microphone_recording">([](const framework::AppHandle& app,
                                                  const lib::CallingWindow& caller,
                                                  const StartMicrophoneArgs& args) {
        return start_microphone_recording(app, caller.page_ref(), args);
    });
    registry.add<"stop_microphone_recording">(&stop_microphone_recording);
    registry.add<"cancel_microphone_recording">(&cancel_microphone_recording);
}

}  // namespace talvero::speaker
