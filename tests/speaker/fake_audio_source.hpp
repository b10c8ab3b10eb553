#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "speaker/audio_source.hpp"

namespace talvero::speaker::testing {

// The system's sound as a test plays it: each opened capture is a channel the test feeds (as the audio
// thread would) and can end; the test sees which device was asked for, whether an input or an output, and
// whether the capture is closed.
class FakeAudioSource : public AudioSource {
public:
    struct Capture {
        std::optional<std::string> device_id;
        std::shared_ptr<CaptureChannel> channel;
        std::shared_ptr<std::atomic<bool>> closed;
        bool input = false;
    };

    Result<std::unique_ptr<AudioStream>> open(const std::optional<std::string>& device_id) override {
        return open_capture(device_id, false);
    }
    Result<std::unique_ptr<AudioStream>> open_input(const std::optional<std::string>& device_id) override {
        return open_capture(device_id, true);
    }
    Result<std::vector<AudioDevice>> input_devices() override {
        if (list_error) return error(*list_error);
        return inputs;
    }
    Result<std::vector<AudioDevice>> output_devices() override {
        if (list_error) return error(*list_error);
        return outputs;
    }

    // The n-th capture opened so far, once it exists.
    std::optional<Capture> capture(std::size_t index,
                                   std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
        std::unique_lock lock(mutex_);
        if (!changed_.wait_for(lock, timeout, [&] { return captures_.size() > index; })) return std::nullopt;
        return captures_[index];
    }
    std::size_t open_count() {
        std::lock_guard lock(mutex_);
        return captures_.size();
    }

    // Settings a test changes before the call it is about.
    std::uint32_t rate = 48000;
    std::optional<std::string> open_error;
    std::optional<std::string> list_error;
    std::function<void()> before_open;
    std::vector<AudioDevice> inputs;
    std::vector<AudioDevice> outputs;

private:
    Result<std::unique_ptr<AudioStream>> open_capture(const std::optional<std::string>& device_id,
                                                      bool input) {
        if (before_open) before_open();
        std::lock_guard lock(mutex_);
        if (open_error) return error(*open_error);
        Capture capture{device_id, std::make_shared<CaptureChannel>(rate),
                        std::make_shared<std::atomic<bool>>(false), input};
        captures_.push_back(capture);
        changed_.notify_all();
        return std::unique_ptr<AudioStream>(std::make_unique<Stream>(capture));
    }

    class Stream : public AudioStream {
    public:
        explicit Stream(Capture capture) : capture_(std::move(capture)) {}
        ~Stream() override { capture_.closed->store(true); }
        CaptureChannel& channel() override { return *capture_.channel; }

    private:
        Capture capture_;
    };

    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Capture> captures_;
};

}  // namespace talvero::speaker::testing
