#pragma once

#include <atomic>
#include <functional>
#include <mutex>

namespace talvero::framework {

// The events of one thing a page started (a recording, a capture), which stop for good when it is let go.
// AppHandle::emit sends an event named with a gate only while the gate is open, and a page only while it is
// still open when the main thread comes to that page: the page that replaces an ended one under the same
// window then hears nothing of what the first one started, not even an event queued before the end.
class EventGate {
public:
    // Runs `emit` unless the gate is closed.
    void emit_if_open(const std::function<void()>& emit);
    // Once this returns, nothing of the gate is emitted: an emission under way has finished, and what was
    // sent that the main thread has not yet come to is dropped there.
    void close();
    bool is_open() const { return open_.load(std::memory_order_acquire); }

private:
    std::mutex emission_;
    std::atomic<bool> open_{true};
};

}  // namespace talvero::framework
