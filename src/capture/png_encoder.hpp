#pragma once

#include <cstdint>
#include <vector>

#include "capture/monitor_info.hpp"
#include "common/result.hpp"

namespace talvero::capture {

// Encodes an opaque RGBA image (a screenshot) as an 8-bit RGB PNG, tuned for speed: the user waits for it.
Result<std::vector<std::uint8_t>> encode_png(const MonitorInfo& image);

}  // namespace talvero::capture
