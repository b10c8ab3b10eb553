/*
 * Handles act through a shared control block: abort() only requests a stop, and the task's own
 * waits react to it.
 */
#include "framework/task_handle.hpp"

namespace talvero::framework {

TaskHandle::TaskHandle(std::shared_ptr<detail::TaskControl> control) : control_(std::move(control)) {}

void TaskHandle::abort() const {
    if (control_) control_->stop.request_stop();
}

bool TaskHandle::is_finished() const { return !control_ || control_->finished.load(); }

}  // namespace talvero::framework
