/*
 * Answers a page's request for a base directory, given as a number, with a path taken from the
 * application handle. init must store that handle before a command runs. Both failures, an
 * unsupported number and a data directory that cannot be determined, are reported with the prefix
 * "unknown path".
 */
#include "plugins/path/path_plugin.hpp"

#include <cstdint>
#include <string>
#include <tuple>

#include "common/record.hpp"
#include "plugins/support/plugin_command.hpp"

namespace talvero::plugins::path {

namespace {

struct ResolveArgs {
    std::uint32_t directory = 0;
    static constexpr auto fields() { return std::tuple{field("directory", &ResolveArgs::directory)}; }
};

}  // namespace

Result<void> PathPlugin::init(const framework::AppHandle& app) {
    app_ = app;
    return {};
}

bool PathPlugin::handle(framework::PluginCall& call) {
    static constexpr Command<PathPlugin> commands[] = {
        {"resolve_directory", &PathPlugin::resolve_directory},
    };
    return run_command(*this, commands, call);
}

void PathPlugin::resolve_directory(framework::PluginCall& call) {
    run_now<ResolveArgs>(call, [this](const ResolveArgs& args) -> Result<std::string> {
        // Compared as a plain number, so an unexpected value never becomes an enum: 14 goes on,
        // while 0 answers "unknown path: base directory 0 is not available".
        if (args.directory != static_cast<std::uint32_t>(BaseDirectory::app_data)) {
            return error("unknown path: base directory " + std::to_string(args.directory) +
                         " is not available");
        }
        auto base = app_->data_dir();
        if (!base) return error("unknown path: " + base.error());
        return base->string();
    });
}

}  // namespace talvero::plugins::path
