#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/json.hpp"
#include "common/result.hpp"
#include "framework/plugin.hpp"
#include "plugins/sql/sql_bridge.hpp"

namespace talvero::plugins::sql {

// The SQL bridge as the plugin "sql": load, execute, select, batch and close from the pages, each run on
// the database's own thread and answered from there. The databases live in the configuration directory.
class SqlPlugin final : public framework::Plugin {
public:
    // `databases`: the URLs the pages may load, with their migrations. `preload`: URLs opened and migrated
    // during start, before any page can query them; they may be loaded too.
    SqlPlugin(std::vector<DatabaseRegistration> databases, std::vector<std::string> preload);

    std::string_view name() const override { return "sql"; }
    // start in the configuration directory. A preloaded database that cannot be opened or migrated is also
    // shown to the user in an error dialog, with the reason and its file: the start ends, and nobody should
    // take the intact file for a broken one and delete it.
    Result<void> init(const framework::AppHandle& app) override;
    bool handle(framework::PluginCall& call) override;

    // What init does once it knows the configuration directory: opens the bridge on `directory` and
    // loads the preloaded databases, waiting until they are migrated.
    Result<void> start(const std::filesystem::path& directory);

private:
    Result<void> open_bridge(const std::filesystem::path& directory);
    // Opens and migrates the database, waiting until it is done.
    Result<void> preload(const std::string& url);

    std::vector<DatabaseRegistration> databases_;
    std::vector<std::string> preload_;
    std::unique_ptr<SqlBridge> bridge_;
};

}  // namespace talvero::plugins::sql
