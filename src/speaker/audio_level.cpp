/*
 * Measures loudness and levels recordings. Normalizing works on a copy and takes two passes: one
 * RMS over the entire input, then a single gain for every sample, with the overshoots limited one
 * by one. Nothing is kept between calls, so pieces normalized separately can get different gains.
 */
#include "speaker/audio_level.hpp"

#include <algorithm>
#include <cmath>

namespace talvero::speaker {

float root_mean_square(std::span<const float> samples) {
    if (samples.empty()) return 0.0f;
    // Four running sums instead of one: the additions no longer wait on each other.
    double sums[4] = {0.0, 0.0, 0.0, 0.0};
    std::size_t i = 0;
    for (; i + 4 <= samples.size(); i += 4) {
        for (std::size_t lane = 0; lane < 4; ++lane) {
            sums[lane] += static_cast<double>(samples[i + lane]) * samples[i + lane];
        }
    }
    // Takes the up to three samples left over: of 10, the blocks cover 8 and the last two are
    // added here.
    for (; i < samples.size(); ++i) sums[0] += static_cast<double>(samples[i]) * samples[i];
    const double sum = (sums[0] + sums[1]) + (sums[2] + sums[3]);
    return static_cast<float>(std::sqrt(sum / static_cast<double>(samples.size())));
}

std::vector<float> normalize_audio_level(std::span<const float> samples, float target) {
    constexpr float kSilenceRms = 0.001f;
    constexpr float kMaxGain = 10.0f;

    std::vector<float> result(samples.begin(), samples.end());
    const float rms = root_mean_square(samples);
    // Also keeps the division below away from an RMS of zero.
    if (samples.empty() || rms < kSilenceRms) return result;

    // With a target of 0.1, an RMS of 0.05 gives gain 2; 0.005 would need 20 and gets 10.
    const float gain = std::min(target / rms, kMaxGain);
    for (float& sample : result) {
        const float amplified = sample * gain;
        const float magnitude = std::fabs(amplified);
        // copysign restores the sign that magnitude dropped: -2 becomes about -0.865.
        sample = magnitude > 1.0f ? std::copysign(1.0f - std::exp(-magnitude), amplified) : amplified;
    }
    return result;
}

}  // namespace talvero::speaker
