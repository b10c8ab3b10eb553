#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/json.hpp"
#include "framework/asset_provider.hpp"
#include "framework/authority.hpp"
#include "framework/window_config.hpp"

namespace talvero::framework {

// Rows of red, green, blue and alpha bytes, the top row first.
struct RgbaImage {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> pixels;
};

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
    // The icon of every window that sets none of its own.
    std::shared_ptr<const RgbaImage> default_window_icon;
    // Each plugin's own settings by plugin name ("sql": {"preload": [...]}).
    Json plugins = Json::object();
};

}  // namespace talvero::framework
