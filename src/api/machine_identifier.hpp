#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "common/result.hpp"

namespace talvero::api {

// The computer's identifier as the hosted service sees it: HMAC-SHA256 keyed with the system's machine id
// over the application identifier, as 64 hex digits. Stable per machine and application, and the raw id
// (which other programs use as a secret-ish key) never leaves the host.
Result<std::string> machine_identifier(const std::string& app_identifier,
                                       const std::vector<std::filesystem::path>& sources = {
                                           "/etc/machine-id", "/var/lib/dbus/machine-id"});

}  // namespace talvero::api
