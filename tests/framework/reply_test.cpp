/*
 * Checks that a command's reply delivers one outcome, however often and from however many copies
 * it is answered. The fixture's reply appends each delivered outcome to a list that the tests
 * inspect.
 */
#include "framework/reply.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace talvero::framework {
namespace {

class ReplyTest : public testing::Test {
protected:
    // The callback uses members declared further down, which works because it is only called once
    // the fixture is complete. The lock is there for the test that answers from several threads.
    Reply reply{"get_app_version", [this](ReplyOutcome outcome) {
                    std::lock_guard lock(mutex);
                    outcomes.push_back(std::move(outcome));
                }};
    std::mutex mutex;
    std::vector<ReplyOutcome> outcomes;
};

TEST_F(ReplyTest, SecondAnswerIsDetectedDroppedAndLogged) {
    testing::internal::CaptureStderr();
    EXPECT_TRUE(reply.resolve("0.1.9"));
    EXPECT_FALSE(reply.reject("too late"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Command get_app_version answered more than once; later answer dropped\n");
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_TRUE(outcomes[0].success);
    EXPECT_EQ(outcomes[0].value, "0.1.9");
    EXPECT_TRUE(reply.answered());
}

TEST_F(ReplyTest, CopiesRacingFromManyThreadsAnswerOnce) {
    testing::internal::CaptureStderr();
    std::atomic<int> delivered = 0;
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i) {
        // Each thread owns a copy, yet the copies must share one answered state: of eight calls,
        // one returns true and seven are dropped.
        threads.emplace_back([copy = reply, &delivered, i] {
            if (copy.resolve(i)) ++delivered;
        });
    }
    for (auto& thread : threads) thread.join();
    // Ends the capture and discards the text, because the dropped answers are logged.
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(delivered, 1);
    EXPECT_EQ(outcomes.size(), 1u);
}

TEST_F(ReplyTest, FailedResultIsRejectedWithItsTextAsJsonString) {
    // A failed result takes the reject path, and its error text becomes a JSON string as the
    // value.
    EXPECT_TRUE(reply.answer(error("Main window not found")));
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_FALSE(outcomes[0].success);
    EXPECT_EQ(outcomes[0].value, Json("Main window not found"));
}

}  // namespace
}  // namespace talvero::framework
