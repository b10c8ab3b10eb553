#include "speaker/capture_channel.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <numeric>
#include <thread>
#include <vector>

#include "speaker/spsc_ring.hpp"

namespace talvero::speaker {
namespace {

using ReadStatus = CaptureChannel::ReadStatus;

TEST(SpscRing, RefusesWhatDoesNotFitAndKeepsOrderAcrossTheWrap) {
    SpscRing ring(8);
    ASSERT_EQ(ring.capacity(), 8u);
    const std::vector<float> first{1, 2, 3, 4, 5, 6};
    EXPECT_EQ(ring.push(first), 6u);
    std::vector<float> out(4);
    EXPECT_EQ(ring.pop(out), 4u);
    EXPECT_EQ(out, (std::vector<float>{1, 2, 3, 4}));

    // Six more land across the end of the storage; only six of the seven fit.
    const std::vector<float> second{7, 8, 9, 10, 11, 12, 13};
    EXPECT_EQ(ring.push(second), 6u);
    std::vector<float> rest(16);
    ASSERT_EQ(ring.pop(rest), 8u);
    rest.resize(8);
    EXPECT_EQ(rest, (std::vector<float>{5, 6, 7, 8, 9, 10, 11, 12}));
    EXPECT_EQ(ring.pop(rest), 0u);
}

TEST(SpscRing, CapacityIsRoundedUpToAPowerOfTwo) {
    EXPECT_EQ(SpscRing(131072).capacity(), 131072u);
    EXPECT_EQ(SpscRing(100).capacity(), 128u);
}

// Fills the channel's ring so every further delivery overflows.
void fill(CaptureChannel& channel) {
    const std::vector<float> full(CaptureChannel::kRingCapacity, 0.5f);
    channel.deliver(full);
}

TEST(CaptureChannel, WarnsOnceAtTheTwentyFifthOverflowingCallbackAndResetsOnAFullOne) {
    CaptureChannel channel(48000);
    fill(channel);
    const std::vector<float> block(256, 0.25f);

    ::testing::internal::CaptureStderr();
    for (int i = 0; i < 24; ++i) channel.deliver(block);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");

    ::testing::internal::CaptureStderr();
    for (int i = 0; i < 25; ++i) channel.deliver(block);  // the 25th to the 49th in a row
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "Warning: Audio buffer experiencing drops - system may be overloaded\n");

    // One callback that fits entirely starts the run again.
    std::vector<float> drained(512);
    ASSERT_EQ(channel.read(drained, {}).count, 512u);
    channel.deliver(block);
    ::testing::internal::CaptureStderr();
    for (int i = 0; i < 27; ++i) channel.deliver(block);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "Warning: Audio buffer experiencing drops - system may be overloaded\n");
}

TEST(CaptureChannel, FiftyFirstOverflowTerminatesAfterTheQueuedSamplesAreRead) {
    CaptureChannel channel(48000);
    fill(channel);
    const std::vector<float> block(64, 0.25f);
    ::testing::internal::CaptureStderr();
    for (int i = 0; i < 50; ++i) channel.deliver(block);
    std::vector<float> out(CaptureChannel::kRingCapacity);
    ASSERT_EQ(channel.read(std::span(out).first(1), {}).count, 1u);
    channel.deliver(block);  // the 51st overflowing callback in a row: one of its 64 samples fits
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "Warning: Audio buffer experiencing drops - system may be overloaded\n"
              "Critical: Audio buffer overflow - capture stopping\n");

    // Everything still queued is delivered before the end.
    EXPECT_EQ(channel.read(out, {}).count, CaptureChannel::kRingCapacity);
    EXPECT_EQ(channel.read(out, {}).status, ReadStatus::ended);
}

TEST(CaptureChannel, WakesAPendingReaderOncePerRegistration) {
    CaptureChannel channel(44100);
    int wakes = 0;
    std::vector<float> out(16);
    EXPECT_EQ(channel.read(out, [&] { ++wakes; }).status, ReadStatus::pending);
    const std::vector<float> block(4, 0.1f);
    channel.deliver(block);
    channel.deliver(block);
    EXPECT_EQ(wakes, 1);
    EXPECT_EQ(channel.read(out, [&] { ++wakes; }).count, 8u);
    EXPECT_EQ(channel.sample_rate(), 44100u);
}

TEST(CaptureChannel, AnEndAfterASpentWakeUpIsStillSeenByTheNextRead) {
    CaptureChannel channel(48000);
    int wakes = 0;
    std::vector<float> out(16);
    ASSERT_EQ(channel.read(out, [&] { ++wakes; }).status, ReadStatus::pending);
    channel.deliver(std::vector<float>(4, 0.1f));  // spends the registration's wake-up
    channel.end();                                 // no wake-up left for this one
    EXPECT_EQ(wakes, 1);
    EXPECT_EQ(channel.read(out, [&] { ++wakes; }).count, 4u);
    EXPECT_EQ(channel.read(out, [&] { ++wakes; }).status, ReadStatus::ended);
}

// A real audio thread against a real reader: every sample arrives once and in order, and the end is seen.
TEST(CaptureChannel, DeliversEverySampleInOrderBetweenTwoThreads) {
    CaptureChannel channel(48000);
    constexpr std::size_t kTotal = 2'000'000;  // below 2^24, so every index is exact as a float
    std::atomic<std::size_t> consumed{0};
    std::mutex mutex;
    std::condition_variable woken;
    bool signalled = false;
    const Waker waker = [&] {
        std::lock_guard lock(mutex);
        signalled = true;
        woken.notify_one();
    };

    std::thread producer([&] {
        std::vector<float> block(480);
        std::size_t next = 0;
        while (next < kTotal) {
            // Paced to the reader: this test is about ordering and wake-ups, not about dropping.
            if (next - consumed.load() > CaptureChannel::kRingCapacity - block.size()) {
                std::this_thread::yield();
                continue;
            }
            const std::size_t count = std::min(block.size(), kTotal - next);
            std::iota(block.begin(), block.end(), static_cast<float>(next));
            channel.deliver(std::span(block).first(count));
            next += count;
        }
        channel.end();
    });

    std::vector<float> out(1000);
    std::size_t expected = 0;
    std::size_t misplaced = 0;
    for (;;) {
        const auto result = channel.read(out, waker);
        if (result.status == ReadStatus::ended) break;
        if (result.status == ReadStatus::pending) {
            std::unique_lock lock(mutex);
            woken.wait(lock, [&] { return signalled; });
            signalled = false;
            continue;
        }
        for (std::size_t i = 0; i < result.count; ++i, ++expected) {
            if (out[i] != static_cast<float>(expected)) ++misplaced;
        }
        consumed.store(expected);
    }
    producer.join();
    EXPECT_EQ(misplaced, 0u);
    EXPECT_EQ(expected, kTotal);
}

}  // namespace
}  // namespace talvero::speaker
