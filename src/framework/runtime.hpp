#pragma once

#include <exception>
#include <future>
#include <memory>
#include <mutex>
#include <type_traits>
#include <unordered_set>
#include <utility>

#include "common/result.hpp"
#include "framework/blocking_job.hpp"
#include "framework/event_loop.hpp"
#include "framework/task_handle.hpp"
#include "framework/task_scope.hpp"
#include "framework/worker_pool.hpp"

namespace talvero::framework {

// The asynchronous runtime: tasks on a growing thread pool, a blocking pool, and the one way onto the
// main thread. Destroying it aborts every task and waits until each has reached its next wait (or its
// end) and until running blocking jobs are done.
class Runtime {
public:
    explicit Runtime(std::shared_ptr<EventLoop> main_loop);
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // Runs body(TaskScope&) as a task. An exception escaping the body ends the task with a diagnostic
    // line; an abort ends it quietly.
    template <class Body>
    TaskHandle spawn(Body body);

    // Runs fn() on the blocking pool, for work that must not hold a task's thread (long computations
    // awaited by a task).
    template <class Fn>
    BlockingJob<std::invoke_result_t<Fn>> spawn_blocking(Fn fn);

    // Queues a job for the main thread; false when the event loop has ended and the job was dropped.
    bool post_to_main(MainJob job) const;

    // Runs fn() on the main thread and answers its Result: at once when called there, else by waiting
    // for the event loop to run it. Fails when the loop ends before running it.
    template <class Fn>
    std::invoke_result_t<Fn> run_on_main(Fn fn) const;

    bool is_main_thread() const;

private:
    std::shared_ptr<detail::TaskControl> register_task();
    void finish_task(const std::shared_ptr<detail::TaskControl>& control);
    static void report_task_failure(std::exception_ptr failure);

    // Ends a task's bookkeeping when its job is destroyed, whether the job ran or was dropped unrun.
    class FinishGuard {
    public:
        FinishGuard(Runtime* runtime, std::shared_ptr<detail::TaskControl> control)
            : runtime_(runtime), control_(std::move(control)) {}
        FinishGuard(FinishGuard&& other) noexcept
            : runtime_(std::exchange(other.runtime_, nullptr)), control_(std::move(other.control_)) {}
        FinishGuard(const FinishGuard&) = delete;
        FinishGuard& operator=(const FinishGuard&) = delete;
        FinishGuard& operator=(FinishGuard&&) = delete;
        ~FinishGuard() {
            if (runtime_ != nullptr) runtime_->finish_task(control_);
        }
        std::stop_token token() const { return control_->stop.get_token(); }

    private:
        Runtime* runtime_;
        std::shared_ptr<detail::TaskControl> control_;
    };

    std::shared_ptr<EventLoop> main_loop_;
    std::mutex tasks_mutex_;
    std::unordered_set<std::shared_ptr<detail::TaskControl>> live_tasks_;
    bool shutting_down_ = false;
    // Declared last so that they are joined first, while the task registry still exists.
    WorkerPool blocking_pool_;
    WorkerPool task_pool_;
};

template <class Body>
TaskHandle Runtime::spawn(Body body) {
    auto control = register_task();
    task_pool_.post(detail::make_job([guard = FinishGuard(this, control), body = std::move(body)]() mutable {
        // Locals end in reverse order: the task's state is dropped before the task counts as finished.
        FinishGuard finish = std::move(guard);
        Body task = std::move(body);
        try {
            TaskScope scope(finish.token());
            task(scope);
        } catch (const TaskAborted&) {
        } catch (...) {
            report_task_failure(std::current_exception());
        }
    }));
    return TaskHandle(std::move(control));
}

template <class Fn>
BlockingJob<std::invoke_result_t<Fn>> Runtime::spawn_blocking(Fn fn) {
    using R = std::invoke_result_t<Fn>;
    auto state = std::make_shared<typename BlockingJob<R>::State>();
    blocking_pool_.post(detail::make_job([state, fn = std::move(fn)]() mutable {
        std::optional<Result<R>> outcome;
        try {
            if constexpr (std::is_void_v<R>) {
                fn();
                outcome.emplace();
            } else {
                outcome.emplace(fn());
            }
        } catch (const std::exception& failure) {
            outcome.emplace(error(failure.what()));
        } catch (...) {
            outcome.emplace(error("unknown exception"));
        }
        std::lock_guard lock(state->mutex);
        state->outcome = std::move(outcome);
        state->done.notify_all();
    }));
    return BlockingJob<R>(std::move(state));
}

template <class Fn>
std::invoke_result_t<Fn> Runtime::run_on_main(Fn fn) const {
    using R = std::invoke_result_t<Fn>;
    static_assert(std::is_constructible_v<R, Error>, "run_on_main needs a function that answers a Result");
    if (is_main_thread()) return fn();
    auto promise = std::make_shared<std::promise<R>>();
    auto answer = promise->get_future();
    // The job holds the only reference: a job dropped unrun breaks the promise and wakes the wait.
    post_to_main([promise = std::move(promise), fn = std::move(fn)]() mutable { promise->set_value(fn()); });
    try {
        return answer.get();
    } catch (const std::future_error&) {
        return error("The event loop has ended");
    }
}

}  // namespace talvero::framework
