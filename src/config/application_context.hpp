#pragma once

#include <memory>
#include <span>

#include "common/result.hpp"
#include "config/build_settings.hpp"
#include "config/embedded_files.hpp"
#include "framework/asset_provider.hpp"
#include "framework/context.hpp"

namespace talvero::config {

// The application context from the configuration embedded in the program and the build's settings: the
// compiled configuration with its window, the version (checked to be a semantic version), the plugins'
// settings, the default window icon, and the authority over the permission tables resolved from the
// capability and the plugins' permission manifests. `assets` is the embedded web build, served on the
// application's origin.
Result<framework::Context> build_context(std::shared_ptr<const framework::AssetProvider> assets);

// The same from given files: "talvero.conf.json", "capabilities/default.json", one manifest per
// "permissions/*.json" and "icons/icon.png". A failure names the file at fault.
Result<framework::Context> build_context(std::span<const EmbeddedFile> files, const BuildSettings& build,
                                         std::shared_ptr<const framework::AssetProvider> assets);

}  // namespace talvero::config
