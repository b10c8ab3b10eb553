#pragma once

#include <cstdint>
#include <string>

#include "framework/page_serials.hpp"

namespace talvero::lib {

// The window whose page sent the call, for the handlers the command table gives it to. Supplied by the host,
// never read from the arguments; the window may have closed, or shown another page, by the time a task
// reads it.
struct CallingWindow {
    std::string label;
    // That page's serial (see PageSerials).
    std::uint64_t page = 0;

    framework::PageRef page_ref() const { return {label, page}; }
};

}  // namespace talvero::lib
