/*
 * Runs context builds on a separate thread and checks that thread's properties, the context handed
 * back and the way a failed build ends the process. The callbacks write what they see into the
 * test's locals, so run_on_context_thread must not return before its thread is done.
 */
#include "config/context_thread.hpp"

#include <gtest/gtest.h>
#include <pthread.h>

#include <stdexcept>
#include <string>

namespace talvero::config {
namespace {

TEST(ContextThreadTest, BuildsOnANamedThreadWithAnEightMebibyteStack) {
    std::string name;
    std::size_t stack_size = 0;
    // Starts as true so that the final check fails if the callback never runs.
    bool same_thread = true;
    const pthread_t caller = pthread_self();
    auto context = run_on_context_thread([&]() -> Result<framework::Context> {
        // Linux thread names take at most 16 bytes with the terminator; the expected
        // `gen-app-context` has 15 characters and just fits.
        char buffer[16] = {};
        pthread_getname_np(pthread_self(), buffer, sizeof buffer);
        name = buffer;
        pthread_attr_t attributes;
        pthread_getattr_np(pthread_self(), &attributes);
        pthread_attr_getstacksize(&attributes, &stack_size);
        pthread_attr_destroy(&attributes);
        same_thread = pthread_equal(caller, pthread_self()) != 0;
        framework::Context built;
        built.identifier = "com.brennic.Talvero";
        return built;
    });
    EXPECT_EQ(context.identifier, "com.brennic.Talvero");
    EXPECT_EQ(name, "gen-app-context");
    EXPECT_GE(stack_size, 8u * 1024 * 1024);
    EXPECT_FALSE(same_thread);
}

TEST(ContextThreadTest, TheEmbeddedConfigurationBuildsOnTheContextThread) {
    auto context = build_context_on_thread(nullptr);
    EXPECT_EQ(context.identifier, "com.brennic.Talvero");
    EXPECT_NE(context.authority, nullptr);
}

// The whole error stream of the dying process is one line of ours, whatever the failure's text holds.
TEST(ContextThreadDeathTest, AFailedBuildEndsTheProcessWithStatus101AndOneLine) {
    // This style runs the test binary afresh for each death check instead of only forking, which
    // suits code that starts threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        run_on_context_thread([]() -> Result<framework::Context> { return error("bad\nversion"); }),
        testing::ExitedWithCode(101),
        testing::MatchesRegex("the generated application context failed during creation: bad\\\\nversion\n"));
    // An exception has to be caught on the new thread and reported like a returned error; left to
    // escape, it would abort the process instead of exiting with 101.
    EXPECT_EXIT(
        run_on_context_thread([]() -> Result<framework::Context> { throw std::runtime_error("thrown"); }),
        testing::ExitedWithCode(101),
        testing::MatchesRegex("the generated application context failed during creation: thrown\n"));
}

}  // namespace
}  // namespace talvero::config
