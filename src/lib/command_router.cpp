/*
 * Routes a call by name: a binary search over a name index built at compile time gives the table
 * position, which selects both the registered invoker and the way it runs. In-place commands
 * finish before the router returns; the others move the call into a task.
 */
#include "lib/command_router.hpp"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>
#include <utility>

namespace talvero::lib {
namespace {

struct NamedIndex {
    std::string_view name;
    std::size_t index;
};

// Sorting loses the table order, so each name carries its original position, which is what the
// registry and the table are indexed by.
constexpr auto kByName = [] {
    std::array<NamedIndex, kCommandTable.size()> entries{};
    for (std::size_t i = 0; i < kCommandTable.size(); ++i) entries[i] = {kCommandTable[i].name, i};
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    return entries;
}();

std::optional<std::size_t> find_command(std::string_view name) {
    auto found =
        std::lower_bound(kByName.begin(), kByName.end(), name,
                         [](const NamedIndex& entry, std::string_view key) { return entry.name < key; });
    // The search yields the first name not less than the key, so "exit" lands on "exit_app" and
    // must be refused here.
    if (found == kByName.end() || found->name != name) return std::nullopt;
    return found->index;
}

}  // namespace

CommandRouter::CommandRouter(std::shared_ptr<const CommandRegistry> registry)
    : registry_(std::move(registry)) {}

bool CommandRouter::operator()(const framework::AppHandle& app, framework::CommandCall& call) const {
    std::optional<std::size_t> index = find_command(call.name);
    if (!index) return false;
    const CommandInvoker* invoker = registry_->find(*index);
    if (invoker == nullptr) return false;
    // The scope can be null here because registration refuses, at compile time, an in-place
    // handler that takes one.
    if (kCommandTable[*index].runs == Runs::InPlace) {
        (*invoker)(app, call, nullptr);
        return true;
    }
    // Detached: nobody awaits or cancels the task. It holds the registry, so the handler outlives the router.
    (void)app.runtime().spawn([app, registry = registry_, invoker, call = std::move(call)](
                                  framework::TaskScope& scope) mutable { (*invoker)(app, call, &scope); });
    return true;
}

}  // namespace talvero::lib
