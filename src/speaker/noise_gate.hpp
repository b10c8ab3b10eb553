#pragma once

#include <span>

namespace talvero::speaker {

// Soft noise gate, in place: a sample quieter than `threshold` is scaled by (|x| / threshold)^(1/3), so faint
// hiss fades smoothly instead of being cut; louder samples pass unchanged. A threshold of 0 changes nothing.
void apply_noise_gate(std::span<float> samples, float threshold);

}  // namespace talvero::speaker
