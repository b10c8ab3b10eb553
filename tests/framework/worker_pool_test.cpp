/*
 * Blocks six jobs at once to make the pool add threads, then releases them and waits for the pool
 * to shrink to one thread. Job and test share a counter and a flag under the fixture's mutex.
 */
#include "framework/worker_pool.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>

namespace talvero::framework {
namespace {

using namespace std::chrono_literals;

// Polls every millisecond and gives up after ten seconds, so a condition that never holds fails
// the test rather than hanging it.
bool eventually(const std::function<bool()>& condition) {
    auto until = std::chrono::steady_clock::now() + 10s;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

class WorkerPoolTest : public testing::Test {
protected:
    // Outlive the pool, whose destructor waits for running jobs.
    std::mutex mutex;
    std::condition_variable released;
    bool release = false;
    int running = 0;
    WorkerPool pool{"test-pool", 1, 20ms};

    void post_blocking_job() {
        pool.post(detail::make_job([this] {
            std::unique_lock lock(mutex);
            ++running;
            // Waiting gives up the mutex, which lets the other jobs count themselves in and the
            // test read the counter.
            released.wait(lock, [this] { return release; });
            --running;
        }));
    }
};

TEST_F(WorkerPoolTest, GrowsForBlockedJobsAndShrinksToItsReserveWhenIdle) {
    for (int i = 0; i < 6; ++i) post_blocking_job();
    ASSERT_TRUE(eventually([&] {
        std::lock_guard lock(mutex);
        return running == 6;
    }));
    EXPECT_GE(pool.thread_count(), 6u);

    {
        std::lock_guard lock(mutex);
        release = true;
    }
    released.notify_all();
    EXPECT_TRUE(eventually([&] { return pool.thread_count() == 1; }));

    // The threads that retired are joined, and the pool keeps working.
    std::promise<void> ran;
    // A fresh job must still run after the shrink.
    pool.post(detail::make_job([&] { ran.set_value(); }));
    EXPECT_EQ(ran.get_future().wait_for(10s), std::future_status::ready);
}

}  // namespace
}  // namespace talvero::framework
