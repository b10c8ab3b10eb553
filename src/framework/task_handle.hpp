#pragma once

#include <atomic>
#include <memory>
#include <stop_token>

namespace talvero::framework {

namespace detail {

// Shared between a running task and its handles.
struct TaskControl {
    std::stop_source stop;
    std::atomic<bool> finished = false;
};

}  // namespace detail

// A spawned task. Dropping every handle detaches the task: it runs on to its end. Copies refer to the
// same task.
class TaskHandle {
public:
    // A handle to no task: abort() does nothing and is_finished() answers true.
    TaskHandle() = default;

    // Makes the task stop at its next wait, and at every wait after that; its state is dropped as it
    // unwinds. Aborting a finished task does nothing.
    void abort() const;
    // True once the task has ended and dropped its state.
    bool is_finished() const;

private:
    friend class Runtime;
    explicit TaskHandle(std::shared_ptr<detail::TaskControl> control);

    std::shared_ptr<detail::TaskControl> control_;
};

}  // namespace talvero::framework
