#pragma once

#include <string>

namespace talvero::lib {

// The window whose page sent the call, for the handlers the command table gives it to. Supplied by the host,
// never read from the arguments; the window may have closed by the time a task reads it.
struct CallingWindow {
    std::string label;
};

}  // namespace talvero::lib
