#pragma once

#include <string>
#include <string_view>

#include "common/json.hpp"
#include "common/result.hpp"

namespace talvero::framework::gtk {

struct CommandMessage {
    std::string name;
    Json args;
};

// Reads what a page posted to the command handler: {cmd, args, invokeKey} as JSON text. A call is taken
// only from the page the host gave the window's key to (the top frame of an app-origin page); any other
// sender gets "Command {name} not allowed by ACL". Text that is not one JSON object, or repeats a key in any
// object, is an "Invalid command message"; an escaped surrogate without its other half reads as U+FFFD. The
// error is the text the page's call rejects with.
Result<CommandMessage> read_command_message(std::string_view json_text, std::string_view invoke_key,
                                            bool page_on_app_origin);

}  // namespace talvero::framework::gtk
