/*
 * Exercises the task runtime: aborting, waiting, joining blocking jobs, shutdown and access to the
 * main thread. Tasks run on threads of their own, so tests learn about their progress through
 * promises and atomics and wait with a deadline. Waits of 60 seconds inside tasks are longer than
 * that deadline, so a test that passes shows that the wait was cut short. The last tests drive the
 * headless event loop itself on the test's thread.
 */
#include "framework/runtime.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "framework/headless_event_loop.hpp"

namespace talvero::framework {
namespace {

using namespace std::chrono_literals;

// Far longer than any step here takes; only reached when the behaviour under test is broken.
constexpr auto deadline = 10s;

// Sets its flag when destroyed: shows that a task's state was dropped.
struct DropFlag {
    std::shared_ptr<std::atomic<bool>> dropped = std::make_shared<std::atomic<bool>>(false);
    DropFlag() = default;
    DropFlag(const DropFlag&) = delete;
    // Moving empties the source, so only the last holder sets the flag; otherwise the flag would
    // already be set while the state is being handed to the task.
    DropFlag(DropFlag&& other) noexcept : dropped(std::exchange(other.dropped, nullptr)) {}
    ~DropFlag() {
        if (dropped) *dropped = true;
    }
};

// Polls every millisecond and gives up after the deadline, for conditions that have no promise or
// notification to wait on.
bool eventually(const std::function<bool()>& condition) {
    auto until = std::chrono::steady_clock::now() + deadline;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

class RuntimeTest : public testing::Test {
protected:
    // What tasks wait on outlives the runtime, which stops every task first.
    std::mutex mutex;
    std::condition_variable_any changed;
    bool ready = false;
    // No test of the fixture runs this loop: tasks make progress without it.
    std::shared_ptr<HeadlessEventLoop> loop = std::make_shared<HeadlessEventLoop>();
    Runtime runtime{loop};
};

TEST_F(RuntimeTest, AbortedTaskStopsAtItsNextWaitAndDropsItsState) {
    std::promise<void> waiting;
    std::atomic<bool> ran_past_wait = false;
    DropFlag state;
    // Keeps the shared flag reachable after the state has moved into the task, where the test can
    // no longer look at it.
    auto dropped = state.dropped;
    TaskHandle handle = runtime.spawn([&, state = std::move(state)](TaskScope& scope) {
        waiting.set_value();
        scope.sleep_ms(60'000);
        ran_past_wait = true;
    });
    // Waits until the task is about to sleep, so that the abort meets a task that has really
    // started.
    ASSERT_EQ(waiting.get_future().wait_for(deadline), std::future_status::ready);
    EXPECT_FALSE(handle.is_finished());

    handle.abort();

    ASSERT_TRUE(eventually([&] { return handle.is_finished(); }));
    // Read without polling, which demands that a task's state is gone by the time the task counts
    // as finished.
    EXPECT_TRUE(*dropped);
    EXPECT_FALSE(ran_past_wait);
}

TEST_F(RuntimeTest, AbortedTaskThatSwallowsTheAbortStopsAtTheWaitAfter) {
    std::atomic<int> waits_passed = 0;
    std::promise<void> swallowed;
    TaskHandle handle = runtime.spawn([&](TaskScope& scope) {
        try {
            scope.sleep_ms(60'000);
        } catch (...) {
            // An abort leaves a wait as an exception, which a catch-all in the task can swallow.
            // The abort must stay in force, so that the next sleep ends the task as well.
            swallowed.set_value();
        }
        scope.sleep_ms(60'000);
        ++waits_passed;
    });
    // Comes right after the spawn, without waiting for the task to start. The test therefore also
    // needs an aborted task to run up to its first wait, or `swallowed` would never be set.
    handle.abort();
    ASSERT_EQ(swallowed.get_future().wait_for(deadline), std::future_status::ready);
    ASSERT_TRUE(eventually([&] { return handle.is_finished(); }));
    EXPECT_EQ(waits_passed, 0);
}

TEST_F(RuntimeTest, AbortWakesATaskWaitingOnACondition) {
    std::promise<void> waiting;
    std::atomic<bool> returned = false;
    TaskHandle handle = runtime.spawn([&](TaskScope& scope) {
        std::unique_lock lock(mutex);
        waiting.set_value();
        // The condition never holds and nobody notifies, so within the deadline only the abort can
        // end this wait.
        scope.wait_for(changed, lock, 60'000, [] { return false; });
        returned = true;
    });
    ASSERT_EQ(waiting.get_future().wait_for(deadline), std::future_status::ready);
    handle.abort();
    ASSERT_TRUE(eventually([&] { return handle.is_finished(); }));
    EXPECT_FALSE(returned);
}

TEST_F(RuntimeTest, ConditionWaitAnswersWhetherTheConditionHolds) {
    std::promise<std::pair<bool, bool>> results;
    runtime.spawn([&](TaskScope& scope) {
        std::unique_lock lock(mutex);
        // Times out after 20 ms, well before the test sets `ready` at about 50 ms, and so answers
        // false. The second wait has ample time and answers true.
        bool timed_out_result = scope.wait_for(changed, lock, 20, [&] { return ready; });
        bool notified_result = scope.wait_for(changed, lock, 60'000, [&] { return ready; });
        results.set_value({timed_out_result, notified_result});
    });
    std::this_thread::sleep_for(50ms);
    {
        // The flag changes under the mutex the task waits with, so the change cannot slip in
        // between the task's look at the condition and its going to sleep.
        std::lock_guard lock(mutex);
        ready = true;
    }
    changed.notify_all();
    auto answer = results.get_future();
    ASSERT_EQ(answer.wait_for(deadline), std::future_status::ready);
    EXPECT_EQ(answer.get(), std::make_pair(false, true));
}

TEST_F(RuntimeTest, DroppedHandleLetsTheTaskRunToItsEnd) {
    std::promise<void> finished;
    {
        // The handle goes out of scope while the task still sleeps; that must not abort it.
        TaskHandle dropped = runtime.spawn([&](TaskScope& scope) {
            scope.sleep_ms(30);
            finished.set_value();
        });
    }
    EXPECT_EQ(finished.get_future().wait_for(deadline), std::future_status::ready);
}

TEST_F(RuntimeTest, SleepLastsAtLeastItsTime) {
    std::promise<std::chrono::steady_clock::duration> slept;
    runtime.spawn([&](TaskScope& scope) {
        auto start = std::chrono::steady_clock::now();
        scope.sleep_ms(50);
        slept.set_value(std::chrono::steady_clock::now() - start);
    });
    auto answer = slept.get_future();
    ASSERT_EQ(answer.wait_for(deadline), std::future_status::ready);
    EXPECT_GE(answer.get(), 50ms);
}

TEST_F(RuntimeTest, TasksBlockedForLongDoNotStarveNewOnes) {
    std::atomic<int> blocked = 0;
    constexpr int blockers = 12;
    for (int i = 0; i < blockers; ++i) {
        // Each wait releases the mutex, which lets the next task in to count itself. All 12 are
        // then blocked at once, and nothing here sets `ready`; a pool with a fixed number of
        // threads at or below 12 would have none left for the next task.
        runtime.spawn([&](TaskScope& scope) {
            std::unique_lock lock(mutex);
            ++blocked;
            scope.wait_for(changed, lock, 60'000, [&] { return ready; });
        });
    }
    ASSERT_TRUE(eventually([&] { return blocked == blockers; }));

    std::promise<void> ran;
    runtime.spawn([&](TaskScope&) { ran.set_value(); });
    EXPECT_EQ(ran.get_future().wait_for(deadline), std::future_status::ready);
}

TEST_F(RuntimeTest, TaskJoinsBlockingJobsAndSeesTheirFailures) {
    std::promise<std::pair<std::string, std::string>> outcomes;
    runtime.spawn([&](TaskScope& scope) {
        // Joining gives a result to test, not an exception: the text of what the job threw arrives
        // as the error. An empty string on either side would show up as a mismatch in the pair.
        auto value = scope.join(runtime.spawn_blocking([] { return std::string("picture"); }));
        auto failed =
            scope.join(runtime.spawn_blocking([]() -> int { throw std::runtime_error("capture broke"); }));
        outcomes.set_value({value ? *value : "", failed ? "" : failed.error()});
    });
    auto answer = outcomes.get_future();
    ASSERT_EQ(answer.wait_for(deadline), std::future_status::ready);
    EXPECT_EQ(answer.get(), std::make_pair(std::string("picture"), std::string("capture broke")));
}

TEST_F(RuntimeTest, ExceptionEscapingATaskIsReportedAndOthersGoOn) {
    testing::internal::CaptureStderr();
    TaskHandle failing = runtime.spawn([](TaskScope&) { throw std::runtime_error("boom"); });
    ASSERT_TRUE(eventually([&] { return failing.is_finished(); }));
    std::promise<void> next;
    // A second task shows that the exception ended neither the process nor the runtime.
    runtime.spawn([&](TaskScope&) { next.set_value(); });
    EXPECT_EQ(next.get_future().wait_for(deadline), std::future_status::ready);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Task ended by an exception: boom\n");
}

TEST(RuntimeShutdown, DestroyingTheRuntimeAbortsItsTasks) {
    auto loop = std::make_shared<HeadlessEventLoop>();
    std::promise<void> waiting;
    DropFlag state;
    auto dropped = state.dropped;
    {
        Runtime runtime(loop);
        runtime.spawn([&, state = std::move(state)](TaskScope& scope) {
            // The endless loop has no exit of its own; the task ends only because the aborted
            // sleep throws.
            waiting.set_value();
            while (true) scope.sleep_ms(60'000);
        });
        ASSERT_EQ(waiting.get_future().wait_for(deadline), std::future_status::ready);
    }
    // Checked at once after the block, so the runtime's destructor has to wait until its tasks
    // have ended and dropped their state.
    EXPECT_TRUE(*dropped);
}

TEST(RuntimeMainThread, TasksReachTheMainThreadWhileTheLoopRunsAndFailAfterItEnded) {
    auto loop = std::make_shared<HeadlessEventLoop>();
    Runtime runtime(loop);
    std::promise<Result<std::thread::id>> from_task;
    runtime.spawn([&](TaskScope&) {
        // The job is handed to the loop and the task blocks for its result, so `quit` is called
        // only after the main thread has run the job. The value is therefore set before `run`
        // returns, and the later `get` cannot hang.
        from_task.set_value(
            runtime.run_on_main([] { return Result<std::thread::id>(std::this_thread::get_id()); }));
        loop->quit(7);
    });
    EXPECT_EQ(loop->run(), 7);
    auto answer = from_task.get_future().get();
    ASSERT_TRUE(answer.ok());
    EXPECT_EQ(*answer, std::this_thread::get_id());

    std::promise<Result<int>> after_end;
    // With the loop ended nobody would run the job, so the call has to return an error instead of
    // waiting forever.
    runtime.spawn(
        [&](TaskScope&) { after_end.set_value(runtime.run_on_main([] { return Result<int>(1); })); });
    auto late = after_end.get_future().get();
    ASSERT_FALSE(late.ok());
    EXPECT_EQ(late.error(), "The event loop has ended");
}

TEST(HeadlessEventLoop, RunsJobsInPostingOrderUntilQuit) {
    HeadlessEventLoop loop;
    std::vector<int> order;
    for (int i = 0; i < 3; ++i) loop.post([&, i] { order.push_back(i); });
    // Quitting is itself a queued job: the three before it run, the one after it is discarded, and
    // `run` returns the 3 passed here.
    loop.post([&] { loop.quit(3); });
    loop.post([&] { order.push_back(99); });
    EXPECT_EQ(loop.run(), 3);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
    // After the end, posting answers false so that a caller knows the job will not run.
    EXPECT_FALSE(loop.post([&] { order.push_back(100); }));
}

}  // namespace
}  // namespace talvero::framework
