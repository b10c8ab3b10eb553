/*
 * Works out the application's config and data folders from the environment. Both go through
 * app_dir, which takes the base from base_dir and appends the identifier, and nothing here touches
 * the disk.
 */
#include "framework/app_paths.hpp"

#include <cstdlib>
#include <optional>
#include <string>

namespace talvero::framework {
namespace {

std::optional<std::filesystem::path> absolute_variable(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') return std::nullopt;
    std::filesystem::path path(value);
    if (!path.is_absolute()) return std::nullopt;
    return path;
}

Result<std::filesystem::path> base_dir(const char* variable, const char* below_home) {
    if (auto base = absolute_variable(variable)) return *base;
    // With the first variable unset, empty or relative and HOME set to /home/user, ".config" gives
    // /home/user/.config.
    if (auto home = absolute_variable("HOME")) return *home / below_home;
    return error(std::string("Neither ") + variable + " nor HOME is set to an absolute path");
}

Result<std::filesystem::path> app_dir(const char* variable, const char* below_home,
                                      std::string_view identifier) {
    auto base = base_dir(variable, below_home);
    if (!base) return base;
    // The identifier must be relative: joining an absolute path would drop the base.
    return *base / identifier;
}

}  // namespace

Result<std::filesystem::path> app_config_dir(std::string_view identifier) {
    return app_dir("XDG_CONFIG_HOME", ".config", identifier);
}

Result<std::filesystem::path> app_data_dir(std::string_view identifier) {
    return app_dir("XDG_DATA_HOME", ".local/share", identifier);
}

}  // namespace talvero::framework
