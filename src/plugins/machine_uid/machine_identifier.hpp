#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "common/result.hpp"

namespace talvero::plugins::machine_uid {

// The computer's identifier as the hosted service sees it: HMAC-SHA256 keyed with the system's machine id
// over the application identifier, cut to 128 bits and written as 32 lowercase hex digits (the form of a
// machine id itself). Stable per machine and application, read anew at every call, and the raw id (which
// the system asks programs to keep to themselves) never leaves the host. Fails with "Machine identifier
// unavailable" when no source holds a machine id.
Result<std::string> machine_identifier(const std::string& app_identifier,
                                       const std::vector<std::filesystem::path>& sources = {
                                           "/etc/machine-id", "/var/lib/dbus/machine-id"});

}  // namespace talvero::plugins::machine_uid
