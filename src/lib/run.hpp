#pragma once

#include "common/result.hpp"
#include "framework/builder.hpp"
#include "framework/context.hpp"
#include "framework/platform.hpp"

namespace talvero::lib {

// The program: registers everything start-up registers, builds the application context on a thread of its
// own, then runs the application on this thread, the main thread, until it exits, and ends the process with
// the exit code it asked for. A start-up failure ends it with exit status 101.
[[noreturn]] void run();

// Runs the assembled application on the platform and answers its exit code. Failing to open the platform,
// to start or to run ends the process with exit status 101 and "error while running the application: "
// followed by the failure.
int run_application(framework::Builder& builder, framework::Context context,
                    Result<framework::Platform> platform);

}  // namespace talvero::lib
