/*
 * Tests a mutex-protected cell that becomes poisoned when a guard is destroyed by an exception
 * raised while it was held. A poisoned lock still grants access to the data but reports an error
 * until the poison is cleared.
 */
#include "common/guarded.hpp"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

namespace talvero {
namespace {

void fail_while_holding(Guarded<std::map<std::string, int>>& cell) {
    // The guard is a named local, so it is still held at the throw below and is released by
    // unwinding.
    auto guard = cell.lock().guard();
    (*guard)["half"] = 1;
    throw std::runtime_error("task failed");
}

TEST(Guarded, HolderThatThrowsPoisonsTheCellForTheNextLocker) {
    Guarded<std::map<std::string, int>> cell;
    EXPECT_THROW(fail_while_holding(cell), std::runtime_error);

    LockResult<std::map<std::string, int>> locked = cell.lock();
    EXPECT_FALSE(locked.ok());
    EXPECT_EQ(locked.error(), "poisoned lock: another task failed inside");
    // The data is still reachable as the failed holder left it.
    EXPECT_EQ(locked.guard()->at("half"), 1);
}

TEST(Guarded, StaysPoisonedUntilCleared) {
    Guarded<std::map<std::string, int>> cell;
    EXPECT_THROW(fail_while_holding(cell), std::runtime_error);
    // The LockResult is a temporary that dies with the statement, so the next call can take the
    // lock again.
    EXPECT_FALSE(cell.lock().ok());
    EXPECT_FALSE(cell.lock().ok());
    cell.clear_poison();
    EXPECT_TRUE(cell.lock().ok());
}

TEST(Guarded, NormalExitAndCaughtExceptionsDoNotPoison) {
    Guarded<int> cell(1);
    {
        auto guard = cell.lock().guard();
        *guard = 2;
        // The exception starts and ends inside the guard's scope, so the guard is later destroyed
        // by normal exit.
        try {
            throw std::runtime_error("handled inside");
        } catch (const std::runtime_error&) {
        }
    }
    LockResult<int> locked = cell.lock();
    EXPECT_TRUE(locked.ok());
    EXPECT_EQ(locked.error(), "");
    EXPECT_EQ(*locked.guard(), 2);
}

TEST(Guarded, LockTakenWhileAnotherExceptionUnwindsOnlyPoisonsOnANewOne) {
    Guarded<int> cell(0);
    struct LocksDuringUnwinding {
        Guarded<int>& cell;
        ~LocksDuringUnwinding() {
            // This lock is taken and released while "outer" is already unwinding. Testing merely
            // for an exception in flight would poison the cell wrongly.
            auto guard = cell.lock().guard();
            *guard = 5;
        }
    };
    try {
        LocksDuringUnwinding during{cell};
        throw std::runtime_error("outer");
    } catch (const std::runtime_error&) {
    }
    EXPECT_TRUE(cell.lock().ok());
    EXPECT_EQ(*cell.lock().guard(), 5);
}

TEST(Guarded, SharedCellCountsConcurrentIncrements) {
    auto counter = std::make_shared<Guarded<long>>(0);
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([counter] {
            // The temporary guard lives to the end of the full expression, so reading, adding and
            // storing happen under one lock. Eight threads times 10000 gives 80000.
            for (int i = 0; i < 10000; ++i) ++*counter->lock().guard();
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(*counter->lock().guard(), 80000);
    EXPECT_FALSE(counter->is_poisoned());
}

}  // namespace
}  // namespace talvero
