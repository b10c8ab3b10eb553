#pragma once

#include <string>
#include <tuple>

#include "common/record.hpp"

namespace talvero::speaker {

// One audio device as the web UI lists it.
struct AudioDevice {
    std::string id;    // the sound server's name for the device, stable across runs
    std::string name;  // what a person reads: the device's description
    bool is_default = false;

    bool operator==(const AudioDevice&) const = default;

    static constexpr auto fields() {
        return std::tuple{field("id", &AudioDevice::id), field("name", &AudioDevice::name),
                          field("is_default", &AudioDevice::is_default)};
    }
};

// Ids and name for a device whose own cannot be read.
inline constexpr const char* kUnknownInputId = "macos_input_unknown";
inline constexpr const char* kUnknownOutputId = "macos_output_unknown";
inline constexpr const char* kUnknownDeviceName = "Unknown Device";

}  // namespace talvero::speaker
