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

// A microphone is chosen the same way among the sources, but a sink's monitor is never one: neither asked for
// nor as the default.
TEST(SourceChoice, MonitorsAreNoMicrophones) {
    const std::vector<SourceInfo> sources{{"speakers.monitor", "Monitor of Speakers", true, 48000},
                                          {"usb_mic", "USB Microphone", false, 44100},
                                          {"test_mic", "Test-Microphone", false, 48000}};
    const auto chosen = [&](const std::string& default_source, const std::optional<std::string>& requested) {
        ::testing::internal::CaptureStderr();
        const Result<SourceInfo> source = choose_source(sources, default_source, requested);
        ::testing::internal::GetCapturedStderr();
        return source ? source->name : "error: " + source.error();
    };
    EXPECT_EQ(chosen("usb_mic", std::nullopt), "usb_mic");
    EXPECT_EQ(chosen("usb_mic", "test_mic"), "test_mic");
    EXPECT_EQ(chosen("usb_mic", "speakers.monitor"), "usb_mic");
    EXPECT_EQ(chosen("speakers.monitor", std::nullopt), "error: No default input device found");
    EXPECT_EQ(chosen("speakers.monitor", "gone"), "error: No default input device found");
}

}  // namespace
}  // namespace talvero::speaker::pulse
