#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

#include "common/fatal.hpp"
#include "lib/command_table.hpp"
#include "lib/handler_binding.hpp"

// The handlers of the command table, filled by the subsystems that own them, each from its own folder:
//
//   void register_speaker_commands(lib::CommandRegistry& registry) {
//       registry.add<"get_vad_config">(&get_vad_config);
//       registry.add<"update_vad_config">(&update_vad_config);
//   }
//
// A command nobody registered is answered "Command {name} not found", like a name outside the table.
//
// Header-only on purpose: the subsystems register without linking the start-up library, which links them.

namespace talvero::lib {

// A command name as a template argument, so that registration can look it up in the table while compiling.
template <std::size_t N>
struct CommandName {
    char text[N]{};
    consteval CommandName(const char (&literal)[N]) { std::copy_n(literal, N, text); }
    constexpr std::string_view view() const { return {text, N - 1}; }
};

class CommandRegistry {
public:
    // Registers the handler of a table command. The name must be in the table and the handler must fit its
    // entry (see handler_binding.hpp), or the program does not compile. Registering a command twice ends
    // the program at start-up.
    template <CommandName Name, class Handler>
    void add(Handler handler) {
        constexpr std::optional<std::size_t> index = command_index(Name.view());
        static_assert(index.has_value(), "no command of this name in the command table");
        insert(*index, binding::make_invoker<*index>(std::move(handler)));
    }

    // The handler of the command at this table position, or null while its owner has not registered it.
    const CommandInvoker* find(std::size_t index) const {
        const CommandInvoker& invoker = invokers_.at(index);
        return invoker ? &invoker : nullptr;
    }

private:
    void insert(std::size_t index, CommandInvoker invoker) {
        if (invokers_[index])
            fatal("Command " + std::string(kCommandTable[index].name) + " registered twice");
        invokers_[index] = std::move(invoker);
    }

    std::array<CommandInvoker, kCommandTable.size()> invokers_;
};

}  // namespace talvero::lib
