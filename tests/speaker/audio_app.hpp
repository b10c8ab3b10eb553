#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include <gtest/gtest.h>

#include "speaker/headless_audio_app.hpp"

namespace talvero::speaker::testing {

// run_headless_audio_app inside a test: a body that throws, or an application that does not run, fails it.
inline void run_audio_app(
    std::shared_ptr<AudioSource> source, EventLog& log,
    const std::function<void(const framework::AppHandle&, const framework::TaskScope&)>& body,
    const framework::AppHarness& harness = framework::AppHarness()) {
    const Result<int> ran = run_headless_audio_app(
        std::move(source), log, body,
        [](std::string_view failure) { ADD_FAILURE() << "the test body threw: " << failure; }, harness);
    ASSERT_TRUE(ran.ok()) << ran.error();
}

}  // namespace talvero::speaker::testing
