#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "common/result.hpp"

namespace talvero::speaker {

inline constexpr std::uint32_t kMinSampleRate = 8000;
inline constexpr std::uint32_t kMaxSampleRate = 96000;

// A mono 16-bit PCM WAV file: the 44-byte RIFF header, then each sample clamped to ±1 and scaled by 32767
// (truncated toward zero, so −1.0 becomes −32767).
std::string encode_wav(std::uint32_t sample_rate, std::span<const float> samples);

// The WAV file of `samples`, the form the web UI sends to speech-to-text. Refuses a rate outside
// 8000-96000 Hz and an empty list.
Result<std::string> samples_to_wav(std::uint32_t sample_rate, std::span<const float> samples);

}  // namespace talvero::speaker
