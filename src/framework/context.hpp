#pragma once

#include <memory>
#include <string>
#include <vector>

#include "common/json.hpp"
#include "framework/asset_provider.hpp"
#include "framework/authority.hpp"
#include "framework/window_config.hpp"

namespace talvero::framework {

// What the compiled configuration gives the framework: fixed when the program is built.
struct Context {
    // Names the configuration and data directories ("com.example.app").
    std::string identifier;
    std::string product_name;
    std::string version;
    // Created at start, in this order, when marked so.
    std::vector<WindowConfig> windows;
    // Without one, every plugin command is refused.
    std::shared_ptr<const Authority> authority;
    std::shared_ptr<const AssetProvider> assets;
    // Each plugin's own settings by plugin name ("sql": {"preload": [...]}).
    Json plugins = Json::object();
};

}  // namespace talvero::framework
