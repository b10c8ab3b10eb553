#pragma once

#include <span>
#include <vector>

namespace talvero::speaker {

// Loudness of the whole list, as a 32-bit root mean square (accumulated in double so long recordings keep
// their precision). 0 for an empty list.
float root_mean_square(std::span<const float> samples);

// Brings the list's RMS towards `target` with a gain of at most 10, then folds any sample beyond ±1 back
// with a soft limiter (sign(y)·(1 − e^−|y|)). Near-silence (RMS below 0.001) is returned unchanged.
std::vector<float> normalize_audio_level(std::span<const float> samples, float target);

}  // namespace talvero::speaker
