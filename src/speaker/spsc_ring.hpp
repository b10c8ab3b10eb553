#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <span>

namespace talvero::speaker {

// A fixed-size lock-free queue of samples between exactly one writer thread (the audio callback) and exactly
// one reader (the capture task). It never blocks and never overwrites unread samples: what does not fit is
// refused. The two positions are free-running counters, so the full capacity is usable.
class SpscRing {
public:
    // `capacity` is rounded up to a power of two so positions map to slots with a mask.
    explicit SpscRing(std::size_t capacity);

    SpscRing(const SpscRing&) = delete;
    SpscRing& operator=(const SpscRing&) = delete;

    std::size_t capacity() const { return mask_ + 1; }

    // Writer side: copies as many samples as fit, oldest first; answers how many were taken.
    std::size_t push(std::span<const float> samples);

    // Reader side: moves up to `out.size()` of the oldest samples into `out`; answers how many.
    std::size_t pop(std::span<float> out);

private:
    // Writer and reader positions on separate cache lines so the two threads do not share one.
    static constexpr std::size_t kLine = 64;

    std::size_t mask_;
    std::unique_ptr<float[]> slots_;
    alignas(kLine) std::atomic<std::uint64_t> write_position_{0};
    alignas(kLine) std::atomic<std::uint64_t> read_position_{0};
};

}  // namespace talvero::speaker
