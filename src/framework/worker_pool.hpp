#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>

namespace talvero::framework {

namespace detail {

// A unit of work that may own move-only state.
class Job {
public:
    virtual ~Job() = default;
    virtual void run() = 0;
};

template <class Fn>
class JobOf final : public Job {
public:
    explicit JobOf(Fn fn) : fn_(std::move(fn)) {}
    void run() override { fn_(); }

private:
    Fn fn_;
};

template <class Fn>
std::unique_ptr<Job> make_job(Fn fn) {
    return std::make_unique<JobOf<Fn>>(std::move(fn));
}

}  // namespace detail

// Threads that run posted jobs. Tasks may block for a whole call (network, audio capture), so the pool
// grows whenever every thread is busy or spoken for, and threads beyond the idle reserve retire after
// idle_timeout without work. The destructor lets the threads finish their current jobs and joins them; jobs
// not yet started are dropped.
class WorkerPool {
public:
    WorkerPool(std::string thread_name, std::size_t idle_reserve, std::chrono::milliseconds idle_timeout);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    void post(std::unique_ptr<detail::Job> job);
    // Threads alive now, idle or busy.
    std::size_t thread_count() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace talvero::framework
