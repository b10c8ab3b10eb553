/*
 * Quietens samples below a threshold in place, one by one.
 */
#include "speaker/noise_gate.hpp"

#include <cmath>

namespace talvero::speaker {

void apply_noise_gate(std::span<float> samples, float threshold) {
    constexpr float kOneThird = 1.0f / 3.0f;
    for (float& sample : samples) {
        const float magnitude = std::fabs(sample);
        // At threshold 0.1, a sample of 0.0125 is halved: the cube root of 0.125 is 0.5.
        if (magnitude < threshold) sample *= std::pow(magnitude / threshold, kOneThird);
    }
}

}  // namespace talvero::speaker
