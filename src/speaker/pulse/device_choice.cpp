/*
 * Picks one device from a list by exact name, falling back to the default. Sinks and sources share
 * the same templates; a Direction supplies the wording of each, and monitors are left out where
 * the type has such a flag.
 */
#include "speaker/pulse/device_choice.hpp"

#include <algorithm>

#include "common/log.hpp"

namespace talvero::speaker::pulse {

namespace {

// What a choice of one direction says in its log lines and errors.
struct Direction {
    const char* lookup;  // the log lines' prefix
    const char* no_default;
};

constexpr Direction kOutput{"[find_output_device_by_uid]", "No default output device found"};
constexpr Direction kInput{"[find_input_device_by_uid]", "No default input device found"};

// The pointer leads into `devices` and is null without a match; choose_device() copies the entry
// before the list can go away.
template <class Info>
const Info* find_device(const std::vector<Info>& devices, const std::string& name) {
    const auto found = std::find_if(devices.begin(), devices.end(), [&](const Info& device) {
        // Compiled in only for a type with an is_monitor field, so one template serves both
        // directions.
        if constexpr (requires { device.is_monitor; }) {
            if (device.is_monitor) return false;
        }
        return device.name == name;
    });
    return found == devices.end() ? nullptr : &*found;
}

template <class Info>
Result<Info> choose_device(const Result<std::vector<Info>>& devices, const std::string& default_device,
                           const std::optional<std::string>& requested, const Direction& direction) {
    const bool wants_default = !requested || requested->empty() || *requested == "default";
    if (!devices.ok()) {
        // Without the list the default device cannot be looked up either.
        if (wants_default) return error(devices.error());
        // The cause goes only to the log here; a caller who named a device gets the general "no
        // default" error.
        log_line(std::string(direction.lookup) + " Failed to get system devices: " + devices.error());
        return error(direction.no_default);
    }
    if (!wants_default) {
        // A monitor's name finds nothing among sources, so asking for one leads to the default as
        // an unknown name does.
        if (const Info* device = find_device(*devices, *requested)) return *device;
        log_line(std::string(direction.lookup) + " No matching device found for UID: " + *requested);
    }
    // The default must be in the list as well: if it is missing or is a monitor, the choice fails
    // rather than taking another device.
    if (const Info* device = find_device(*devices, default_device)) return *device;
    return error(direction.no_default);
}

}  // namespace

Result<SinkInfo> choose_sink(const Result<std::vector<SinkInfo>>& sinks, const std::string& default_sink,
                             const std::optional<std::string>& requested) {
    return choose_device(sinks, default_sink, requested, kOutput);
}

Result<SourceInfo> choose_source(const Result<std::vector<SourceInfo>>& sources,
                                 const std::string& default_source,
                                 const std::optional<std::string>& requested) {
    return choose_device(sources, default_source, requested, kInput);
}

}  // namespace talvero::speaker::pulse
