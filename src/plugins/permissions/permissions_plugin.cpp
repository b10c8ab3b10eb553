/*
 * Recognises permission commands by taking the kind out of the name and looking it up in a fixed
 * list. A name that fits neither verb, or has an unlisted kind, is left unclaimed and gets no
 * reply here.
 */
#include "plugins/permissions/permissions_plugin.hpp"

#include <algorithm>
#include <iterator>
#include <string>

namespace talvero::plugins::permissions {

namespace {

constexpr std::string_view kKinds[] = {"accessibility",    "camera",     "full_disk_access",
                                       "input_monitoring", "microphone", "screen_recording"};

// "check_microphone_permission" → "microphone" for "check_"; empty when the name is not of that form.
std::string_view kind_of(std::string_view command, std::string_view verb) {
    constexpr std::string_view suffix = "_permission";
    if (!command.starts_with(verb) || !command.ends_with(suffix)) return {};
    // "check_microphone_permission" has 27 characters; less 6 and 11, the 10 of "microphone"
    // remain. In "check_permission" the two parts share an underscore, so the count wraps and
    // substr yields "permission", which is no listed kind.
    return command.substr(verb.size(), command.size() - verb.size() - suffix.size());
}

// The empty view from a name of the wrong form is not in the list, so it needs no separate check.
bool known(std::string_view kind) {
    return std::find(std::begin(kKinds), std::end(kKinds), kind) != std::end(kKinds);
}

}  // namespace

Result<void> PermissionsPlugin::init(const framework::AppHandle&) { return {}; }

bool PermissionsPlugin::handle(framework::PluginCall& call) {
    if (known(kind_of(call.command, "check_"))) {
        call.call.reply.resolve(true);
        return true;
    }
    if (known(kind_of(call.command, "request_"))) {
        call.call.reply.resolve(nullptr);
        return true;
    }
    return false;
}

}  // namespace talvero::plugins::permissions
