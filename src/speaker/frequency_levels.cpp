/*
 * Keeps the latest samples in a ring and, after a fixed count of new ones, turns the ring into one
 * spectrum reading. push() fills the ring and counts down; read() windows the samples, transforms
 * them and blends the result into smoothed_. A reading therefore depends on those before it, and
 * samples must come in order.
 */
#include "speaker/frequency_levels.hpp"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

namespace talvero::speaker {

namespace {

constexpr double kSmoothing = 0.8;
constexpr double kMinDecibels = -100.0;
constexpr double kMaxDecibels = -30.0;

// In-place radix-2 transform; the size is a power of two.
void transform(std::vector<std::complex<double>>& values) {
    const std::size_t size = values.size();
    // Puts the values in bit-reversed order, which the passes below need; j is i with its bits
    // mirrored. For size 8, i = 1 gives j = 4, and i < j swaps that pair only once.
    for (std::size_t i = 1, j = 0; i < size; ++i) {
        std::size_t bit = size >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(values[i], values[j]);
    }
    for (std::size_t length = 2; length <= size; length <<= 1) {
        const double angle = -2.0 * std::numbers::pi / static_cast<double>(length);
        const std::complex<double> step(std::cos(angle), std::sin(angle));
        for (std::size_t start = 0; start < size; start += length) {
            std::complex<double> twiddle(1.0);
            for (std::size_t k = 0; k < length / 2; ++k) {
                const std::complex<double> even = values[start + k];
                const std::complex<double> odd = values[start + k + length / 2] * twiddle;
                values[start + k] = even + odd;
                values[start + k + length / 2] = even - odd;
                twiddle *= step;
            }
        }
    }
}

}  // namespace

// 48000 Hz gives a reading every 1600 samples. The minimum of 1 matters below 30 Hz, where a count
// of 0 would wrap on the first decrement.
FrequencyLevels::FrequencyLevels(std::uint32_t sample_rate)
    : samples_per_reading_(std::max<std::size_t>(1, sample_rate / kPerSecond)),
      until_reading_(samples_per_reading_),
      window_(kFftSize) {
    constexpr double kAlpha = 0.16;
    for (std::size_t i = 0; i < kFftSize; ++i) {
        const double x = static_cast<double>(i) / kFftSize;
        window_[i] = (1 - kAlpha) / 2 - 0.5 * std::cos(2 * std::numbers::pi * x) +
                     kAlpha / 2 * std::cos(4 * std::numbers::pi * x);
    }
}

void FrequencyLevels::push(std::span<const float> samples,
                           const std::function<void(const Levels&)>& on_levels) {
    for (const float sample : samples) {
        latest_[write_at_] = sample;
        write_at_ = (write_at_ + 1) % kFftSize;
        if (--until_reading_ == 0) {
            until_reading_ = samples_per_reading_;
            on_levels(read());
        }
    }
}

FrequencyLevels::Levels FrequencyLevels::read() {
    std::vector<std::complex<double>> values(kFftSize);
    for (std::size_t i = 0; i < kFftSize; ++i) {
        // write_at_ points at the oldest sample, so this runs in time order; places not filled yet
        // are zero.
        values[i] = latest_[(write_at_ + i) % kFftSize] * window_[i];
    }
    transform(values);
    Levels levels{};
    for (std::size_t bin = 0; bin < kBins; ++bin) {
        const double magnitude = std::abs(values[bin]) / kFftSize;
        smoothed_[bin] = kSmoothing * smoothed_[bin] + (1 - kSmoothing) * magnitude;
        // Silence would reach log10(0), so it takes the floor instead.
        const double decibels = smoothed_[bin] > 0 ? 20 * std::log10(smoothed_[bin]) : kMinDecibels;
        // A level of -65 dB lies halfway and gives 127.5, stored as 127.
        const double scaled = 255.0 * (decibels - kMinDecibels) / (kMaxDecibels - kMinDecibels);
        levels[bin] = static_cast<std::uint8_t>(std::clamp(scaled, 0.0, 255.0));
    }
    return levels;
}

}  // namespace talvero::speaker
