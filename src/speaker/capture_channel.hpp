#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <span>

#include "speaker/spsc_ring.hpp"

namespace talvero::speaker {

// Called by the audio thread to make the capture task look at the channel again.
using Waker = std::function<void()>;

// What the audio thread and the capture task share for one running capture: the sample ring, the device's
// current sample rate, the run of overflowing callbacks, the terminate flag and the wake-up handshake.
// deliver(), set_sample_rate() and end() belong to the audio thread; sample_rate() and read() to the one
// task.
class CaptureChannel {
public:
    // About 2.7 s at 48 kHz: enough to ride out a busy moment of the task.
    static constexpr std::size_t kRingCapacity = 131072;
    // Callbacks in a row that lost samples before the warning line, and before the capture is given up.
    static constexpr std::uint32_t kDropWarningRun = 25;
    static constexpr std::uint32_t kDropStopRun = 51;

    enum class ReadStatus { samples, pending, ended };
    struct ReadResult {
        ReadStatus status;
        std::size_t count;
    };

    explicit CaptureChannel(std::uint32_t sample_rate);

    // Audio thread: queues what fits, counts callbacks that did not fit entirely, wakes the reader.
    void deliver(std::span<const float> samples);
    void set_sample_rate(std::uint32_t rate);
    // Audio thread: the device stopped delivering for good (stream failed, device gone, server gone).
    void end();

    std::uint32_t sample_rate() const { return sample_rate_.load(std::memory_order_acquire); }

    // Capture task: takes the oldest queued samples into `out`. With none queued it answers `ended` once the
    // capture is terminated and drained, otherwise it leaves `waker` to be called when samples arrive and
    // answers `pending`.
    ReadResult read(std::span<float> out, const Waker& waker);

private:
    ReadResult take(std::span<float> out);
    void terminate_and_wake();
    void wake();

    SpscRing ring_{kRingCapacity};
    std::atomic<std::uint32_t> sample_rate_;
    std::atomic<std::uint32_t> drop_run_{0};
    std::atomic<bool> terminated_{false};

    std::mutex waker_mutex_;
    Waker waker_;
    // True once the reader has been woken since it last registered: one wake-up per registration.
    bool notified_ = false;
};

}  // namespace talvero::speaker
