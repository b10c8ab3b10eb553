#include "speaker/capture_channel.hpp"

#include <cstdio>
#include <utility>

namespace talvero::speaker {

CaptureChannel::CaptureChannel(std::uint32_t sample_rate) : sample_rate_(sample_rate) {}

void CaptureChannel::deliver(std::span<const float> samples) {
    if (ring_.push(samples) == samples.size()) {
        drop_run_.store(0, std::memory_order_relaxed);
    } else {
        const std::uint32_t run = drop_run_.fetch_add(1, std::memory_order_relaxed) + 1;
        if (run == kDropWarningRun) {
            std::fputs("Warning: Audio buffer experiencing drops - system may be overloaded\n", stderr);
        } else if (run >= kDropStopRun) {
            std::fputs("Critical: Audio buffer overflow - capture stopping\n", stderr);
            // The reader is woken here too: a reader asleep on a terminated channel would never learn it.
            terminate_and_wake();
            return;
        }
    }
    wake();
}

void CaptureChannel::set_sample_rate(std::uint32_t rate) {
    sample_rate_.store(rate, std::memory_order_release);
}

void CaptureChannel::end() { terminate_and_wake(); }

void CaptureChannel::terminate_and_wake() {
    terminated_.store(true, std::memory_order_release);
    wake();
}

void CaptureChannel::wake() {
    Waker waker;
    {
        std::lock_guard lock(waker_mutex_);
        if (notified_) return;
        notified_ = true;
        waker = std::exchange(waker_, nullptr);
    }
    if (waker) waker();
}

CaptureChannel::ReadResult CaptureChannel::take(std::span<float> out) {
    // The flag is read before the ring: samples pushed before it was set are then all visible, so none is
    // lost when the end is reported.
    const bool terminated = terminated_.load(std::memory_order_acquire);
    if (const std::size_t count = ring_.pop(out); count > 0) return {ReadStatus::samples, count};
    return {terminated ? ReadStatus::ended : ReadStatus::pending, 0};
}

CaptureChannel::ReadResult CaptureChannel::read(std::span<float> out, const Waker& waker) {
    if (const ReadResult result = take(out); result.status != ReadStatus::pending) return result;
    {
        std::lock_guard lock(waker_mutex_);
        notified_ = false;
        waker_ = waker;
    }
    // Looked at again after registering: a push or an end that came just before the registration found the
    // previous wake-up already spent, and an end is followed by no further wake-up at all.
    return take(out);
}

}  // namespace talvero::speaker
