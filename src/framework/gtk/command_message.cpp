#include "framework/gtk/command_message.hpp"

#include "common/strict_json.hpp"

namespace talvero::framework::gtk {
namespace {

// Compares without stopping at the first difference, so a page cannot find the key by timing its guesses.
bool same_key(std::string_view given, std::string_view expected) {
    if (given.size() != expected.size() || expected.empty()) return false;
    unsigned char difference = 0;
    for (std::size_t i = 0; i < given.size(); ++i) difference |= given[i] ^ expected[i];
    return difference == 0;
}

}  // namespace

Result<CommandMessage> read_command_message(std::string_view json_text, std::string_view invoke_key,
                                            bool page_on_app_origin) {
    // The page's JSON.stringify writes a lone surrogate of a cut text as an escape of its own; the strict
    // reader takes it as U+FFFD, so one odd character does not cost the page its whole command.
    const Result<Json> parsed = parse_strict(json_text);
    if (!parsed || !parsed->is_object() || !parsed->contains("cmd") || !(*parsed)["cmd"].is_string()) {
        return error("Invalid command message");
    }
    const Json& message = *parsed;
    auto name = message["cmd"].get<std::string>();
    const auto key = message.find("invokeKey");
    if (!page_on_app_origin || key == message.end() || !key->is_string() ||
        !same_key(key->get<std::string>(), invoke_key)) {
        return error("Command " + name + " not allowed by ACL");
    }
    const auto args = message.find("args");
    return CommandMessage{std::move(name), args == message.end() ? Json::object() : *args};
}

}  // namespace talvero::framework::gtk
