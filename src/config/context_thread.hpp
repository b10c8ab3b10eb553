#pragma once

#include <functional>
#include <memory>

#include "common/result.hpp"
#include "framework/asset_provider.hpp"
#include "framework/context.hpp"

namespace talvero::config {

// Linux keeps thread names to 15 characters.
inline constexpr const char* context_thread_name = "gen-app-context";
inline constexpr std::size_t context_thread_stack_size = 8 * 1024 * 1024;

// Runs `build` on a thread of its own, named context_thread_name, with a stack of 8 MiB, and waits for it.
// The process ends with exit status 101 after one line on the error stream when the thread cannot be
// started ("unable to create thread with 8MiB stack: {error}") or when `build` fails or throws.
framework::Context run_on_context_thread(const std::function<Result<framework::Context>()>& build);

// What start-up calls before it runs the application: build_context on the context thread.
framework::Context build_context_on_thread(std::shared_ptr<const framework::AssetProvider> assets);

}  // namespace talvero::config
