#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace talvero::speaker {

// The bars the pages' visualizer draws, made from a recording as it arrives: about 30 times a second, the
// byte frequency data of the latest 512 samples the way a web page's analyser gives it (Blackman window,
// magnitudes smoothed 0.8 with the previous reading, −100…−30 dB spread over 0…255), 256 bins.
class FrequencyLevels {
public:
    static constexpr std::size_t kFftSize = 512;
    static constexpr std::size_t kBins = kFftSize / 2;
    static constexpr std::uint32_t kPerSecond = 30;

    using Levels = std::array<std::uint8_t, kBins>;

    explicit FrequencyLevels(std::uint32_t sample_rate);

    // Takes the samples in order; `on_levels` is called once for every reading they complete.
    void push(std::span<const float> samples, const std::function<void(const Levels&)>& on_levels);

private:
    Levels read();

    std::array<float, kFftSize> latest_{};
    std::size_t write_at_ = 0;
    std::size_t samples_per_reading_;
    std::size_t until_reading_;
    std::array<double, kBins> smoothed_{};
    std::vector<double> window_;
};

}  // namespace talvero::speaker
