/*
 * Answers the page commands listen, unlisten and emit. Each needs a text `event` argument; emit
 * must then pass the scope check and goes out through AppHandle, while the other two change the
 * page's entries in the shared page listeners. init() must run before handle(), which reads the
 * stored AppHandle without asking whether it is set.
 */
#include "framework/event_plugin.hpp"

#include <algorithm>
#include <string>
#include <vector>

namespace talvero::framework {
namespace {

// An entry that is no object, or whose `event` is missing or not text, matches nothing.
bool names_event(const std::vector<Json>& values, const std::string& event) {
    return std::any_of(values.begin(), values.end(), [&event](const Json& value) {
        if (!value.is_object()) return false;
        const auto name = value.find("event");
        return name != value.end() && name->is_string() && name->get_ref<const std::string&>() == event;
    });
}

// Whether a page may emit the event: its name is among the allowed `event` values and none of the denied
// ones, command scopes and global scope taken together. Names are compared whole, without patterns.
bool event_in_scope(const CommandScopes& scopes, const std::string& event) {
    bool allowed = names_event(scopes.global.allow, event);
    // A deny anywhere wins, whatever the order: a name allowed globally but denied by one command
    // scope is refused, and so is a name no list mentions.
    if (names_event(scopes.global.deny, event)) return false;
    for (const Scope& scope : scopes.command) {
        if (names_event(scope.deny, event)) return false;
        allowed = allowed || names_event(scope.allow, event);
    }
    return allowed;
}

}  // namespace

Result<void> EventPlugin::init(const AppHandle& app) {
    app_ = app;
    return {};
}

bool EventPlugin::handle(PluginCall& call) {
    const bool listen = call.command == "listen";
    const bool emit = call.command == "emit";
    // False leaves the reply untouched; past this line the reply is settled on every path and the
    // answer is true.
    if (!listen && !emit && call.command != "unlisten") return false;
    const Json* args = call.call.args();
    const Json* event =
        args != nullptr && args->is_object() && args->contains("event") ? &args->at("event") : nullptr;
    if (event == nullptr || !event->is_string()) {
        call.call.reply.reject("invalid args for command `" + call.command + "`: event must be text");
        return true;
    }
    const auto& name = event->get_ref<const std::string&>();
    if (emit) {
        if (!event_in_scope(call.scopes, name)) {
            call.call.reply.reject("forbidden event: " + name);
            return true;
        }
        const auto payload = args->find("payload");
        if (auto emitted = app_->emit(name, payload == args->end() ? Json(nullptr) : *payload); !emitted) {
            call.call.reply.reject(emitted.error());
            return true;
        }
        call.call.reply.resolve(nullptr);
        return true;
    }
    auto& listeners = app_->page_listeners();
    const PageRef page = call.call.page_ref();
    if (listen) {
        if (auto listened = listeners.listen(page, name); !listened) {
            call.call.reply.reject(listened.error());
            return true;
        }
        // Checked after the entry is made: a page that ended in the meantime would otherwise leave
        // its entry behind, so a failed check takes it back.
        if (auto current = app_->check_page_current(page); !current) {
            listeners.unlisten(page, name);
            call.call.reply.reject(current.error());
            return true;
        }
    } else {
        listeners.unlisten(page, name);
    }
    call.call.reply.resolve(nullptr);
    return true;
}

}  // namespace talvero::framework
