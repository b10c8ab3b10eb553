#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace talvero::framework::gtk {

// The test switch TALVERO_AUTOMATION_PORT: a port number (1 to 65535, digits only) turns on WebKit
// automation with its inspector server on 127.0.0.1 at that port, for WebKitWebDriver to attach to.
inline constexpr const char* automation_port_variable = "TALVERO_AUTOMATION_PORT";

std::optional<std::uint16_t> parse_automation_port(std::string_view text);

}  // namespace talvero::framework::gtk
