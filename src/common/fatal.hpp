#pragma once

#include <string_view>

namespace talvero {

// For failures the program cannot go on from: writes the message as one line to the error stream and ends
// the process with exit status 101 at once, without running destructors or exit handlers that might print.
[[noreturn]] void fatal(std::string_view message);

}  // namespace talvero
