/*
 * Reads a port number out of text, with no value for anything else.
 */
#include "framework/gtk/automation.hpp"

#include <charconv>

namespace talvero::framework::gtk {

std::optional<std::uint16_t> parse_automation_port(std::string_view text) {
    unsigned port = 0;
    const auto end = text.data() + text.size();
    const auto [stop, failure] = std::from_chars(text.data(), end, port);
    // from_chars stops at the first non-digit, so "80a" ends early; "70000" parses but is over the
    // range.
    if (text.empty() || text.front() == '+' || failure != std::errc{} || stop != end || port == 0 ||
        port > 65535) {
        return std::nullopt;
    }
    return static_cast<std::uint16_t>(port);
}

}  // namespace talvero::framework::gtk
