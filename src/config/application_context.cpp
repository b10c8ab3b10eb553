/*
 * Assembles the framework's context from a set of in-memory files: the configuration, the
 * permission manifests with one capability, and the window icon. Each file is looked up by path,
 * parsed and checked in turn, and the first failure ends the build with its error text. The
 * manifests and the capability are resolved together into the authority object. The context is
 * filled only after all these steps have succeeded, so a caller gets a complete one or an error.
 */
#include "config/application_context.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "common/json_read.hpp"
#include "config/compiled_config.hpp"
#include "config/png_image.hpp"
#include "config/semantic_version.hpp"
#include "framework/permission_manifest.hpp"
#include "framework/permission_tables.hpp"
#include "framework/runtime_authority.hpp"

namespace talvero::config {
namespace {

constexpr std::string_view configuration_path = "talvero.conf.json";
constexpr std::string_view capability_path = "capabilities/default.json";
constexpr std::string_view manifests_folder = "permissions/";
constexpr std::string_view window_icon_path = "icons/icon.png";

// For faults in a file's content. A failed lookup in file_text already names the path, so callers
// pass that error on unwrapped.
Error in_file(std::string_view path, const std::string& failure) {
    return error(std::string(path) + ": " + failure);
}

Result<std::string_view> file_text(std::span<const EmbeddedFile> files, std::string_view path) {
    const auto found =
        std::find_if(files.begin(), files.end(), [path](const auto& file) { return file.path == path; });
    if (found == files.end()) return error(std::string(path) + " is not among the configuration files");
    return found->text;
}

// In ascending order of namespace.
Result<std::vector<framework::PermissionManifest>> read_manifests(std::span<const EmbeddedFile> files) {
    // With no file under the folder the list stays empty, which is not an error here; one
    // unreadable manifest fails the whole read.
    std::vector<framework::PermissionManifest> manifests;
    for (const auto& file : files) {
        if (!file.path.starts_with(manifests_folder)) continue;
        auto manifest = parse_record<framework::PermissionManifest>(file.text);
        if (!manifest) return in_file(file.path, manifest.error());
        manifests.push_back(std::move(*manifest));
    }
    std::sort(manifests.begin(), manifests.end(),
              [](const auto& a, const auto& b) { return a.name < b.name; });
    return manifests;
}

Result<std::shared_ptr<const framework::Authority>> build_authority(std::span<const EmbeddedFile> files) {
    auto manifests = read_manifests(files);
    if (!manifests) return error(manifests.error());
    const auto capability_text = file_text(files, capability_path);
    if (!capability_text) return error(capability_text.error());
    const auto capability = parse_record<framework::Capability>(*capability_text);
    if (!capability) return in_file(capability_path, capability.error());
    auto tables = framework::resolve_permissions(*manifests, *capability);
    // Resolving takes both inputs, but its failures are reported under the capability file's path.
    if (!tables) return in_file(capability_path, tables.error());
    // The pointer is converted to the Authority type explicitly because the return already needs
    // one user-defined conversion, into Result, and C++ does not chain two implicitly.
    return std::shared_ptr<const framework::Authority>(
        std::make_shared<const framework::RuntimeAuthority>(std::move(*tables)));
}

}  // namespace

Result<framework::Context> build_context(std::span<const EmbeddedFile> files, const BuildSettings& build,
                                         std::shared_ptr<const framework::AssetProvider> assets) {
    const auto config_text = file_text(files, configuration_path);
    if (!config_text) return error(config_text.error());
    auto config = read_compiled_config(*config_text, build);
    if (!config) return in_file(configuration_path, config.error());
    // Parsed only as a check: the result is dropped and the context receives the original version
    // text. This must come before the moves below, which empty the configuration.
    if (auto version = parse_semantic_version(config->version); !version) return error(version.error());
    auto authority = build_authority(files);
    if (!authority) return error(authority.error());
    const auto icon_bytes = file_text(files, window_icon_path);
    if (!icon_bytes) return error(icon_bytes.error());
    auto icon = decode_png(*icon_bytes);
    if (!icon) return in_file(window_icon_path, icon.error());

    framework::Context context;
    context.identifier = std::move(config->identifier);
    context.product_name = std::move(config->product_name);
    context.version = std::move(config->version);
    context.windows = std::move(config->app.windows);
    context.authority = std::move(*authority);
    context.assets = std::move(assets);
    context.default_window_icon = std::make_shared<const framework::RgbaImage>(std::move(*icon));
    context.plugins = std::move(config->plugins);
    return context;
}

Result<framework::Context> build_context(std::shared_ptr<const framework::AssetProvider> assets) {
    return build_context(embedded_files(), build_settings(), std::move(assets));
}

}  // namespace talvero::config
