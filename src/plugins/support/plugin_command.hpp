#pragma once

#include <algorithm>
#include <iterator>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

#include "common/json.hpp"
#include "common/json_read.hpp"
#include "common/json_write.hpp"
#include "common/result.hpp"
#include "framework/app_handle.hpp"
#include "framework/plugin.hpp"

// What every plugin does with a call once the authority has admitted it: find the command in its table,
// decode the arguments, run the command (on the main thread or as a task) and answer with its value as JSON.

namespace talvero::plugins {

// One command of a plugin's table: its name after "plugin:<plugin>|" and the member that takes the call over.
template <class Plugin>
struct Command {
    std::string_view name;
    void (Plugin::*run)(framework::PluginCall& call);
};

// Runs the table's command of that name; false, leaving the call untouched, for a name the table lacks.
template <class Plugin, std::size_t N>
bool run_command(Plugin& plugin, const Command<Plugin> (&table)[N], framework::PluginCall& call) {
    auto found = std::find_if(std::begin(table), std::end(table),
                              [&](const Command<Plugin>& entry) { return entry.name == call.command; });
    if (found == std::end(table)) return false;
    (plugin.*found->run)(call);
    return true;
}

// The call's JSON arguments as Args; absent arguments read as an empty object.
template <Record Args>
Result<Args> decode_args(const framework::PluginCall& call) {
    static const Json no_args = Json::object();
    const Json* args = call.call.args();
    auto decoded = read_record<Args>(args != nullptr ? *args : no_args);
    if (!decoded) return error("invalid args for command `" + call.command + "`: " + decoded.error());
    return decoded;
}

// The command's outcome as the page receives it: its value written as JSON (null for none), or its error
// text.
template <class T>
void answer(const framework::Reply& reply, Result<T> result) {
    if (!result) {
        reply.reject(result.error());
    } else if constexpr (std::is_void_v<T>) {
        reply.resolve(nullptr);
    } else {
        reply.resolve(write_value(result.value()));
    }
}

// Decodes the arguments, then answers with fn(args) at once, on the main thread: for commands that do not
// wait.
template <Record Args, class Fn>
void run_now(framework::PluginCall& call, Fn fn) {
    auto args = decode_args<Args>(call);
    if (!args) {
        call.call.reply.reject(args.error());
        return;
    }
    answer(call.call.reply, fn(std::move(args).value()));
}

// Decodes the arguments, then runs fn(args) as a task of the application's runtime and answers from there:
// for commands that wait on the disk, a bus, a child process or the network, which must not hold up the
// main thread.
template <Record Args, class Fn>
void run_in_task(const framework::AppHandle& app, framework::PluginCall& call, Fn fn) {
    auto args = decode_args<Args>(call);
    if (!args) {
        call.call.reply.reject(args.error());
        return;
    }
    (void)app.runtime().spawn([reply = call.call.reply, fn = std::move(fn), args = std::move(args).value()](
                                  framework::TaskScope&) mutable { answer(reply, fn(std::move(args))); });
}

// Arguments of a command that takes none; extra members are ignored like everywhere else.
struct NoArgs {
    static constexpr auto fields() { return std::tuple{}; }
};

}  // namespace talvero::plugins
