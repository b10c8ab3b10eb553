#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <stop_token>

#include "common/result.hpp"
#include "framework/blocking_job.hpp"

namespace talvero::framework {

// Thrown out of a wait of an aborted task; the runtime ends the task quietly when it arrives. It is not
// a std::exception, so a task's `catch (const std::exception&)` lets it through; a task that swallows it
// anyway meets it again at its next wait.
struct TaskAborted {};

// What a task body receives: the waits at which an abort through its handle stops it.
class TaskScope {
public:
    explicit TaskScope(std::stop_token token) : token_(std::move(token)) {}

    void sleep_ms(std::uint64_t milliseconds) const;

    // Waits on the condition variable, with the caller's lock held, until ready() holds or the time runs
    // out; answers ready(). A notify must happen under the same mutex for the wake-up not to be missed.
    template <class Lock, class Ready>
    bool wait_for(std::condition_variable_any& condition, Lock& lock, std::uint64_t timeout_ms,
                  Ready ready) const {
        bool result = condition.wait_for(lock, token_, bounded(timeout_ms), std::move(ready));
        checkpoint();
        return result;
    }

    // Waits for a job of the blocking pool and takes its outcome.
    template <class R>
    Result<R> join(BlockingJob<R>&& job) const {
        auto& state = *job.state_;
        std::unique_lock lock(state.mutex);
        state.done.wait(lock, token_, [&] { return state.outcome.has_value(); });
        checkpoint();
        return std::move(*state.outcome);
    }

    // A wait of no length: for loops that compute between their waits.
    void checkpoint() const;

private:
    static std::chrono::milliseconds bounded(std::uint64_t milliseconds);

    std::stop_token token_;
};

}  // namespace talvero::framework
