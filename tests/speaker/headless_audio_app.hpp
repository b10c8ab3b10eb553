#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "framework/app_harness.hpp"
#include "framework/builder.hpp"
#include "framework/runtime.hpp"
#include "speaker/audio_state.hpp"
#include "speaker/capture_events.hpp"
#include "speaker/event_log.hpp"

namespace talvero::speaker::testing {

// Runs `body` as a task of a running headless application that manages AudioState over `source`, with every
// system audio event recorded in `log`, on the memory windows of `harness`. Returns when the body is done,
// with what the application's run answered. An exception out of the body goes to `body_failed`: the task
// would otherwise end with a diagnostic line and the caller would never learn it. Free of GoogleTest, so
// programs outside the test suites (the capture soak) can run it.
inline Result<int> run_headless_audio_app(
    std::shared_ptr<AudioSource> source, EventLog& log,
    const std::function<void(const framework::AppHandle&, const framework::TaskScope&)>& body,
    const std::function<void(std::string_view)>& body_failed,
    const framework::AppHarness& harness = framework::AppHarness()) {
    static constexpr std::string_view kEvents[] = {
        events::kCaptureStarted,
        events::kCaptureStopped,
        events::kSpeechStart,
        events::kSpeechDetected,
        events::kSpeechDiscarded,
        events::kAudioEncodingError,
        events::kContinuousRecordingStart,
        events::kRecordingProgress,
        events::kContinuousRecordingStopped,
        events::kMicrophoneLevel,
        events::kMicrophoneRecordingEnded,
        events::kMicrophoneRecording,
    };
    framework::Builder builder;
    builder.manage(std::make_shared<AudioState>(std::move(source)));
    builder.setup([&](const framework::AppHandle& app) -> Result<void> {
        for (const std::string_view event : kEvents) {
            app.listen(std::string(event),
                       [&log, event](const Json& payload) { log.record(event, payload); });
        }
        app.runtime().spawn([app, &body, &body_failed](framework::TaskScope& scope) {
            struct ExitAtEnd {
                framework::AppHandle app;
                ~ExitAtEnd() { app.exit(0); }
            } exit_at_end{app};
            try {
                body(app, scope);
            } catch (const std::exception& failure) {
                body_failed(failure.what());
            }
        });
        return {};
    });
    return builder.run(framework::AppHarness::context(), harness.platform());
}

}  // namespace talvero::speaker::testing
