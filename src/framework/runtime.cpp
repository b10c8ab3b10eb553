#include "framework/runtime.hpp"

#include "common/log.hpp"

namespace talvero::framework {
namespace {

// Threads kept waiting for work: enough for a few short commands without starting threads each time.
constexpr std::size_t task_threads_kept = 4;
constexpr std::size_t blocking_threads_kept = 1;
// How long a thread beyond those waits for work before it ends.
constexpr std::chrono::seconds idle_timeout(10);

}  // namespace

Runtime::Runtime(std::shared_ptr<EventLoop> main_loop)
    : main_loop_(std::move(main_loop)),
      blocking_pool_("talvero-block", blocking_threads_kept, idle_timeout),
      task_pool_("talvero-task", task_threads_kept, idle_timeout) {}

Runtime::~Runtime() {
    std::lock_guard lock(tasks_mutex_);
    shutting_down_ = true;
    for (const auto& task : live_tasks_) task->stop.request_stop();
    // The pools, destroyed next, wait for each task to reach its next wait and unwind.
}

bool Runtime::post_to_main(MainJob job) const { return main_loop_->post(std::move(job)); }

bool Runtime::is_main_thread() const { return main_loop_->is_main_thread(); }

std::shared_ptr<detail::TaskControl> Runtime::register_task() {
    auto control = std::make_shared<detail::TaskControl>();
    std::lock_guard lock(tasks_mutex_);
    if (shutting_down_) control->stop.request_stop();
    live_tasks_.insert(control);
    return control;
}

void Runtime::finish_task(const std::shared_ptr<detail::TaskControl>& control) {
    control->finished = true;
    std::lock_guard lock(tasks_mutex_);
    live_tasks_.erase(control);
}

void Runtime::report_task_failure(std::exception_ptr failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& exception) {
        log_line(std::string("Task ended by an exception: ") + exception.what());
    } catch (...) {
        log_line("Task ended by an unknown exception");
    }
}

}  // namespace talvero::framework
