#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "common/json.hpp"
#include "common/record.hpp"
#include "common/result.hpp"
#include "config/build_settings.hpp"
#include "framework/window_config.hpp"

namespace talvero::config {

// How pages meet the host. The framework builds one way only (no content security policy, no frozen
// prototype, no local files through an asset address, pages calling the host directly); the section is
// read so that a configuration asking for anything else fails instead of being silently ignored.
struct SecuritySettings {
    std::optional<std::string> csp;
    std::optional<std::string> dev_csp;
    bool freeze_prototype = false;
    bool asset_protocol = false;
    std::string pattern;

    static constexpr auto fields() {
        return std::tuple{field("csp", &SecuritySettings::csp), field("dev_csp", &SecuritySettings::dev_csp),
                          field("freeze_prototype", &SecuritySettings::freeze_prototype),
                          field("asset_protocol", &SecuritySettings::asset_protocol),
                          field("pattern", &SecuritySettings::pattern)};
    }
};

struct AppSettings {
    // The windows created from the configuration; others are made by code.
    std::vector<framework::WindowConfig> windows;
    // Pages get no global object with the host's API: the web user interface carries its own bindings.
    bool with_global_api = false;
    SecuritySettings security;

    static constexpr auto fields() {
        return std::tuple{field("windows", &AppSettings::windows),
                          field("with_global_api", &AppSettings::with_global_api),
                          field("security", &AppSettings::security)};
    }
};

struct BuildSection {
    // The web user interface's development server, used by development builds only.
    std::string dev_url;
    // Where the web build lands, relative to the configuration directory; its files are embedded.
    std::string frontend_dist;

    static constexpr auto fields() {
        return std::tuple{field("dev_url", &BuildSection::dev_url),
                          field("frontend_dist", &BuildSection::frontend_dist)};
    }
};

// The configuration compiled into the program (config/talvero.conf.json with the build's settings).
struct CompiledConfig {
    std::string product_name;
    // Names the per-user configuration and data directories.
    std::string identifier;
    // From the build, not the file: the web package's version.
    std::string version;
    AppSettings app;
    BuildSection build;
    // Each plugin's own settings by plugin name.
    Json plugins;

    static constexpr auto fields() {
        return std::tuple{field("product_name", &CompiledConfig::product_name),
                          field("identifier", &CompiledConfig::identifier),
                          field("app", &CompiledConfig::app), field("build", &CompiledConfig::build),
                          field("plugins", &CompiledConfig::plugins)};
    }
};

// Reads the configuration file's text strictly and completes it from the build: the version, and the
// update endpoint and public key as the updater's `endpoints` and `pubkey` (no endpoint when none is set).
// Fails on a malformed file, an identifier that cannot name a directory, a development server address that
// is no http(s) URL, two windows with one label, or a security setting the framework does not build.
Result<CompiledConfig> read_compiled_config(std::string_view text, const BuildSettings& build);

}  // namespace talvero::config
