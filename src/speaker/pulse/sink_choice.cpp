/*
 * Picks the sink to capture from a finished listing: the requested one if it is there, otherwise
 * the server's default. An unknown id is only logged, so the result may be a different device from
 * the one asked for.
 */
#include "speaker/pulse/sink_choice.hpp"

#include <algorithm>

#include "common/log.hpp"

namespace talvero::speaker::pulse {

namespace {

// The pointer leads into the given vector and lives no longer than it does; choose_sink copies the
// entry at once.
const SinkInfo* find_sink(const std::vector<SinkInfo>& sinks, const std::string& name) {
    const auto found =
        std::find_if(sinks.begin(), sinks.end(), [&](const SinkInfo& sink) { return sink.name == name; });
    return found == sinks.end() ? nullptr : &*found;
}

}  // namespace

Result<SinkInfo> choose_sink(const Result<std::vector<SinkInfo>>& sinks, const std::string& default_sink,
                             const std::optional<std::string>& requested) {
    // No id, an empty id and the word "default" all mean the same.
    const bool wants_default = !requested || requested->empty() || *requested == "default";
    if (!sinks.ok()) {
        // Without the list the default sink cannot be looked up either.
        if (wants_default) return error(sinks.error());
        log_line("[find_output_device_by_uid] Failed to get system devices: " + sinks.error());
        return error("No default output device found");
    }
    if (!wants_default) {
        if (const SinkInfo* sink = find_sink(*sinks, *requested)) return *sink;
        log_line("[find_output_device_by_uid] No matching device found for UID: " + *requested);
    }
    // Reached both for a default request and after a requested id was not found.
    if (const SinkInfo* sink = find_sink(*sinks, default_sink)) return *sink;
    return error("No default output device found");
}

}  // namespace talvero::speaker::pulse
