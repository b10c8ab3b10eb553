/*
 * Moves samples between two threads through a power-of-two array. Each side advances only its own
 * position and reads the other's to learn how much room or data there is.
 */
#include "speaker/spsc_ring.hpp"

#include <algorithm>
#include <bit>

namespace talvero::speaker {

SpscRing::SpscRing(std::size_t capacity)
    : mask_(std::bit_ceil(std::max<std::size_t>(capacity, 1)) - 1),
      slots_(std::make_unique<float[]>(mask_ + 1)) {}

std::size_t SpscRing::push(std::span<const float> samples) {
    const std::uint64_t write = write_position_.load(std::memory_order_relaxed);
    // Pairs with the release in pop: slots counted as free have already been copied out.
    const std::uint64_t read = read_position_.load(std::memory_order_acquire);
    const std::size_t free_slots = capacity() - static_cast<std::size_t>(write - read);
    const std::size_t count = std::min(free_slots, samples.size());

    const std::size_t start = static_cast<std::size_t>(write) & mask_;
    // With 8 slots, position 14 and 5 samples, 2 go to slots 6 and 7 and 3 to the front.
    const std::size_t first = std::min(count, capacity() - start);
    std::copy_n(samples.data(), first, slots_.get() + start);
    std::copy_n(samples.data() + first, count - first, slots_.get());

    // Stored after the copies, so the reader never sees a position ahead of its samples.
    write_position_.store(write + count, std::memory_order_release);
    return count;
}

std::size_t SpscRing::pop(std::span<float> out) {
    const std::uint64_t read = read_position_.load(std::memory_order_relaxed);
    const std::uint64_t write = write_position_.load(std::memory_order_acquire);
    const std::size_t count = std::min(static_cast<std::size_t>(write - read), out.size());

    const std::size_t start = static_cast<std::size_t>(read) & mask_;
    const std::size_t first = std::min(count, capacity() - start);
    std::copy_n(slots_.get() + start, first, out.data());
    std::copy_n(slots_.get(), count - first, out.data() + first);

    read_position_.store(read + count, std::memory_order_release);
    return count;
}

}  // namespace talvero::speaker
