#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "common/json.hpp"

namespace talvero::speaker {

// Where a capture's events go, each to every window and listener; a failed emission is not the sender's
// concern. `bytes` sends bytes as the payload (Base64 text in the pages), a recording say: the host keeps
// them for a while, so that a page sending them on through the host need not copy them back.
struct CaptureEvents {
    std::function<void(std::string_view event, const Json& payload)> emit;
    std::function<void(std::string_view event, std::string bytes)> bytes;
};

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
