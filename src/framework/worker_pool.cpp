#include "framework/worker_pool.hpp"

#include <pthread.h>

#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>
#include <asio/post.hpp>
#include <chrono>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace talvero::framework {
struct WorkerPool::Impl {
    Impl(std::string name, std::size_t reserve, std::chrono::milliseconds timeout)
        : thread_name(std::move(name)),
          idle_reserve(reserve),
          idle_timeout(timeout),
          work(asio::make_work_guard(io)) {}

    void start_thread() {
        ++threads;
        std::thread thread([this] { work_loop(); });
        workers.emplace(thread.get_id(), std::move(thread));
    }

    void work_loop() {
        // Thread names show up in debuggers and in /proc; the kernel keeps 15 characters.
        pthread_setname_np(pthread_self(), thread_name.substr(0, 15).c_str());
        while (!io.stopped()) {
            if (io.run_one_for(idle_timeout) > 0) continue;
            std::lock_guard lock(mutex);
            // Retire only when the threads left still cover every running and queued job.
            if (io.stopped() || threads <= idle_reserve || queued + busy >= threads) continue;
            --threads;
            auto self = workers.find(std::this_thread::get_id());
            retired.push_back(std::move(self->second));
            workers.erase(self);
            return;
        }
    }

    void join_retired(std::unique_lock<std::mutex>& lock) {
        std::vector<std::thread> done = std::move(retired);
        retired.clear();
        lock.unlock();
        for (auto& thread : done) thread.join();
        lock.lock();
    }

    const std::string thread_name;
    const std::size_t idle_reserve;
    const std::chrono::milliseconds idle_timeout;
    asio::io_context io;
    asio::executor_work_guard<asio::io_context::executor_type> work;

    std::mutex mutex;
    std::size_t threads = 0;
    std::size_t queued = 0;
    std::size_t busy = 0;
    bool stopping = false;
    std::map<std::thread::id, std::thread> workers;
    std::vector<std::thread> retired;
};

WorkerPool::WorkerPool(std::string thread_name, std::size_t idle_reserve,
                       std::chrono::milliseconds idle_timeout)
    : impl_(std::make_unique<Impl>(std::move(thread_name), idle_reserve, idle_timeout)) {}

WorkerPool::~WorkerPool() {
    // A stopped context starts no further job, and no thread retires once it is stopped.
    impl_->io.stop();
    std::vector<std::thread> threads;
    {
        std::lock_guard lock(impl_->mutex);
        impl_->stopping = true;
        for (auto& [id, thread] : impl_->workers) threads.push_back(std::move(thread));
        impl_->workers.clear();
        for (auto& thread : impl_->retired) threads.push_back(std::move(thread));
        impl_->retired.clear();
    }
    for (auto& thread : threads) thread.join();
}

void WorkerPool::post(std::unique_ptr<detail::Job> job) {
    Impl& pool = *impl_;
    {
        std::unique_lock lock(pool.mutex);
        // A job posted from a running job while the pool stops is dropped like every queued one.
        if (pool.stopping) return;
        pool.join_retired(lock);
        ++pool.queued;
        // A busy thread may be blocked for minutes: never let a job wait for one.
        if (pool.queued + pool.busy > pool.threads) pool.start_thread();
    }
    asio::post(pool.io, [&pool, job = std::move(job)] {
        {
            std::lock_guard lock(pool.mutex);
            --pool.queued;
            ++pool.busy;
        }
        job->run();
        std::lock_guard lock(pool.mutex);
        --pool.busy;
    });
}

std::size_t WorkerPool::thread_count() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->threads;
}

}  // namespace talvero::framework
