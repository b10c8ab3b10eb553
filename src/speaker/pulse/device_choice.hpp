#pragma once

#include <optional>
#include <string>
#include <vector>

#include "common/result.hpp"
#include "speaker/pulse/pulse_connection.hpp"

namespace talvero::speaker::pulse {

// The sink whose sound a capture records. Absent, empty or "default" ask for the server's default sink; any
// other id is compared byte for byte with the names of the listed sinks, and one that matches none falls back
// to the default. The id is never handed to the server to interpret. `sinks` is the server's list or its
// error; with no usable default the answer is "No default output device found".
Result<SinkInfo> choose_sink(const Result<std::vector<SinkInfo>>& sinks, const std::string& default_sink,
                             const std::optional<std::string>& requested);

// The source a microphone recording records, chosen the same way among the sources that are not monitors
// of a sink (what a speaker plays is no microphone); "No default input device found" without one.
Result<SourceInfo> choose_source(const Result<std::vector<SourceInfo>>& sources,
                                 const std::string& default_source,
                                 const std::optional<std::string>& requested);

}  // namespace talvero::speaker::pulse
