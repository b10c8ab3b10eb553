#pragma once

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "common/base64.hpp"
#include "common/json.hpp"
#include "speaker/capture_events.hpp"

namespace talvero::speaker::testing {

// Collects emitted events in order, from any thread.
class EventLog {
public:
    // Byte payloads are logged as the Base64 text the pages receive.
    CaptureEvents emitter() {
        return {[this](std::string_view event, const Json& payload) { record(event, payload); },
                [this](std::string_view event, std::string bytes) {
                    record(event, base64_encode(
                                      {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}));
                }};
    }

    // True once `count` events of this name have arrived.
    bool wait_for(std::string_view event, std::size_t count, std::chrono::milliseconds timeout) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, timeout, [&] {
            return static_cast<std::size_t>(
                       std::count_if(events_.begin(), events_.end(),
                                     [&](const auto& entry) { return entry.first == event; })) >= count;
        });
    }
    void record(std::string_view event, const Json& payload) {
        std::lock_guard lock(mutex_);
        events_.emplace_back(std::string(event), payload);
        changed_.notify_all();
    }

    // The events so far, leaving the log empty (a long run keeps no payloads).
    std::vector<std::pair<std::string, Json>> take() {
        std::lock_guard lock(mutex_);
        return std::exchange(events_, {});
    }
    std::vector<std::pair<std::string, Json>> events() const {
        std::lock_guard lock(mutex_);
        return events_;
    }
    // The names only, in order.
    std::vector<std::string> names() const {
        std::vector<std::string> names;
        for (const auto& [name, payload] : events()) names.push_back(name);
        return names;
    }
    std::vector<Json> payloads(std::string_view event) const {
        std::vector<Json> found;
        for (const auto& [name, payload] : events()) {
            if (name == event) found.push_back(payload);
        }
        return found;
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::pair<std::string, Json>> events_;
};

// The samples of a mono 16-bit WAV file sent as Base64, after checking its header.
inline std::vector<std::int16_t> wav_samples(const Json& payload, std::uint32_t expected_rate) {
    const auto bytes = base64_decode(payload.get<std::string>());
    if (!bytes || bytes->size() < 44) return {};
    const auto u32 = [&](std::size_t at) {
        return static_cast<std::uint32_t>((*bytes)[at] | (*bytes)[at + 1] << 8 | (*bytes)[at + 2] << 16 |
                                          (*bytes)[at + 3] << 24);
    };
    const std::size_t data_size = u32(40);
    if (u32(24) != expected_rate || u32(4) != 36 + data_size || bytes->size() != 44 + data_size) return {};
    std::vector<std::int16_t> samples(data_size / 2);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        samples[i] = static_cast<std::int16_t>((*bytes)[44 + 2 * i] | (*bytes)[45 + 2 * i] << 8);
    }
    return samples;
}

}  // namespace talvero::speaker::testing
