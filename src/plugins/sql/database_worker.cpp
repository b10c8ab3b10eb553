/*
 * Runs posted jobs in turn on one thread, which sleeps on wake_ while the queue, shared under
 * mutex_, is empty.
 */
#include "plugins/sql/database_worker.hpp"

#include <pthread.h>

namespace talvero::plugins::sql {

DatabaseWorker::DatabaseWorker() : thread_([this] { run(); }) {
    pthread_setname_np(thread_.native_handle(), "talvero-sql");
}

DatabaseWorker::~DatabaseWorker() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void DatabaseWorker::post(std::function<void()> job) {
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
}

void DatabaseWorker::run() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            // An empty queue here means stopping_ is set; jobs still queued at that point run
            // first.
            if (jobs_.empty()) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        // Runs unlocked, so post does not wait for a long job.
        job();
    }
}

}  // namespace talvero::plugins::sql
