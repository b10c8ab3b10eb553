/*
 * Runs posted jobs one at a time, in queue order, on the thread inside run(). One mutex guards all
 * the state, and it is released while a job runs, so a job may itself call post() or quit(). Once
 * quit() has set an exit code, the loop stops after the current job and later posts are refused.
 */
#include "framework/headless_event_loop.hpp"

#include <utility>

namespace talvero::framework {

HeadlessEventLoop::HeadlessEventLoop() : main_thread_(std::this_thread::get_id()) {}

HeadlessEventLoop::~HeadlessEventLoop() = default;

bool HeadlessEventLoop::post(MainJob job) {
    {
        std::lock_guard lock(mutex_);
        if (!ended_) {
            queue_.push_back(std::move(job));
            wake_.notify_one();
            return true;
        }
    }
    // Dropped outside the lock: a job's captures may post again as they are destroyed.
    return false;
}

int HeadlessEventLoop::run() {
    std::unique_lock lock(mutex_);
    main_thread_ = std::this_thread::get_id();
    while (!exit_code_) {
        if (queue_.empty()) {
            wake_.wait(lock, [this] { return exit_code_ || !queue_.empty(); });
            continue;
        }
        MainJob job = std::move(queue_.front());
        queue_.pop_front();
        lock.unlock();
        job();
        // Destroys the job's captures while the lock is still released, since their destructors
        // may post again.
        job = nullptr;
        lock.lock();
    }
    ended_ = true;
    // Jobs left over never run. Moving them out here delays their destruction until the function
    // returns, after the unlock.
    std::deque<MainJob> dropped = std::exchange(queue_, {});
    int code = *exit_code_;
    lock.unlock();
    return code;
}

void HeadlessEventLoop::quit(int exit_code) {
    std::lock_guard lock(mutex_);
    // The first exit code wins. Set before run(), it makes run() return without running a job.
    if (!exit_code_) exit_code_ = exit_code;
    wake_.notify_one();
}

bool HeadlessEventLoop::is_main_thread() const {
    std::lock_guard lock(mutex_);
    return std::this_thread::get_id() == main_thread_;
}

}  // namespace talvero::framework
