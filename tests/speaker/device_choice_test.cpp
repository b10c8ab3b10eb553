#include "speaker/pulse/device_choice.hpp"

#include <gtest/gtest.h>

namespace talvero::speaker::pulse {
namespace {

const std::vector<SinkInfo> kSinks{{"speakers", "Speakers", "speakers.monitor", 48000},
                                   {"headset", "Headset", "headset.monitor", 44100}};

std::string chosen(const Result<std::vector<SinkInfo>>& sinks, const std::string& default_sink,
                   const std::optional<std::string>& requested) {
    ::testing::internal::CaptureStderr();
    const Result<SinkInfo> sink = choose_sink(sinks, default_sink, requested);
    const std::string said = ::testing::internal::GetCapturedStderr();
    return (sink ? sink->name : "error: " + sink.error()) + (said.empty() ? "" : " | " + said);
}

TEST(SinkChoice, RequestedDefaultFallbackAndFailures) {
    const Result<std::vector<SinkInfo>> unreadable = error("Connection terminated");
    EXPECT_EQ(chosen(kSinks, "speakers", std::nullopt), "speakers");
    EXPECT_EQ(chosen(kSinks, "speakers", ""), "speakers");
    EXPECT_EQ(chosen(kSinks, "speakers", "default"), "speakers");
    EXPECT_EQ(chosen(kSinks, "speakers", "headset"), "headset");
    // Compared byte for byte, never interpreted: neither a prefix, a case variant nor a server alias matches.
    for (const char* near_miss : {"head", "Headset", "headset ", "@DEFAULT_SINK@", "headset.monitor"}) {
        EXPECT_EQ(chosen(kSinks, "speakers", near_miss),
                  std::string("speakers | [find_output_device_by_uid] No matching device found for UID: ") +
                      near_miss + "\n");
    }
    EXPECT_EQ(chosen(kSinks, "gone", std::nullopt), "error: No default output device found");
    EXPECT_EQ(chosen(kSinks, "", "nothing"),
              "error: No default output device found | [find_output_device_by_uid] No matching device found "
              "for UID: nothing\n");
    EXPECT_EQ(chosen(unreadable, "speakers", std::nullopt), "error: Connection terminated");
    EXPECT_EQ(
        chosen(unreadable, "speakers", "headset"),
        "error: No default output device found | [find_output_device_by_uid] Failed to get system devices: "
        "Connection terminated\n");
}

}  // namespace
}  // namespace talvero::speaker::pulse
