#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "capture/screen_source.hpp"
#include "capture/test_images.hpp"

namespace talvero::capture::testing {

// A desktop of monitors with made-up pixels: each capture answers a coordinate image of the monitor's size.
// Tests set the monitors, make operations fail and watch each grab.
class FakeScreenSource final : public ScreenSource {
public:
    explicit FakeScreenSource(std::vector<ScreenMonitor> monitors) : monitors_(std::move(monitors)) {}

    Result<std::vector<ScreenMonitor>> monitors() override {
        std::lock_guard lock(mutex_);
        if (monitors_failure_) {
            return error(*monitors_failure_);
        }
        return monitors_;
    }

    Result<MonitorInfo> capture(const ScreenMonitor& monitor) override {
        std::function<void(const ScreenMonitor&)> observer;
        {
            std::lock_guard lock(mutex_);
            captured_.push_back(monitor.name);
            if (auto failure = capture_failures_.find(monitor.name); failure != capture_failures_.end()) {
                return error(failure->second);
            }
            observer = on_capture_;
        }
        if (observer) {
            observer(monitor);
        }
        return coordinate_image(monitor.rect.width, monitor.rect.height);
    }

    void set_monitors(std::vector<ScreenMonitor> monitors) {
        std::lock_guard lock(mutex_);
        monitors_ = std::move(monitors);
    }
    void fail_monitors(std::string message) {
        std::lock_guard lock(mutex_);
        monitors_failure_ = std::move(message);
    }
    void fail_capture(std::string monitor_name, std::string message) {
        std::lock_guard lock(mutex_);
        capture_failures_[std::move(monitor_name)] = std::move(message);
    }
    // Runs during each successful grab, outside the source's lock; it may throw.
    void on_capture(std::function<void(const ScreenMonitor&)> observer) {
        std::lock_guard lock(mutex_);
        on_capture_ = std::move(observer);
    }
    // The names of the monitors grabbed so far, in order.
    std::vector<std::string> captured() const {
        std::lock_guard lock(mutex_);
        return captured_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<ScreenMonitor> monitors_;
    std::optional<std::string> monitors_failure_;
    std::map<std::string, std::string> capture_failures_;
    std::function<void(const ScreenMonitor&)> on_capture_;
    std::vector<std::string> captured_;
};

}  // namespace talvero::capture::testing
