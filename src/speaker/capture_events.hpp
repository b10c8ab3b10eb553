#pragma once

#include <functional>
#include <string_view>

#include "common/json.hpp"

namespace talvero::speaker {

// Sends one event with its payload to every window and listener; a failed emission is not the sender's
// concern.
using EmitEvent = std::function<void(std::string_view event, const Json& payload)>;

namespace events {
inline constexpr std::string_view kCaptureStarted = "capture-started";
inline constexpr std::string_view kCaptureStopped = "capture-stopped";
inline constexpr std::string_view kSpeechStart = "speech-start";
inline constexpr std::string_view kSpeechDetected = "speech-detected";
inline constexpr std::string_view kSpeechDiscarded = "speech-discarded";
inline constexpr std::string_view kAudioEncodingError = "audio-encoding-error";
inline constexpr std::string_view kContinuousRecordingStart = "continuous-recording-start";
inline constexpr std::string_view kRecordingProgress = "recording-progress";
inline constexpr std::string_view kContinuousRecordingStopped = "continuous-recording-stopped";
inline constexpr std::string_view kManualStopContinuous = "manual-stop-continuous";
}  // namespace events

// Loudness every utterance and recording is brought to before encoding.
inline constexpr float kTargetLevel = 0.1f;

}  // namespace talvero::speaker
