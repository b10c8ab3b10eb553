#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

#include "framework/task_scope.hpp"
#include "speaker/capture_channel.hpp"

namespace talvero::speaker {

// Where a capture task sleeps until the audio thread (or a stop) has something for it. The wait is one of
// the task's abortable waits.
class Wakeup {
public:
    Waker waker() const {
        return [state = state_] {
            std::lock_guard lock(state->mutex);
            state->woken = true;
            state->condition.notify_all();
        };
    }
    void wait(const framework::TaskScope& scope, std::uint64_t timeout_ms) const {
        std::unique_lock lock(state_->mutex);
        scope.wait_for(state_->condition, lock, timeout_ms, [this] { return state_->woken; });
        state_->woken = false;
    }

private:
    struct State {
        std::mutex mutex;
        std::condition_variable_any condition;
        bool woken = false;
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace talvero::speaker
