/*
 * Builds repeatable sample sequences in memory for the audio tests. The appending methods return
 * the object itself, so a signal can be written as one chain of pieces.
 */
#pragma once

#include <cmath>
#include <cstddef>
#include <numbers>
#include <random>
#include <span>
#include <vector>

namespace talvero::speaker::testing {

// Synthetic signals for the capture tests, built by appending pieces.
class Signal {
public:
    // The phase starts at 0 in each call, so the first sample of a tone is 0.
    Signal& tone(std::size_t count, float amplitude = 0.3f, float frequency = 440.0f, float rate = 48000.0f) {
        for (std::size_t i = 0; i < count; ++i) {
            samples_.push_back(amplitude * std::sin(2.0f * std::numbers::pi_v<float> * frequency *
                                                    static_cast<float>(i) / rate));
        }
        return *this;
    }
    Signal& silence(std::size_t count) {
        samples_.insert(samples_.end(), count, 0.0f);
        return *this;
    }
    Signal& constant(std::size_t count, float value) {
        samples_.insert(samples_.end(), count, value);
        return *this;
    }
    // The fixed seed gives the same samples in each run.
    Signal& noise(std::size_t count, float amplitude, unsigned seed = 7) {
        std::mt19937 generator(seed);
        std::uniform_real_distribution<float> uniform(-amplitude, amplitude);
        for (std::size_t i = 0; i < count; ++i) samples_.push_back(uniform(generator));
        return *this;
    }

    // The view points into this object and is good only until the next append.
    std::span<const float> samples() const { return samples_; }
    std::size_t size() const { return samples_.size(); }

private:
    std::vector<float> samples_;
};

}  // namespace talvero::speaker::testing
