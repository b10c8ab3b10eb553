/*
 * Collects a live stream's samples in the background while a test waits for a number of them or
 * for the end. The reader thread, the waker and the test share one mutex and one condition
 * variable, which guard the samples and the flags. The stream must outlive the recorder, whose
 * destructor stops and joins the thread.
 */
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "speaker/audio_source.hpp"

namespace talvero::speaker::testing {

// Reads a running stream on a thread of its own, the way the capture task does, and keeps every sample.
class StreamRecorder {
public:
    explicit StreamRecorder(AudioStream& stream)
        : stream_(stream), reader_([this] { read_until_stopped(); }) {}
    ~StreamRecorder() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        changed_.notify_all();
        reader_.join();
    }

    // True once at least `count` samples in all have arrived.
    bool wait_for_samples(std::size_t count, std::chrono::milliseconds timeout) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, timeout, [&] { return samples_.size() >= count; });
    }
    bool wait_for_end(std::chrono::milliseconds timeout) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, timeout, [&] { return ended_; });
    }
    std::vector<float> samples() {
        std::lock_guard lock(mutex_);
        return samples_;
    }
    std::size_t size() {
        std::lock_guard lock(mutex_);
        return samples_.size();
    }

private:
    void read_until_stopped() {
        std::vector<float> buffer(4096);
        const Waker waker = [this] {
            std::lock_guard lock(mutex_);
            woken_ = true;
            changed_.notify_all();
        };
        for (;;) {
            // Reads without holding the mutex: the waker locks it, so a wake during the read would
            // otherwise block.
            const auto result = stream_.channel().read(buffer, waker);
            std::unique_lock lock(mutex_);
            if (result.status == CaptureChannel::ReadStatus::ended) {
                ended_ = true;
                changed_.notify_all();
                return;
            }
            if (result.status == CaptureChannel::ReadStatus::samples) {
                samples_.insert(samples_.end(), buffer.begin(),
                                buffer.begin() + static_cast<std::ptrdiff_t>(result.count));
                changed_.notify_all();
            } else {
                // The flag keeps a wake that arrives between the read and this wait, which a bare
                // notification would lose.
                changed_.wait(lock, [&] { return woken_ || stopping_; });
                woken_ = false;
            }
            if (stopping_) return;
        }
    }

    AudioStream& stream_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<float> samples_;
    bool woken_ = false;
    bool ended_ = false;
    bool stopping_ = false;
    // Declared last so that the mutex and flags are initialised before the thread starts using
    // them.
    std::thread reader_;
};

}  // namespace talvero::speaker::testing
