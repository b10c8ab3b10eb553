#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "common/json.hpp"
#include "framework/page_serials.hpp"
#include "framework/reply.hpp"

namespace talvero::framework {

// A payload sent as raw bytes instead of JSON arguments.
struct RawBytes {
    std::vector<std::uint8_t> data;
};

using CommandPayload = std::variant<Json, RawBytes>;

// One named command from a page: "name" for the application's commands, "plugin:<plugin>|<command>"
// for a plugin's.
struct CommandCall {
    std::string name;
    CommandPayload payload;
    // Label of the window whose page sent the call.
    std::string window;
    // Whether the page was served from the application's own origin.
    bool local_origin = true;
    Reply reply;
    // Serial of the page that sent the call (see PageSerials), given as the call arrives: a command that
    // runs later still belongs to that page, whichever page the window shows by then.
    std::uint64_t page = 0;

    PageRef page_ref() const { return {window, page}; }

    // The JSON arguments, or nullptr when the call carries raw bytes.
    const Json* args() const { return std::get_if<Json>(&payload); }
};

}  // namespace talvero::framework
